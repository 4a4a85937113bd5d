#!/bin/sh
# The real program on a virtual X display ends with exit status 0 when its window is closed by
# the given key (ctrl+q or ctrl+w, in xdotool's names), typed with the focus in Text1, or with
# "box" after the key, typed into a message box of the window (the one a click on the first
# item of "click for a msgbox" shows): the box closes, then the window.
#
# Usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY [box] (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
layout=${2:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
key=${3:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
where=${4:-window}
# In a sanitizer build: libdbus (Qt's link to the desktop) keeps a block to the end, which would
# turn the exit status into LeakSanitizer's; the leak check of our own code is the offscreen
# tests' part.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
. "$(dirname "$0")/x11session.sh"

target=$main
if [ "$where" = box ]; then
    # The first row of List8, a few pixels below the list's top edge.
    set -- $(awk '$1 == "List8" { print $3, $4, $5 }' "$layout")
    xdotool mousemove --window "$main" --sync $(($(px "$1") + $(px "$3") / 2)) \
        $(($(px "$2") + 6)) click 1
    target=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' 2>/dev/null |
        head -n 1)
    [ -n "$target" ] || fail "no message box appeared after a click on List8"
fi
xdotool windowfocus --sync "$target"
xdotool key "$key"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 20 ended || fail "$key in the $where did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "after $key in the $where the program ended with exit status $status"
echo "PASS: $key in the $where closed the window, exit status 0"
