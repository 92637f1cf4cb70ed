#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs the whole test suite.
# Window and clipboard tests need a display: without one the suite runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"${VRELL_JOBS:-2}"

cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure "$@"
else
  ctest --output-on-failure "$@"
fi
