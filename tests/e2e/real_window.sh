#!/bin/sh
# The real program on a virtual X display, driven with the mouse and keyboard as a user would:
# answer the greeting, press "add", "Save everything you see.", "Clear All Lists", save again,
# put the first file back, "Load previous saved saved" and save once more. The first file must
# hold list1's record with "add to list" among its items, the one saved after clearing no list
# items at all, and the one saved after the load must equal the first.
#
# Usage: real_window.sh PATH_TO_QUORVANE
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: real_window.sh PATH_TO_QUORVANE}
. "$(dirname "$0")/x11session.sh"

records_of() { tr -d '\r' <"$1" | grep -c -x -e ListBox -e TextBox; }

press_add
save_as first
items_of "$work/first.set" list1 | grep -q -x 'add to list' ||
    fail "list1's record lacks \"add to list\": $(items_of "$work/first.set" list1 | tr '\n' ' ')"
[ "$(records_of "$work/first.set")" -eq 15 ] ||
    fail "$(records_of "$work/first.set") records instead of 15"

press_clear_all
save_as cleared
for list in list1 List2 List3 List4 List5 List6 List7 List8 List9 List10; do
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
