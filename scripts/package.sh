#!/usr/bin/env bash
# Builds the Debian package from the optimised tree, installs it on this machine with apt-get
# (which also installs the dependencies it declares) and runs the installed program on an
# installed example, and vis with the installed viewer module. Needs root (or sudo); expects
# scripts/build.sh release to have run.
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
# The installed vis loads the installed viewer module: under a toolkit platform that shows no
# window, the viewer itself refuses (status 9); status 7 would mean the module was not loaded.
contents="$(dpkg-deb --contents "$deb")"
if grep -q '/usr/lib/polystack/' <<<"$contents"; then
  status=0
  QT_QPA_PLATFORM=offscreen polystack loadoff /usr/share/polystack/examples/cube.off vis || status=$?
  [ "$status" -eq 9 ] || { echo "package: the installed vis did not run the viewer module (status $status)" >&2; exit 1; }
fi
echo "package: the installed polystack runs"
