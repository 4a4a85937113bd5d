#!/bin/sh
# The recovery copy on the real program on a virtual X display: with full lists (a typed-path
# load of 32,767 lines, the sample fillers, an add, a current item and a horizontal extent),
# save the form state, let the recovery copy follow, kill the program with kill -9, start it
# again, answer the greeting and then Yes to the offer: a form-state save of the restored
# window must equal the one made before the kill byte for byte. A normal close afterwards
# leaves no recovery file.
#
# Usage: recovery_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: recovery_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
layout=${2:?usage: recovery_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
# In a sanitizer build: libdbus (Qt's link to the desktop) keeps a block to the end, which would
# turn the exit status of the normal close into LeakSanitizer's; the leak check of our own code
# is the offscreen tests'.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
. "$(dirname "$0")/x11session.sh"

i=0
while [ "$i" -lt 32767 ]; do
    echo "line $i"
    i=$((i + 1))
done | sed 's/$/\r/' >"$work/full.lst"

type_into() { # control text
    press "$1"
    xdotool windowfocus --sync "$main" key --delay 20 ctrl+a BackSpace
    xdotool windowfocus --sync "$main" type --delay 20 "$2"
}

press_add
press Command22 # "Load From: add1"
press Command23 # "Load From: add2"
press Command18 # "horizontal scroll bar"
press Command8 # "Clear"
type_into Text2 "$work/full.lst"
press Command10 # "load with custom path"
type_into Text5 "left unsaved"
# The load lets clicks through while it runs, so a save may come before its end: save again
# until the saved List2 holds every line (a slow sanitizer build on a busy machine needs that).
filled() {
    save_as before
    [ "$(items_of "$work/before.set" List2 | wc -l)" -eq 32767 ]
}
tries=0
until filled; do
    tries=$((tries + 1))
    [ "$tries" -lt 30 ] || fail "List2 was not filled"
    sleep 1
done

# The copy follows within a second or so of the last change; give it time to be written.
copies() { ls "$work/state/Quorvane/"session-*.recovery 2>/dev/null; }
wait_for 20 copies >/dev/null || fail "no recovery copy was written"
sleep 3
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
copies >/dev/null || fail "the kill left no recovery copy"

start_program
answer_box greeting
answer_box "recovery offer" # Yes is its default button
find_main
rm -f "$state"
save_as restored
cmp -s "$work/before.set" "$work/restored.set" ||
    fail "the restored window differs from the one before the kill:
$(diff "$work/before.set" "$work/restored.set" | tr -d '\r' | head -n 20)"

xdotool windowfocus --sync "$main" key ctrl+q
wait "$app_pid" || fail "quorvane did not end with status 0"
app_pid=""
[ -z "$(ls -A "$work/state/Quorvane")" ] ||
    fail "a normal close left files in the state folder: $(ls "$work/state/Quorvane")"
echo "PASS: kill -9 with full lists, restart, restore ($WIDTH x $HEIGHT on $DISPLAY)"
