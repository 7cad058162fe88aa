#!/usr/bin/env bash
# From nothing to a first run: installs what is missing, builds the optimised tree and runs
# polystack on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
exe=build/polystack
run() { echo "\$ polystack $*"; "$exe" "$@"; echo "(exit status $?)"; echo; }
run help
run start size stop time
