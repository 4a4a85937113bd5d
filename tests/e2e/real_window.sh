#!/bin/sh
# The real program on a virtual X display, driven with the mouse and keyboard as a user would:
# answer the greeting, press "add", "Save everything you see.", "Clear All Lists", save again,
# put the first file back, "Load previous saved saved" and save once more. The first file must
# hold list1's record with "add to list" among its items, the one saved after clearing no list
# items at all, and the one saved after the load must equal the first.
#
# Usage: real_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: real_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
layout=${2:?usage: real_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
. "$(dirname "$0")/x11session.sh"

records_of() { tr -d '\r' <"$1" | grep -c -x -e ListBox -e TextBox; }

press_add
save_as first
items_of "$work/first.set" list1 | grep -q -x 'add to list' ||
    fail "list1's record lacks \"add to list\": $(items_of "$work/first.set" list1 | tr '\n' ' ')"
records=$(awk '$2 == "ListBox" || $2 == "TextBox"' "$layout" | wc -l)
[ "$(records_of "$work/first.set")" -eq "$records" ] ||
    fail "$(records_of "$work/first.set") records instead of $records"

press_clear_all
save_as cleared
for list in $(awk '$2 == "ListBox" { print $1 }' "$layout"); do
    [ -z "$(items_of "$work/cleared.set" "$list")" ] ||
        fail "$list still had items after Clear All Lists"
done

# That save replaced the file; put the first one back (whole, by renaming) for the load.
cp "$work/first.set" "$work/restore.tmp"
mv "$work/restore.tmp" "$state"
press_load
save_as reloaded
cmp -s "$work/first.set" "$work/reloaded.set" ||
    fail "the window after the load differs from the first save:
$(diff "$work/first.set" "$work/reloaded.set" | tr -d '\r' | head -n 20)"

kill -0 "$app_pid" 2>/dev/null || fail "quorvane ended early"
echo "PASS: add, save, clear, save, load, save on the real window ($WIDTH x $HEIGHT on $DISPLAY)"
