#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Vrell need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

# xdotool drives the standalone's window under Xvfb, to try it as a musician would.
packages=(
  cmake g++ ninja-build pkg-config ccache
  juce-modules-source
  fonts-roboto-unhinted
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libasound2-dev libcurl4-openssl-dev
  libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool
  lilv-utils python3
  python3-numpy python3-scipy python3-matplotlib
)
# Ardour's headless session runner plays the built plug-ins in a real DAW for a test. Where it
# cannot be installed, that one test is skipped.
optional=(ardour)

installed () { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  echo "setup: installing ${missing_optional[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" \
    || echo "setup: could not install ${missing_optional[*]}: the test that plays Vrell in Ardour will be skipped"
fi
