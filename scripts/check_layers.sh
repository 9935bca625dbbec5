#!/usr/bin/env bash
# Fails when an #include "..." reaches a folder that scripts/layers.txt does not allow,
# names a file that does not exist, when a source file lies in a folder the table does
# not list, or when a file of a library folder (the table's "namespaced:" line) does not
# open the namespace named after its folder (paksift/search: paksift::search). A file
# that defines main() is exempt. Usage: check_layers.sh [SOURCE_DIR]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
table="$root/scripts/layers.txt"

declare -A allowed=()
declare -A namespaced=()
folders=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  folder=${line%%:*}
  folder=${folder//[[:space:]]/}
  list=${line#*:}
  if [[ $folder == namespaced ]]; then
    for f in $list; do namespaced[$f]=1; done
    continue
  fi
  list=${list//(nothing)/}
  allowed[$folder]=" $folder $(echo $list) "
  folders+=("$folder")
done <"$table"

# The listed folder a path (relative to the root) lies in, the longest match; empty if none.
folderOf() {
  local path=$1 best="" f
  for f in "${folders[@]}"; do
    if [[ $path == "$f"/* && ${#f} -gt ${#best} ]]; then best=$f; fi
  done
  printf '%s' "$best"
}

# A relative path with "." and ".." steps taken out.
normalize() {
  local -a parts=() out=()
  IFS=/ read -ra parts <<<"$1"
  local p
  for p in "${parts[@]}"; do
    case $p in
      "" | .) ;;
      ..) [[ ${#out[@]} -gt 0 ]] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$p") ;;
    esac
  done
  local IFS=/
  printf '%s' "${out[*]}"
}

cd "$root"
# Every C++ source of the tree, leaving out build directories, hidden folders and the
# sample packets.
mapfile -t files < <(find . \( -name 'build*' -o -path './.*' -o -path ./tests/fixtures \) \
  -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

if [[ ${#files[@]} -eq 0 ]]; then
  echo "no source files under $root" >&2
  exit 1
fi

failures=0
report() {
  echo "$1" >&2
  failures=$((failures + 1))
}

for file in "${files[@]}"; do
  from=$(folderOf "$file")
  if [[ -z $from ]]; then
    report "$file: lies in a folder that scripts/layers.txt does not list"
    continue
  fi
  if [[ -n ${namespaced[$from]:-} ]]; then
    ns=${from//\//::}
    if ! grep -Eq "^namespace ${ns}(::[A-Za-z_]+)* \{" "$file" && ! grep -Eq '^int main\(' "$file"; then
      report "$file: does not open namespace $ns"
    fi
  fi
  dir=$(dirname "$file")
  while IFS= read -r hit; do
    number=${hit%%:*}
    name=${hit#*:}
    name=${name#*\"}
    name=${name%%\"*}
    # The compiler looks beside the including file first, then in the include
    # directories: the source root and, for the tests and benchmarks, tests/.
    target=""
    for candidate in "$dir/$name" "$name" "tests/$name"; do
      candidate=$(normalize "$candidate")
      if [[ -f $candidate ]]; then
        target=$candidate
        break
      fi
    done
    if [[ -z $target ]]; then
      report "$file:$number: includes \"$name\", which is not a file of the project"
      continue
    fi
    to=$(folderOf "$target")
    if [[ ${allowed[$from]} != *" $to "* ]]; then
      report "$file:$number: includes $target: $from may not include $to (scripts/layers.txt)"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done

if [[ $failures -gt 0 ]]; then
  echo "$failures fault(s) in the layers" >&2
  exit 1
fi
echo "layers: ${#files[@]} files, every include within its layer, every library in its namespace"
