#!/bin/sh
# Undo and redo on the real program on a virtual X display, with the user's own mouse and keys:
# fill lists ("add", the two sample fillers, "horizontal scroll bar"), save, "Clear All Lists",
# then Ctrl+Z must bring every list back exactly as saved (the form-state file byte for byte),
# Ctrl+Shift+Z empty them again, and Ctrl+Z typed into a text box undo the typing only.
#
# Usage: undo_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: undo_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
layout=${2:?usage: undo_window.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
. "$(dirname "$0")/x11session.sh"

# Keys go to the control that has the focus: the button pressed last.
keys() { xdotool windowfocus --sync "$main" key --delay 50 "$@"; }

lists=$(awk '$2 == "ListBox" { print $1 }' "$layout")
all_empty() { # file
    for list in $lists; do
        [ -z "$(items_of "$1" "$list")" ] || return 1
    done
}
same() { # first second what
    cmp -s "$work/$1.set" "$work/$2.set" ||
        fail "$3:
$(diff "$work/$1.set" "$work/$2.set" | tr -d '\r' | head -n 20)"
}

press_add
press Command22 # "Load From: add1"
press Command23 # "Load From: add2"
press Command18 # "horizontal scroll bar"
save_as full
items_of "$work/full.set" List9 | grep -q -x test6 || fail "List9 was not filled"

press_clear_all
save_as cleared
all_empty "$work/cleared.set" || fail "a list kept items after Clear All Lists"

keys ctrl+z
save_as undone
same full undone "Ctrl+Z did not bring back every list as it was"

keys ctrl+shift+z
save_as redone
same cleared redone "Ctrl+Shift+Z did not empty the lists again"

# In a text box the keys are the text box's own: the lists stay empty.
press Text1
xdotool windowfocus --sync "$main" type --delay 50 'typed'
keys ctrl+z
press Command17 # "Clear All Lists" again: nothing to clear, so no step
save_as typed
all_empty "$work/typed.set" || fail "Ctrl+Z in Text1 undid a list action"
keys ctrl+z
save_as last
same full last "Ctrl+Z after the text box's own undo did not undo Clear All Lists"

kill -0 "$app_pid" 2>/dev/null || fail "quorvane ended early"
echo "PASS: clear all, undo, redo on the real window ($WIDTH x $HEIGHT on $DISPLAY)"
