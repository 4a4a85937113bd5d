#!/bin/sh
# The real program on a virtual X display ends with exit status 0 when its window is closed by
# the given key (ctrl+q or ctrl+w, in xdotool's names), typed with the focus in Text1.
#
# Usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
layout=${2:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
key=${3:?usage: close_keys.sh PATH_TO_QUORVANE WINDOW_LAYOUT KEY}
# In a sanitizer build: libdbus (Qt's link to the desktop) keeps a block to the end, which would
# turn the exit status into LeakSanitizer's; the leak check of our own code is the offscreen
# tests' part.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
. "$(dirname "$0")/x11session.sh"

xdotool windowfocus --sync "$main"
xdotool key "$key"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 20 ended || fail "$key did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "after $key the program ended with exit status $status"
echo "PASS: $key closed the window, exit status 0"
