#!/usr/bin/env bash
# The built LV2 bundle as Debian's lilv tools see it: lv2ls finds exactly our plug-in under its
# URI, and lv2info reads its name, its maker's addresses, binary, window and ports: MIDI in through
# an atom port, two audio outputs, no audio input.
#   check_bundle.sh BUNDLE URI EMAIL
set -uo pipefail
bundle="$(realpath "$1")" uri="$2" email="$3"
export LV2_PATH="$(dirname "$bundle")"
status=0
fail () { echo "FAIL: $*"; status=1; }

listed="$(lv2ls)"
[ "$listed" = "$uri" ] || fail "lv2ls lists '$listed', expected '$uri'"

info="$(lv2info "$uri")" || { echo "FAIL: lv2info cannot read $uri"; exit 1; }
grep -Eq '^[[:space:]]*Name:[[:space:]]+Vrell$' <<<"$info" || fail "lv2info shows no name Vrell"
# The address is an absolute IRI, not a file inside the bundle.
grep -Eq "^[[:space:]]*Author Email:[[:space:]]+mailto:${email//./\\.}\$" <<<"$info" \
  || fail "lv2info shows the author's e-mail as '$(grep 'Author Email' <<<"$info")', expected mailto:$email"
grep -Eq "^[[:space:]]*Binary:[[:space:]]+file://$bundle/libVrell.so$" <<<"$info" \
  || fail "lv2info shows no binary libVrell.so in the bundle"

grep -Eq 'Class:[[:space:]]+http://lv2plug.in/ns/extensions/ui#X11UI' <<<"$info" || fail "lv2info shows no X11 window"

# One line per port: "<type> <direction> <symbol> <designation>"
ports="$(awk '
  function flush () { if (n != "") print type, dir, sym, des; type = dir = sym = des = "" }
  /^\tPort [0-9]+:/ { flush(); n = $2 }
  /#AudioPort$|#AtomPort$|#ControlPort$/ { sub(/.*#/, "", $NF); type = $NF }
  /#InputPort$|#OutputPort$/ { sub(/.*#/, "", $NF); dir = $NF }
  /Symbol:/ { sym = $2 }
  /Designation:/ { des = $2; sub(/.*#/, "", des) }
  END { flush() }' <<<"$info")"
echo "$ports"
[ "$(grep -c '^AudioPort OutputPort' <<<"$ports")" -eq 2 ] || fail "expected two audio outputs"
[ "$(grep -c '^AudioPort InputPort' <<<"$ports")" -eq 0 ] || fail "expected no audio input"
grep -q '^AtomPort InputPort [^ ]* control$' <<<"$ports" || fail "expected an atom input port for control and MIDI"
# lv2info does not list the event types an atom port takes; the plug-in's description does.
grep -q 'midi:MidiEvent' "$bundle/dsp.ttl" || fail "the input atom port does not take MIDI events"

[ $status -eq 0 ] && echo "LV2 bundle checked: $uri"
exit $status
