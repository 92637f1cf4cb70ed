#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs the whole test suite.
# Window and clipboard tests need a display: without one the suite runs under Xvfb. The X server
# must not reset when its last client leaves: each test is a program of its own, and one that
# connects while the server resets is refused (about one quick reconnection in fifteen).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"${VRELL_JOBS:-2}"

cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure "$@"
else
  ctest --output-on-failure "$@"
fi
