#!/usr/bin/env bash
# Builds Vrell in Release, installs the VST3 bundle to ~/.vst3 and the LV2 bundle to ~/.lv2 (where
# Linux hosts look), builds the standalone instrument and the command-line renderer, installs the
# factory banks into the bank folder, and renders the demo song and the chords demo to WAVs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Vrell_VST3 Vrell_LV2 VrellStandalone_Standalone vrell-render -j"${VRELL_JOBS:-2}"

install_bundle () {
  mkdir -p "$2"
  rm -rf "$2/$(basename "$1")"
  cp -r "$1" "$2/"
  echo "Vrell installed: $2/$(basename "$1")"
}
install_bundle "$build/Vrell_artefacts/Release/VST3/Vrell.vst3" "$HOME/.vst3"
install_bundle "$build/Vrell_artefacts/Release/LV2/Vrell.lv2" "$HOME/.lv2"
echo "Rescan plug-ins in your DAW to find Vrell under Instruments."
bash "$root/scripts/install-banks.sh"

demo="$build/vrell-demo.wav"
"$build/tools/vrell-render" "$root/examples/demo.mid" \
  --bank "$root/examples/demo.vrellall" \
  --automation "$root/examples/demo.automation" \
  -o "$demo"
echo "Demo song rendered: $demo"
chords="$build/vrell-chords.wav"
"$build/tools/vrell-render" "$root/examples/chords.mid" \
  --bank "$root/examples/demo.vrellall" \
  --automation "$root/examples/chords.automation" \
  -o "$chords"
echo "Chords demo rendered (an arpeggio, then three voices): $chords"
echo "Standalone instrument (plays from a MIDI keyboard): $build/VrellStandalone_artefacts/Release/Standalone/Vrell"
