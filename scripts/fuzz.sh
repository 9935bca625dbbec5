#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a bounded time
# (FUZZ_SECONDS, default 60) from a seed corpus made of the fixture packets. Any crash,
# sanitizer report or broken property fails the run; the input that caused it is left
# in build-fuzz/findings/.
#   bash scripts/fuzz.sh [TARGET...]   (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(messages_scan messages_outputs control_dat qwkset_file settings_file pkunzip_archive zip_repack)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPAKSIFT_FUZZ=ON -DPAKSIFT_TESTS=OFF >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds: the fixture packets, their unpacked files, and small set and settings files.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{messages_scan,messages_outputs,control_dat,qwkset_file,settings_file,pkunzip_archive,zip_repack}
for packet in tests/fixtures/vision3-bbs/*.QWK tests/fixtures/vision3-bbs/*.REP; do
  name=$(basename "$packet")
  cp "$packet" "$seeds/pkunzip_archive/$name"
  cp "$packet" "$seeds/zip_repack/$name"
  python3 - "$packet" "$seeds" "$name" <<'PY'
import sys, zipfile
packet, seeds, name = sys.argv[1:4]
try:
    with zipfile.ZipFile(packet) as z:
        for entry in z.namelist():
            data = z.read(entry)
            upper = entry.upper()
            if upper == "MESSAGES.DAT" or upper.endswith(".MSG"):
                # Three selector bytes in front of the message file.
                open(f"{seeds}/messages_scan/{name}", "wb").write(b"\x00\x00\x00" + data)
                open(f"{seeds}/messages_outputs/{name}", "wb").write(b"\x00\x00\x00" + data)
            elif upper == "CONTROL.DAT":
                open(f"{seeds}/control_dat/{name}", "wb").write(data)
except zipfile.BadZipFile:
    pass
PY
done
cp fuzz/seeds/qwkset_file/* "$seeds/qwkset_file/"
cp fuzz/seeds/settings_file/* "$seeds/settings_file/"

mkdir -p "$build/findings"
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
      -rss_limit_mb=2048 -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
      "$corpus" "$seeds/$target" 2>"$build/fuzz_$target.log"; then
    failed+=("$target")
    tail -n 40 "$build/fuzz_$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$build/fuzz_$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)"
  exit 1
fi
echo "fuzzing found nothing"
