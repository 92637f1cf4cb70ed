#!/usr/bin/env bash
# scripts/install-banks.sh on a first run, a second run, a bank the musician changed, a factory
# bank that changed, a file of the musician's that was there first, and XDG_DATA_HOME unset.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/install-banks.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
check() { # description, command...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

examples="$work/examples"
mkdir -p "$examples"
echo '{"type": "Vrell_All", "v": 1}' > "$examples/demo.vrellall"
echo '{"type": "Vrell_Sample", "v": 1}' > "$examples/kick.vrellsmp"
echo '{"type": "Vrell_Ornament", "v": 1}' > "$examples/arp.vrellorn"
echo 'not a bank' > "$examples/notes.txt"

export VRELL_EXAMPLES_DIR="$examples"
export XDG_DATA_HOME="$work/data"
banks="$XDG_DATA_HOME/Vrell/Banks"

# First run: every document, nothing else.
bash "$script" > "$work/out1"
check "first run installs the bank" cmp -s "$examples/demo.vrellall" "$banks/demo.vrellall"
check "first run installs the sample" cmp -s "$examples/kick.vrellsmp" "$banks/kick.vrellsmp"
check "first run installs the ornament" cmp -s "$examples/arp.vrellorn" "$banks/arp.vrellorn"
check "other files stay behind" test ! -e "$banks/notes.txt"
check "the output names the folder" grep -q "$banks" "$work/out1"

# The musician changes one bank; the factory updates two.
echo '{"type": "Vrell_All", "mine": true}' > "$banks/demo.vrellall"
echo '{"type": "Vrell_All", "v": 2}' > "$examples/demo.vrellall"
echo '{"type": "Vrell_Sample", "v": 2}' > "$examples/kick.vrellsmp"
bash "$script" > "$work/out2"
check "a changed file is kept" grep -q '"mine": true' "$banks/demo.vrellall"
check "and the output says so" grep -q "kept your changed $banks/demo.vrellall" "$work/out2"
check "an untouched file follows the factory" cmp -s "$examples/kick.vrellsmp" "$banks/kick.vrellsmp"

# Again: still kept, and a third run changes nothing.
bash "$script" > /dev/null
check "kept on every run" grep -q '"mine": true' "$banks/demo.vrellall"
check "no leftovers" test -z "$(find "$banks" -name '*.installing')"

# A file of the musician's with a factory name, there before any install.
rm -rf "$XDG_DATA_HOME"
mkdir -p "$banks"
echo 'my own arp' > "$banks/arp.vrellorn"
bash "$script" > /dev/null
check "a file that was there first is kept" grep -q 'my own arp' "$banks/arp.vrellorn"
check "the rest is installed beside it" cmp -s "$examples/kick.vrellsmp" "$banks/kick.vrellsmp"

# XDG_DATA_HOME unset or relative: ~/.local/share.
export HOME="$work/home"
unset XDG_DATA_HOME
bash "$script" > /dev/null
check "default folder without XDG_DATA_HOME" test -f "$HOME/.local/share/Vrell/Banks/demo.vrellall"
XDG_DATA_HOME="relative/path" bash "$script" > /dev/null
check "a relative XDG_DATA_HOME is ignored" test ! -e "relative/path"

exit "$failures"
