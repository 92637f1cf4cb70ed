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
# Ardour's headless session runner plays the built plug-ins in a real DAW for a test; jalv (the
# LV2 reference host) shows Vrell's window on JACK's dummy driver for another, photographed with
# xwd and found with xwininfo. Where they cannot be installed, those tests are skipped.
optional=(ardour jalv jackd2 x11-apps x11-utils)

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
# jackd2 asks whether JACK may run with realtime priority: no question, the answer no (the tests
# run JACK's dummy driver without it).
if command -v debconf-set-selections >/dev/null; then
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# One at a time: one that cannot be installed leaves the others.
for p in "${missing_optional[@]}"; do
  echo "setup: installing $p"
  $SUDO apt-get install -y -qq --no-install-recommends "$p" \
    || echo "setup: could not install $p: the tests that need it (Vrell in Ardour, Vrell's window in jalv) will be skipped"
done
