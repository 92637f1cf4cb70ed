#!/usr/bin/env bash
# Refreshes the manual's pictures: builds vrell-screenshots and lets it photograph the real
# window, off-screen, in every state the manual shows, and draws the output modes' spectrum.
#   bash scripts/screenshots.sh            # replaces the pictures in docs/images/
#   bash scripts/screenshots.sh FOLDER     # writes them into FOLDER instead
# Without a display it runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/images}"

bash "$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target vrell-screenshots vrell-render -j"${VRELL_JOBS:-2}"

# Pictures are made in a fresh folder first, so a failed run leaves the old ones in place and
# a picture the program no longer makes does not linger.
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
program=("$build/tools/vrell-screenshots" "$fresh" --bank "$root/examples/demo.vrellall")
start=$(date +%s%N)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${program[@]}"
else
  "${program[@]}"
fi
# The spectrum of one note in Exact and Clean output, drawn from the renderer's own renders.
/usr/bin/python3 "$root/scripts/spectrum_picture.py" "$build/tools/vrell-render" "$fresh"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

mkdir -p "$out"
rm -f "$out"/*.png
cp "$fresh"/*.png "$out"/
echo "screenshots: $(ls "$fresh" | wc -l) pictures in $out ($elapsed_ms ms)"
