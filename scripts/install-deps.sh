#!/usr/bin/env bash
# Installs what polystack needs to build and test on Debian 12, as root.
# Packages already present are left alone; apt is only consulted when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgmp-dev libmpfr-dev
  libgtest-dev googletest libbenchmark-dev
  # The viewer: Qt 5 widgets with its OpenGL widget, OpenGL and GLU, Mesa's software renderer.
  qtbase5-dev libqt5opengl5-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libxcb1-dev
  # The viewer's window test: a virtual X server, input driving and screen capture.
  xvfb xdotool imagemagick
  # The Debian package: cpack finds the linked libraries' packages with dpkg-shlibdeps, which
  # needs the file utility.
  file
  # The fuzz targets: clang with its sanitizer and libFuzzer runtimes (only recommended by clang,
  # so named here), and the symbolizer for readable reports.
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
