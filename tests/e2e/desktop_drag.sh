#!/bin/sh
# Real drags between the program and another program on a virtual X display (XDND): a list
# file dragged from the other program onto List2 loads, and Ctrl+Z takes it back; List5's
# items dragged into the other program's plain text field give their text, one a line.
#
# Usage: desktop_drag.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_DRAGHELPER (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: desktop_drag.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_DRAGHELPER}
layout=${2:?usage: desktop_drag.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_DRAGHELPER}
helper=${3:?usage: desktop_drag.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_DRAGHELPER}
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
. "$(dirname "$0")/x11session.sh"

helper_pid=""
trap '[ -z "$helper_pid" ] || kill "$helper_pid" 2>/dev/null || true; cleanup' EXIT
printf 'dropped one\r\ndropped two\r\n' >"$work/drop.lst"
QT_QPA_PLATFORM=xcb "$helper" "$work/field.txt" "$work/drop.lst" >"$work/helper.log" 2>&1 &
helper_pid=$!
other=$(timeout 20 xdotool search --sync --onlyvisible --name '^draghelper$' 2>/dev/null |
    head -n 1)
[ -n "$other" ] || fail "the other program's window did not appear"

# Screen positions: the main window's corner, and the other program's two halves.
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/main_/')"
eval "$(xdotool getwindowgeometry --shell "$other" | sed 's/^/other_/')"
source_x=$((other_X + other_WIDTH / 4))
field_x=$((other_X + other_WIDTH * 3 / 4))
other_y=$((other_Y + other_HEIGHT / 2))
# A point of the named control: its centre, or "top" for its first row.
point() { # control [top]
    set -- $(awk -v name="$1" '$1 == name { print $3, $4, $5, $6 }' "$layout") "${2:-}"
    x=$((main_X + $(px "$1") + $(px "$3") / 2))
    if [ "$5" = top ]; then y=$((main_Y + $(px "$2") + 6)); else y=$((main_Y + $(px "$2") + $(px "$4") / 2)); fi
    echo "$x $y"
}
# Presses at one point, moves in steps to the other and lets go, as a hand would.
drag() { # x1 y1 x2 y2
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mousemove $(($1 + 8)) $(($2 + 8))
    sleep 0.2
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
    sleep 0.2
    xdotool mousemove $(($3 - 4)) "$4"
    sleep 0.2
    xdotool mousemove "$3" "$4"
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
}
list2_is() { # items...
    save_as "list2-$#"
    [ "$(items_of "$work/list2-$#.set" List2 | tr '\n' '|')" = "$(printf '%s|' "$@")" ]
}

drag "$source_x" "$other_y" $(point List2)
wait_for 10 list2_is test test2 test3 "dropped one" "dropped two" ||
    fail "the dropped file did not load into List2: $(items_of "$work/list2-5.set" List2 | tr '\n' '|')"
echo "PASS: a list file dragged from another program loaded into List2"

# Ctrl+Z from a list (a text box keeps the key for itself).
xdotool mousemove $(point List2 top) click 1
xdotool key ctrl+z
wait_for 10 list2_is test test2 test3 || fail "Ctrl+Z did not take the dropped file back"
echo "PASS: Ctrl+Z took the drop back"

# Every item of List5 selected (a click on the first, Shift+End), dragged to the text field.
xdotool mousemove $(point List5 top) click 1
xdotool key shift+End
set -- $(point List5 top)
drag "$1" "$2" "$field_x" "$other_y"
field_has() { [ "$(cat "$work/field.txt" 2>/dev/null)" = "$(printf 'drag n drop\ndrag n drop 2\ndrag n drop 3')" ]; }
wait_for 10 field_has || fail "the text field got: $(cat "$work/field.txt" 2>/dev/null)"
echo "PASS: List5's items dragged into another program's text field gave their text, one a line"

# The same selection dragged onto List6 still copies by the program's own format.
set -- $(point List5 top)
drag "$1" "$2" $(point List6)
list6_is() {
    save_as list6
    [ "$(items_of "$work/list6.set" List6 | tr '\n' '|')" = \
        "drag n droped|drag n drop|drag n drop 2|drag n drop 3|" ]
}
wait_for 10 list6_is || fail "List6 holds: $(items_of "$work/list6.set" List6 | tr '\n' '|')"
echo "PASS: the drag from List5 onto List6 copied the items, as before"
