#!/bin/sh
# The real program on a virtual X display as a desktop and a keyboard user meet it: the main
# window carries an icon and the window class that the desktop entry names, and the keys work:
# typing goes to Text1 at once and Enter adds it, Enter on the focused "add" button presses it,
# Enter in Text4 runs "add both" and Enter in Text5 runs "select". A save then shows the lists.
#
# Usage: desktop_window.sh PATH_TO_QUORVANE PATH_TO_DESKTOP_ENTRY WINDOW_LAYOUT (see x11session.sh)
# Exits 77 (skipped) when Xvfb, xdotool or xprop is not installed.
set -eu

program=${1:?usage: desktop_window.sh PATH_TO_QUORVANE PATH_TO_DESKTOP_ENTRY}
entry=${2:?usage: desktop_window.sh PATH_TO_QUORVANE PATH_TO_DESKTOP_ENTRY WINDOW_LAYOUT}
layout=${3:?usage: desktop_window.sh PATH_TO_QUORVANE PATH_TO_DESKTOP_ENTRY WINDOW_LAYOUT}
if ! command -v xprop >/dev/null 2>&1; then
    echo "SKIP: xprop is not installed"
    exit 77
fi
. "$(dirname "$0")/x11session.sh"

# WM_CLASS(STRING) = "quorvane", "Quorvane": the instance, then the class a task bar matches.
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$startup_class" ] || fail "the desktop entry names no StartupWMClass"
[ "$wm_class" = "$startup_class" ] ||
    fail "the window's class is '$wm_class', the desktop entry's StartupWMClass '$startup_class'"
icons=$(xprop -len 100000000 -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ -n "$icons" ] || fail "the main window has no _NET_WM_ICON"

type_keys() { xdotool type --delay 20 "$1"; }
click_at() { # text box
    press "$1"
}

xdotool windowfocus --sync "$main"
# Text1 shows "add to list" with the cursor at its start.
type_keys "k"
xdotool key Return
type_keys "second"
xdotool key Tab Return
click_at Text4
type_keys "right"
xdotool key Return
click_at Text5
xdotool key ctrl+a
type_keys "DROP 3"
xdotool key KP_Enter
save_as keys

list() { items_of "$work/keys.set" "$1" | tr '\n' '|'; }
[ "$(list list1)" = "01|02|03|04|05|06|07|08|09|10|kadd to list|second|" ] ||
    fail "list1 after typing and Enter: $(list list1)"
[ "$(list List3)" = "zr|zr2||" ] || fail "List3 after Enter in Text4: $(list List3)"
[ "$(list List4)" = "pw|pw2|right|" ] || fail "List4 after Enter in Text4: $(list List4)"
[ "$(list List6)" = "drag n droped|drag n drop 3|" ] ||
    fail "List6 after Enter in Text5: $(list List6)"

kill -0 "$app_pid" 2>/dev/null || fail "quorvane ended early"
echo "PASS: class $wm_class, icons $icons; Enter in Text1, on \"add\", in Text4 and Text5"
