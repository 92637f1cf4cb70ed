#!/usr/bin/env bash
# Builds the test suite twice more, the framework included: once with AddressSanitizer and
# UndefinedBehaviorSanitizer (every test, leaks included), once with ThreadSanitizer (the
# concurrency stress test). Then runs the fuzz targets for a short, fixed number of inputs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VRELL_JOBS:-2}"

bash "$root/scripts/setup.sh"

run_ctest () {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure "$@"
  else
    ctest --output-on-failure "$@"
  fi
}

asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRELL_SANITIZER=address -DVRELL_BUILD_BENCHMARKS=OFF
cmake --build "$asan" -j"$jobs"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   run_ctest)

tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRELL_SANITIZER=thread -DVRELL_BUILD_BENCHMARKS=OFF
cmake --build "$tsan" --target vrell_stress_tests -j"$jobs"
# The test runs 20 seconds under ThreadSanitizer unless VRELL_STRESS_SECONDS says otherwise.
(cd "$tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/stress/tsan.supp" \
   run_ctest -R '^stress\.')

bash "$root/scripts/fuzz.sh" --runs "${VRELL_FUZZ_RUNS:-20000}"
