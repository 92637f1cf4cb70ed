#!/usr/bin/env bash
# Builds the test suite twice more, the framework included: once with AddressSanitizer and
# UndefinedBehaviorSanitizer (every test except the long ones), once with ThreadSanitizer (the
# concurrency stress test). Then runs the fuzz targets for a short, fixed number of inputs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VRELL_JOBS:-2}"

bash "$root/scripts/setup.sh"

run_ctest () {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure "$@"
  else
    ctest --output-on-failure "$@"
  fi
}

asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRELL_SANITIZER=address -DVRELL_BUILD_BENCHMARKS=OFF
cmake --build "$asan" -j"$jobs"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   run_ctest -LE long)

tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRELL_SANITIZER=thread -DVRELL_BUILD_BENCHMARKS=OFF
if cmake --build "$tsan" --target help | grep -q vrell_stress_tests; then
  cmake --build "$tsan" --target vrell_stress_tests -j"$jobs"
  (cd "$tsan" && VRELL_STRESS_SECONDS="${VRELL_STRESS_SECONDS:-20}" TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/stress/tsan.supp" \
     run_ctest -R '^stress$')
fi

if [ -x "$root/scripts/fuzz.sh" ]; then
  bash "$root/scripts/fuzz.sh" --runs "${VRELL_FUZZ_RUNS:-20000}"
fi
