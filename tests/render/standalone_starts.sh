#!/usr/bin/env bash
# The standalone instrument starts, opens its window, looks for audio and MIDI devices and is
# still running when stopped a few seconds later; an early exit or a crash fails.
set -u
app="$1"
home="$2"

if [ -z "${DISPLAY:-}" ]; then
  echo "no display: the standalone needs one (the test script runs the suite under Xvfb)"
  exit 77
fi

rm -rf "$home"
mkdir -p "$home"
HOME="$home" timeout -s TERM 4 "$app" > "$home/output.txt" 2>&1
status=$?
if [ "$status" -ne 124 ]; then
  echo "the standalone stopped by itself with status $status:"
  cat "$home/output.txt"
  exit 1
fi
echo "the standalone ran until stopped"
