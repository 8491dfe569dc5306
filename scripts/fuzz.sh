#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for SECONDS, all at once. A crash, a leak or a hang (an input taking over 10 s) fails the
# run; the input is kept in build/fuzz/artifacts/ and the log in build/fuzz/logs/.
#   scripts/fuzz.sh [SECONDS]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
JOBS="${JOBS:-4}"
BUILD=build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$JOBS"

corpus="$BUILD/corpus"
rm -rf "$BUILD/seeds" "$BUILD/logs"
mkdir -p "$BUILD/artifacts" "$BUILD/logs" "$BUILD/seeds"
"$BUILD/fuzz/fuzz-seeds" "$BUILD/seeds"

# Seeds: the real files of each kind. The corpus grows between runs (build/ is kept by a developer).
seed() {  # NAME FILES...
  local name="$1"; shift
  mkdir -p "$corpus/$name"
  cp -f "$@" "$corpus/$name/"
}
seed content content/city.json content/levels.json content/cars.json
seed ads content/ads.json
seed config fuzz/seeds/config/*
seed controls fuzz/seeds/controls/*
mkdir -p "$corpus/scenario"
find tests/scenarios -name '*.scn' | sort | head -n 60 | while read -r f; do cp -f "$f" "$corpus/scenario/$(echo "$f" | tr / _)"; done
seed settings "$BUILD/seeds/settings/"*
seed replay "$BUILD/seeds/replay/"*

# Input sizes that fit each kind (city.json is about 80 KB).
declare -A MAX_LEN=([content]=131072 [ads]=8192 [config]=4096 [controls]=4096 [scenario]=16384 [settings]=65536 [replay]=16384)

names=(content ads config controls scenario settings replay)
pids=()
for name in "${names[@]}"; do
  exe="$BUILD/fuzz/fuzz_$name"
  "$exe" "$corpus/$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${MAX_LEN[$name]}" -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name-" \
    >"$BUILD/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $name: ok ($runs inputs in ${SECONDS_EACH} s)"
  else
    failed=1
    echo "fuzz $name: FAILED, see $BUILD/logs/$name.log and $BUILD/artifacts/$name-*"
    grep -E 'ERROR|SUMMARY|Test unit written' "$BUILD/logs/$name.log" | head -n 5 || true
  fi
done
exit "$failed"
