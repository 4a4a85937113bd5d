#!/bin/sh
# Without a display the real program prints one line that names the display it tried and ends
# with exit status 1, without an abort (which would end it with 134 and leave a core file).
#
# Usage: no_display.sh PATH_TO_QUORVANE
set -eu

program=$(realpath "${1:?usage: no_display.sh PATH_TO_QUORVANE}")
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
mkdir -m 700 "$work/runtime"
failures=0

# An X display number that no server holds.
n=70
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

check() { # case-name expected-text env-arguments...
    name=$1
    expected=$2
    shift 2
    status=0
    (cd "$work" && ulimit -c unlimited 2>/dev/null; env -u DISPLAY -u WAYLAND_DISPLAY \
        -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" "$@" \
        "$program" >"$work/out" 2>&1) || status=$?
    lines=$(wc -l <"$work/out")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF "$expected" "$work/out" ||
        ls "$work" | grep -q '^core'; then
        echo "FAIL: $name: exit status $status, $lines lines, expected one line with: $expected" >&2
        sed 's/^/  /' "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "PASS: $name: $(cat "$work/out")"
    fi
    rm -f "$work"/core*
}

check "no display set" 'no X11 or Wayland display could be opened (tried X11, but DISPLAY is not set)'
check "no X server at DISPLAY" "no X11 or Wayland display could be opened (tried X11 display \":$n\")" \
    DISPLAY=":$n"
check "no Wayland compositor" \
    'no X11 or Wayland display could be opened (tried Wayland display "quorvane-none")' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quorvane-none
check "neither of two platforms" \
    "(tried Wayland display \"quorvane-none\", then X11 display \":$n\")" \
    "QT_QPA_PLATFORM=wayland;xcb" WAYLAND_DISPLAY=quorvane-none DISPLAY=":$n"
[ "$failures" -eq 0 ]
