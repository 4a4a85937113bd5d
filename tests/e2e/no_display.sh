#!/bin/sh
# Without a display the real program prints one line that names the display it tried and ends
# with exit status 1, without an abort (which would end it with 134 and leave a core file); no
# other line, libwayland's included. --help and --version need no display, and an unknown
# option is one line and exit status 2.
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

# Runs the program with the environment's display variables unset, the given assignments (and
# commands such as "env -u NAME") before it and the program's arguments after "--"; its standard
# output goes to $work/stdout, standard error to $work/stderr, both to $work/out.
run() {
    environment=""
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
        environment="$environment $1"
        shift
    done
    [ "$#" -gt 0 ] && shift
    status=0
    # shellcheck disable=SC2086
    (cd "$work" && ulimit -c unlimited 2>/dev/null; env -u DISPLAY -u WAYLAND_DISPLAY \
        -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" $environment \
        "$program" "$@" >"$work/stdout" 2>"$work/stderr") || status=$?
    cat "$work/stdout" "$work/stderr" >"$work/out"
}

check() { # case-name expected-status expected-text env-arguments... [-- program-arguments...]
    name=$1
    expected_status=$2
    expected=$3
    shift 3
    run "$@"
    lines=$(wc -l <"$work/out")
    if [ "$status" -ne "$expected_status" ] || [ "$lines" -ne 1 ] ||
        ! grep -qF "$expected" "$work/out" || ls "$work" | grep -q '^core'; then
        echo "FAIL: $name: exit status $status, $lines lines, expected status $expected_status" \
            "and one line with: $expected" >&2
        sed 's/^/  /' "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "PASS: $name: $(cat "$work/out")"
    fi
    rm -f "$work"/core*
}

check "no display set" 1 'no X11 or Wayland display could be opened (tried X11, but DISPLAY is not set)'
check "no X server at DISPLAY" 1 "no X11 or Wayland display could be opened (tried X11 display \":$n\")" \
    DISPLAY=":$n"
check "no Wayland compositor" 1 \
    'no X11 or Wayland display could be opened (tried Wayland display "quorvane-none")' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quorvane-none
check "neither of two platforms" 1 \
    "(tried Wayland display \"quorvane-none\", then X11 display \":$n\")" \
    "QT_QPA_PLATFORM=wayland;xcb" WAYLAND_DISPLAY=quorvane-none DISPLAY=":$n"
# libwayland cannot look for a compositor without XDG_RUNTIME_DIR and would say so itself.
check "Wayland without XDG_RUNTIME_DIR" 1 \
    'no X11 or Wayland display could be opened (tried Wayland display "wayland-0"' \
    env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland
check "Wayland session without XDG_RUNTIME_DIR" 1 \
    "(tried Wayland display \"wayland-0\", as WAYLAND_DISPLAY is not set, then X11 display \":$n\")" \
    env -u XDG_RUNTIME_DIR XDG_SESSION_TYPE=wayland DISPLAY=":$n"
check "unknown option" 2 "quorvane: unknown option '--frobnicate' (see quorvane --help)" \
    -- --frobnicate
check "unknown option before a file" 2 "quorvane: unknown option '-x'" -- list.lst -x
check "version" 0 "quorvane 0." -- --version

# The usage text on standard output, nothing on standard error, no window.
for option in --help -h; do
    run -- "$option" list.lst
    if [ "$status" -ne 0 ] || ! head -n 1 "$work/stdout" | grep -q '^Usage: quorvane ' ||
        ! grep -q -- '--version' "$work/stdout" || [ -s "$work/stderr" ]; then
        echo "FAIL: $option: exit status $status" >&2
        sed 's/^/  /' "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "PASS: $option: $(head -n 1 "$work/stdout")"
    fi
done
[ "$failures" -eq 0 ]
