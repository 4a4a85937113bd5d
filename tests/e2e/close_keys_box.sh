#!/bin/sh
# The real program on a virtual X display ends with exit status 0 when the given key (ctrl+q or
# ctrl+w, in xdotool's names) is typed into a message box of its window: the box closes, then
# the window. The box is the one a click on the first item of "click for a msgbox" shows.
#
# Usage: close_keys_box.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: close_keys_box.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
layout=${2:?usage: close_keys_box.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
key=${3:?usage: close_keys_box.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
# As in close_keys.sh: LeakSanitizer would take over the exit status for libdbus's block.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
. "$(dirname "$0")/x11session.sh"

# The first row of List8, a few pixels below the list's top edge.
set -- $(awk '$1 == "List8" { print $3, $4, $5 }' "$layout")
x=$(($(px "$1") + $(px "$3") / 2))
y=$(($(px "$2") + 6))
xdotool mousemove --window "$main" --sync "$x" "$y" click 1
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1)
[ -n "$box" ] || fail "no message box appeared after a click on List8"
xdotool windowfocus --sync "$box"
xdotool key "$key"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 20 ended || fail "$key in the message box did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "after $key in the box the program ended with exit status $status"
echo "PASS: $key in a message box closed the box and the window, exit status 0"
