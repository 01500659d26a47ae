#!/usr/bin/env bash
# Installs the Debian 12 packages that Korvane needs to build, run and test, and only those
# that are missing. Safe to run again: when everything is there it changes nothing.
#   scripts/install-deps.sh          the packages for building, running and testing
#   scripts/install-deps.sh --fuzz   also clang and its sanitizer runtime, for the fuzz targets
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth poppler-utils
  libkml-dev libxml2-dev gdal-bin assimp-utils imagemagick
  libexpat1-dev libzip-dev libxml2-utils unzip
  xdg-utils
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: every package Korvane needs is installed."
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
line="apt-get install -y --no-install-recommends ${missing[*]}"

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-deps: not root and no sudo; please run as root:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  # The package lists of a fresh machine may be missing or stale.
  if ! { "${sudo_cmd[@]}" apt-get update && "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }; then
    echo "install-deps: could not install the packages; please run:" >&2
    echo "  sudo apt-get update && sudo $line" >&2
    exit 1
  fi
fi
echo "install-deps: done."
