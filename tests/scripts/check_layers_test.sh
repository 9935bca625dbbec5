#!/usr/bin/env bash
# The include check on small trees: one allowed include each way it can be written, and
# each kind of fault it must catch.
set -euo pipefail
checker="$1/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree NAME: a tree with layers low < high and one file in each.
tree() {
  local root="$work/$1"
  mkdir -p "$root/scripts" "$root/low/sub" "$root/high" "$root/tests"
  printf 'low: (nothing)\nhigh: low  # the top\ntests: high low\nnamespaced: low high\n' \
    >"$root/scripts/layers.txt"
  printf '#pragma once\nnamespace low {\n}\n' >"$root/low/a.h"
  printf '#pragma once\nnamespace low::detail {\n}\n' >"$root/low/sub/b.h"
  printf '#pragma once\nnamespace high {\n}\n' >"$root/high/c.h"
  printf '#include "low/a.h"\n#include "sub/b.h"\n#include <vector>\nnamespace low {\n}\n' >"$root/low/a.cpp"
  printf '#include "c.h"\n  #  include "low/a.h"\n#include "../low/sub/b.h"\n' >"$root/high/c.cpp"
  printf 'namespace high {\n}\n' >>"$root/high/c.cpp"
  printf '#include "high/c.h"\nint main() { return 0; }\n' >"$root/high/main.cpp"
  printf '#include "high/c.h"\n' >"$root/tests/t.cpp"
  printf '%s' "$root"
}

failed=0
expect() {  # expect NAME STATUS TEXT ROOT
  local output status=0
  output=$(bash "$checker" "$4" 2>&1) || status=$?
  if [[ $status -ne $2 || $output != *"$3"* ]]; then
    echo "FAIL $1: status $status, output:"
    echo "$output"
    failed=$((failed + 1))
  else
    echo "ok   $1"
  fi
}

root=$(tree allowed)
expect "allowed includes and namespaces pass" 0 \
  "layers: 7 files, every include within its layer, every library in its namespace" "$root"

root=$(tree upward)
printf '#include "high/c.h"\n' >>"$root/low/a.cpp"
expect "an upward include fails" 1 "low/a.cpp:6: includes high/c.h: low may not include high" "$root"

root=$(tree upward_relative)
printf '#include "../high/c.h"\n' >"$root/low/sub/b.h"
expect "an upward include by a relative path fails" 1 "low/sub/b.h:1: includes high/c.h" "$root"

root=$(tree missing)
printf '#include "low/gone.h"\n' >>"$root/high/c.cpp"
expect "an include of no file fails" 1 "includes \"low/gone.h\", which is not a file" "$root"

root=$(tree unlisted)
mkdir -p "$root/other" && printf '#include "low/a.h"\n' >"$root/other/d.cpp"
expect "a folder missing from the table fails" 1 "other/d.cpp: lies in a folder" "$root"

root=$(tree no_namespace)
printf '#pragma once\nnamespace other {\n}\n' >"$root/high/c.h"
expect "a library file outside its namespace fails" 1 "high/c.h: does not open namespace high" "$root"

root=$(tree nested_name)
printf '#pragma once\nnamespace lowly {\n}\n' >"$root/low/a.h"
expect "a namespace that only begins with the folder's name fails" 1 \
  "low/a.h: does not open namespace low" "$root"

# The project's own table: the search engine may not include the search screens above it.
root="$work/engine"
mkdir -p "$root/scripts" "$root/paksift/engine" "$root/paksift/search"
cp "$1/scripts/layers.txt" "$root/scripts/"
printf '#pragma once\nnamespace paksift::search {\n}\n' >"$root/paksift/search/scan.h"
printf '#include "paksift/search/scan.h"\n' >"$root/paksift/engine/walk.cpp"
expect "the engine including the screens fails" 1 \
  "paksift/engine/walk.cpp:1: includes paksift/search/scan.h: paksift/engine may not include paksift/search" "$root"

echo "$((8 - failed)) passed, $failed failed"
[[ $failed -eq 0 ]]
