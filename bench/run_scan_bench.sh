#!/usr/bin/env bash
# Scan throughput against grep on the same MESSAGES.DAT.
#   bash bench/run_scan_bench.sh [MESSAGES]   (default 200000 messages, a few hundred MB)
# Builds build-bench with the benchmarks, writes the packet once into a temporary
# directory kept between runs (PAKSIFT_BENCH_DIR to choose another), warms the page cache,
# then prints MB/s of each scan and of `LC_ALL=C grep -c -F` (and -i) and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
messages=${1:-200000}
build=${PAKSIFT_BENCH_BUILD:-build-bench}
dir=${PAKSIFT_BENCH_DIR:-${TMPDIR:-/tmp}/paksift-bench-$messages}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKSIFT_BENCH=ON >/dev/null
cmake --build "$build" --target bench_scan_throughput
bin="$build/bench/bench_scan_throughput"

if [ ! -f "$dir/MESSAGES.DAT" ]; then
  echo "Writing $messages messages into $dir"
  "$bin" --generate "$dir" "$messages"
fi
file="$dir/MESSAGES.DAT"
bytes=$(stat -c %s "$file")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "MESSAGES.DAT: $mb MB"
cat "$file" > /dev/null  # warm the page cache

# Best of 5 wall-clock seconds of a command. Its output goes to a file: GNU grep notices
# an output of /dev/null and stops at the first match.
sink=$(mktemp)
best_seconds() {
  local best="" t
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    "$@" > "$sink" || true
    end=$(date +%s.%N)
    t=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { if (a == "" || b < a) print b; else print a }')
  done
  echo "$best"
}

# MESSAGES.DAT holds no line feeds; GNU grep reads it as binary data (it holds NUL bytes)
# and splits it at those, about once per message. The same bytes with 0xE3 turned into
# line feeds, read as text with -a, show grep on ordinary text lines as well.
lines="$dir/MESSAGES.LINES"
[ -f "$lines" ] || tr '\343' '\n' < "$file" > "$lines"
cat "$lines" > /dev/null

declare -A grep_mbs
for flags in "" "-i"; do
  for word in qzxjvkw Kilroy; do
    s=$(best_seconds env LC_ALL=C grep -c -F $flags "$word" "$file")
    grep_mbs["$flags $word"]=$(awk -v b="$bytes" -v s="$s" 'BEGIN { printf "%.0f", b / 1e6 / s }')
    printf '%-44s %8s MB/s\n' "grep -c -F $flags $word MESSAGES.DAT" "${grep_mbs["$flags $word"]}"
    s=$(best_seconds env LC_ALL=C grep -a -c -F $flags "$word" "$lines")
    printf '%-44s %8s MB/s\n' "grep -a -c -F $flags $word (0xE3 as LF)" \
      "$(awk -v b="$bytes" -v s="$s" 'BEGIN { printf "%.0f", b / 1e6 / s }')"
  done
done

json=$(mktemp)
trap 'rm -f "$json" "$sink"' EXIT
PAKSIFT_BENCH_DIR="$dir" "$bin" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$json"
# name -> MB/s of the mean, with the grep run it is measured against.
python3 - "$json" "${grep_mbs[" qzxjvkw"]}" "${grep_mbs["-i qzxjvkw"]}" \
  "${grep_mbs[" Kilroy"]}" "${grep_mbs["-i Kilroy"]}" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
g_abs, gi_abs, g_pre, gi_pre = (float(x) for x in sys.argv[2:6])
against = {
    "absent_case_sensitive": ("grep -c -F", g_abs),
    "absent_case_insensitive": ("grep -c -F -i", gi_abs),
    "present_case_sensitive": ("grep -c -F Kilroy", g_pre),
    "present_case_insensitive": ("grep -c -F -i Kilroy", gi_pre),
    "multiple_and": ("grep -c -F -i", gi_abs),
    "multiple_or_absent": ("grep -c -F -i", gi_abs),
    "from_field": ("grep -c -F -i", gi_abs),
}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "mean":
        continue
    name = b["run_name"].split("/")[1]
    mbs = b["bytes_per_second"] / 1e6
    label, g = against.get(name, ("grep", 0))
    ratio = mbs / g if g else 0
    print(f"scan {name:<40} {mbs:8.0f} MB/s  {ratio:5.2f} x {label}  ({int(b['matches'])} matches)")
PY
