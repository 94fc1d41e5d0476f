#!/usr/bin/env bash
# Installs every Debian package Mechshift needs to build, test, fuzz, package and run.
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ccache ninja-build
  clang libclang-rt-14-dev clang-format
  libglm-dev libbullet-dev librecast-dev libxxhash-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri
  libimgui-dev libstb-dev libtinygltf-dev
  nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core python3
  desktop-file-utils appstream lintian dpkg-dev file
  # tools/gen_sounds.py: the voice lines and the music's Ogg Vorbis encoding
  espeak-ng vorbis-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Mechshift needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo sh -c '$cmd'" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
