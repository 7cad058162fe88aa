#!/usr/bin/env bash
# Screenshots of the viewer for the README, made on a private Xvfb server: for each scene the
# window as it opens (Render > Flat, the default) and after Render > Shaded, as
# docs/images/<scene>-flat.png and docs/images/<scene>-shaded.png.
#   scripts/screenshots.sh [path/to/polystack]     (default: build/polystack)
# Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build/polystack}"
out=docs/images
mkdir -p "$out"

# A display number no server uses.
display=""
for n in $(seq 70 150); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshots: no free display number" >&2; exit 1; }
runtime="$(mktemp -d)"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT
export DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# Opens the main menu and picks the Render item `downs` places below the first.
render_item() {
  xdotool mousemove --window "$1" 300 300 click 3
  sleep 0.5
  xdotool key r
  sleep 0.5
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 1
}

# scene <name> <polystack words...>: runs the words, then vis on the top.
scene() {
  local name="$1"
  shift
  "$exe" "$@" vis &
  local pid=$!
  local window
  window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)"
  sleep 1
  import -window "$window" "$out/$name-flat.png"
  render_item "$window" 2
  import -window "$window" "$out/$name-shaded.png"
  xdotool mousemove --window "$window" 300 300 click 3
  sleep 0.5
  xdotool key q
  wait "$pid"
  echo "screenshots: $out/$name-flat.png $out/$name-shaded.png"
}

# A Boolean result with a curved side: the cube [0,2]^3 with a ball of radius 1.2 around its corner
# (2, 2, 2) cut away, that corner turned towards the viewer.
scene boolean loadoff examples/sphere.off scale 3 2500 trans 2 2 2 1 loadoff examples/cube.off scale 2 1 diff clos rotz 45 rotx 50
