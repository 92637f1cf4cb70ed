#!/usr/bin/env bash
# Installs the factory banks (every sample, ornament and whole-bank document under examples/)
# into the musician's bank folder, $XDG_DATA_HOME/Vrell/Banks (~/.local/share/Vrell/Banks when
# XDG_DATA_HOME is unset or not absolute), where Vrell's Load and Save dialogs open.
#
# A file the musician changed there is never overwritten: .factory-banks in that folder records
# the checksum of each file as it was installed, and a file is replaced only while it still has
# that checksum (or did not exist). A file of the same name that the musician put there before
# is kept too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
examples="${VRELL_EXAMPLES_DIR:-$root/examples}"

data_home="${XDG_DATA_HOME:-}"
case "$data_home" in
  /*) ;;
  *) data_home="$HOME/.local/share" ;;
esac
dest="$data_home/Vrell/Banks"
record="$dest/.factory-banks"
mkdir -p "$dest"
touch "$record"

checksum() { sha256sum "$1" | cut -d' ' -f1; }

installed=0
kept=()
shopt -s nullglob
for source in "$examples"/*.vrellall "$examples"/*.vrellsmp "$examples"/*.vrellorn; do
  name="$(basename "$source")"
  target="$dest/$name"
  new="$(checksum "$source")"
  recorded="$(awk -v n="$name" '$2 == n { print $1 }' "$record" | tail -n 1)"

  if [ -e "$target" ]; then
    current="$(checksum "$target")"
    if [ "$current" != "$new" ] && [ "$current" != "$recorded" ]; then
      kept+=("$target")
      continue
    fi
  fi

  if [ ! -e "$target" ] || [ "$(checksum "$target")" != "$new" ]; then
    cp "$source" "$target.installing"
    mv -f "$target.installing" "$target"
  fi
  awk -v n="$name" '$2 != n' "$record" > "$record.new"
  printf '%s %s\n' "$new" "$name" >> "$record.new"
  mv -f "$record.new" "$record"
  installed=$((installed + 1))
done

echo "Factory banks in $dest ($installed installed or up to date)"
for file in "${kept[@]}"; do
  echo "  kept your changed $file (the factory version is in $examples)"
done
