#!/usr/bin/env bash
# The installed tree as a user meets it: `cmake --install` into a scratch prefix, the installed
# program on an installed example and with its installed viewer module, a man page that renders
# cleanly and documents every command of the help text and every exit status, and a bash
# completion that offers those commands.
#   install_test.sh <build-dir>
set -uo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
exe="$prefix/bin/polystack"
[ -x "$exe" ] || { echo "FAIL: no $exe"; exit 1; }
for f in share/polystack/examples/cube.off share/polystack/examples/square_ring.off \
         share/man/man1/polystack.1.gz share/bash-completion/completions/polystack; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done

expected="Size of stack = 1
Top: Number of vertices = 8
Top: Number of edges    = 12
Top: Number of facets   = 6
Top: Number of volumes  = 2"
got="$("$exe" loadoff "$prefix/share/polystack/examples/cube.off" size)" || fail "installed polystack failed"
[ "$got" = "$expected" ] || fail "installed polystack printed: $got"

# With the viewer, the installed program finds its module in the installed tree: under a toolkit
# platform that shows no window, the loaded viewer refuses with its own message.
if grep -qx 'POLYSTACK_BUILD_VIEWER:BOOL=ON' "$build/CMakeCache.txt"; then
  [ -f "$prefix/lib/polystack/libpolystack_viewer.so" ] || fail "the viewer module is not installed"
  vis_err="$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$prefix" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$exe" loadoff "$prefix/share/polystack/examples/cube.off" vis 2>&1 >/dev/null)"
  [ "$vis_err" = "Error: vis cannot open a window: the toolkit's platform 'offscreen' shows none." ] \
    || fail "the installed vis did not run the installed viewer: $vis_err"
fi

# The command words of the help text: "    h/help/?   ..." lines after "Command:".
commands="$("$exe" help 2>&1 >/dev/null | sed -n '/^Command:/,$p' | sed -n 's/^    \([^ ]*\).*/\1/p' | tr '/' '\n')"
[ "$(echo "$commands" | wc -w)" -gt 30 ] || fail "could not read the command list from help"

man_page="$(gzip -dc "$prefix/share/man/man1/polystack.1.gz")"
if command -v groff >/dev/null; then
  warnings="$(echo "$man_page" | groff -man -Tutf8 -ww -z 2>&1)"
  [ -z "$warnings" ] || fail "the man page renders with warnings: $warnings"
fi
for word in $commands; do
  # A command is documented where it starts a bold entry (.B word, .BR word ..., .BI word ...).
  grep -Eq "^\.B[RI]? (.*[ \"])?\\\\?$(printf '%s' "$word" | sed 's/[?]/\\?/')( |\"|$)" <<<"$man_page" \
    || fail "the man page does not document '$word'"
done
exit_section="$(echo "$man_page" | sed -n '/^\.SH EXIT STATUS/,/^\.SH /p')"
for status in 0 1 2 3 4 5 6 7 8 9 10; do
  grep -qx "\.B $status" <<<"$exit_section" || fail "the man page does not explain exit status $status"
done

# Completion: the command words for the first word and after a command, file names after a
# command that reads a file.
completion="$prefix/share/bash-completion/completions/polystack"
offered() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _polystack; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$@"
}
[ "$(offered polystack vol)" = "volume" ] || fail "'vol' completes to: $(offered polystack vol)"
[ "$(offered polystack loadoff x.off sw)" = "$(printf 'swap\nswapn')" ] || fail "'sw' completes to: $(offered polystack loadoff x.off sw)"
all="$(offered polystack '')"
for word in $commands; do
  [ "$word" = "?" ] || [ "$word" = "h" ] && continue
  grep -qx -- "$word" <<<"$all" || fail "the completion does not offer '$word' (it offers: $(echo $all))"
done
touch "$prefix/solid-for-completion.off"
[ "$(offered polystack loadoff "$prefix/solid-for")" = "$prefix/solid-for-completion.off" ] \
  || fail "no file name completion after loadoff"

[ "$failures" -eq 0 ] && echo "installed tree OK"
exit "$failures"
