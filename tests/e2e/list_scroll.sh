#!/bin/sh
# A full List2 on the real window, scrolled as a user does: one turn of the wheel down and
# back, then the scroll bar's thumb dragged to the end. Right after each, what the X server
# shows must be the rows scrolled to: the old rows moved up by the rows of one notch, the
# first rows again, and after the drag other rows, which the next notch moves by one notch.
# Then List7 after "horizontal scroll bar": its right arrow shows other text, its left arrow
# the first again.
#
# Usage: list_scroll.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_SCREENCHECK (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: list_scroll.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_SCREENCHECK}
layout=${2:?usage: list_scroll.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_SCREENCHECK}
screencheck=${3:?usage: list_scroll.sh PATH_TO_QUORVANE WINDOW_LAYOUT PATH_TO_SCREENCHECK}
. "$(dirname "$0")/x11session.sh"

# Where a control lies on the screen, in pixels: left top width height.
place() {
    set -- $(awk -v name="$1" '$1 == name { print $3, $4, $5, $6 }' "$layout")
    echo $((X + $(px "$1"))) $((Y + $(px "$2"))) $(px "$3") $(px "$4")
}
# The list that grab looks at, and the pixels its bottom scroll bar takes (0: none).
look_at() { # list bar
    set -- $(place "$1") "$2"
    list_x=$1 list_y=$2 list_w=$3 list_h=$4 list_bar=$5
}
# Inside the frame and clear of the scroll bars: the rows alone.
grab() { # name
    "$screencheck" grab $((list_x + 3)) $((list_y + 3)) $((list_w - 24)) \
        $((list_h - 6 - list_bar)) "$work/$1.png" || fail "no picture of the screen for $1"
}
look_at List2 0
shift_of() { "$screencheck" shift "$work/$1.png" "$work/$2.png"; }
# The picture taken now shows what one taken a moment ago showed.
steady() { # name
    grab "$1" && sleep 0.2 && grab "$1-again" && [ "$(shift_of "$1" "$1-again")" = 0 ]
}

# Each row's text starts with its number's last digits, so that neighbouring rows differ in the
# part a narrow list shows.
seq -f '%05g' 1 30000 | rev >"$work/rows.txt"
grab empty
press Text2
xdotool key ctrl+a type "$work/rows.txt"
press Command10 # "load with custom path"
loaded() { steady shown && [ "$(shift_of empty shown)" != 0 ]; }
wait_for 20 loaded || fail "List2 never showed the loaded rows"

# Each check below polls for a few seconds, for a slow machine; rows left stale stay stale.
xdotool mousemove --sync $((list_x + list_w / 3)) $((list_y + list_h / 2))
wait_for 5 steady top || fail "List2 never came to rest"
xdotool click 5
moved() { grab notch && [ "$(shift_of top notch)" -gt 0 ]; }
wait_for 5 moved ||
    fail "a notch of the wheel down left the rows where they were (shift $(shift_of top notch))"
notch=$(shift_of top notch)
xdotool click 4
back() { grab back && [ "$(shift_of top back)" = 0 ]; }
wait_for 5 back || fail "a notch back up did not show the first rows again"

# The thumb lies below the bar's upper arrow; a full list makes it short.
bar_x=$((list_x + list_w - 10))
xdotool mousemove --sync "$bar_x" $((list_y + 22)) mousedown 1 \
    mousemove --sync "$bar_x" $((list_y + list_h / 2)) \
    mousemove --sync "$bar_x" $((list_y + list_h + 40)) mouseup 1
at_end() { steady end && [ "$(shift_of top end)" = -1 ]; }
wait_for 5 at_end || fail "after the thumb was dragged to the end the first rows still show"
xdotool mousemove --sync $((list_x + list_w / 3)) $((list_y + list_h / 2)) click 4
up() { grab up && [ "$(shift_of up end)" = "$notch" ]; }
wait_for 5 up ||
    fail "after the drag to the end, a notch up did not move the rows shown by one notch"

look_at List7 20
press Command18 # "horizontal scroll bar"
wait_for 5 steady start || fail "List7 never came to rest"
arrow_y=$((list_y + list_h - 10))
xdotool mousemove --sync $((list_x + list_w - 26)) "$arrow_y" click 1
across() { steady right && [ "$(shift_of start right)" = -1 ]; }
wait_for 5 across || fail "List7's right arrow left its text where it was"
xdotool mousemove --sync $((list_x + 8)) "$arrow_y" click 1
left() { grab left && [ "$(shift_of start left)" = 0 ]; }
wait_for 5 left || fail "List7's left arrow did not show the start of its text again"

kill -0 "$app_pid" 2>/dev/null || fail "quorvane ended early"
echo "PASS: a wheel notch and a thumb drag on a full List2, and List7's arrows, show at once"
