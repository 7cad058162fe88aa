#!/usr/bin/env bash
# Builds the Debian package from the optimised tree, installs it on this machine with apt-get
# (which also installs the dependencies it declares) and runs the installed program on an
# installed example. Needs root (or sudo); expects scripts/build.sh release to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
rm -f build/polystack_*.deb
(cd build && cpack -G DEB)
deb="$(ls build/polystack_*.deb)"
echo "package: $deb"
dpkg-deb --field "$deb" Depends
# apt-get wants a path for a local file; another apt run may hold the lock for a while.
(cd build && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -o DPkg::Lock::Timeout=120 \
  --reinstall ./"$(basename "$deb")")
installed="$(command -v polystack)"
[ "$installed" = /usr/bin/polystack ] || { echo "package: polystack is not /usr/bin/polystack ($installed)" >&2; exit 1; }
polystack loadoff /usr/share/polystack/examples/cube.off size
echo "package: the installed polystack runs"
