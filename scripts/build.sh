#!/usr/bin/env bash
# Builds Vrell in Release, installs the VST3 bundle to ~/.vst3 (where Linux hosts look), builds
# the standalone instrument and the command-line renderer, installs the factory banks into the
# bank folder, and renders the demo song to a WAV.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VRELL_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Vrell_VST3 VrellStandalone_Standalone vrell-render -j"${VRELL_JOBS:-2}"

bundle="$build/Vrell_artefacts/Release/VST3/Vrell.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vrell.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Vrell installed: $HOME/.vst3/Vrell.vst3 (rescan plug-ins in your DAW to find it under Instruments)"
bash "$root/scripts/install-banks.sh"

demo="$build/vrell-demo.wav"
"$build/tools/vrell-render" "$root/examples/demo.mid" \
  --bank "$root/examples/demo.vrellall" \
  --automation "$root/examples/demo.automation" \
  -o "$demo"
echo "Demo song rendered: $demo"
echo "Standalone instrument (plays from a MIDI keyboard): $build/VrellStandalone_artefacts/Release/Standalone/Vrell"
