#!/usr/bin/env bash
# Builds the fuzz targets of every reader of outside bytes (clang 14,
# libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) in their own build directory and
# runs each one, starting from the seed corpus of our own documents in fuzz/corpus.
#
#   scripts/fuzz.sh                 each target for 60 seconds
#   scripts/fuzz.sh 300             each target for 300 seconds
#   scripts/fuzz.sh --runs 100000   each target for 100000 executions
#   VRELL_FUZZ_TARGETS="host_state" scripts/fuzz.sh   only some targets
#   VRELL_FUZZ_MAX_LEN=2048 scripts/fuzz.sh           longest input made (8192 by default)
#
# New inputs go to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/<target>, the
# log with libFuzzer's final statistics to build-fuzz/<target>.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(${VRELL_FUZZ_TARGETS:-sample_document ornament_document bank_document host_state clipboard_text bank_file factory_list controller_mappings})

if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="${2:?number of runs}")
else
  limit=(-max_total_time="${1:-60}")
fi

CC=clang-14 CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"${VRELL_JOBS:-2}"

status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  echo "== fuzz_$target"
  # Every seed once at its full size (whole-bank documents and states run to ~190 KB), then
  # fuzzing with inputs of at most 8 KB: small documents are parsed many times faster and reach
  # the same code.
  if ! "$build/fuzz_$target" "$root/fuzz/corpus/$target"/* >"$build/$target.seeds.log" 2>&1; then
    status=1
    echo "   FINDING in a seed: see $build/$target.seeds.log"
    continue
  fi
  if ! "$build/fuzz_$target" "${limit[@]}" -max_len="${VRELL_FUZZ_MAX_LEN:-8192}" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$build/findings/$target/" \
      "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1; then
    status=1
    echo "   FINDING: see $build/$target.log and $build/findings/$target"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done|#[0-9]+ +DONE)' "$build/$target.log" | sed 's/^/   /' || true
done
exit $status
