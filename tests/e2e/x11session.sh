# Sourced by the checks that drive the real program on a virtual X display (Xvfb) with xdotool.
# Sets up a temporary folder $work with a copy of the program (so that frmmain.set lies there),
# starts Xvfb and the program, answers the greeting and finds the main window ($main, of
# $WIDTH x $HEIGHT pixels). Everything ends and is removed on exit.
#
# Before sourcing: program=PATH_TO_QUORVANE and layout=WINDOW_LAYOUT, the file the build writes
# from the window's table (one line per control: "name kind left top width height" in twips
# from the window's corner). Exits 77 (skipped) when Xvfb or xdotool is missing.

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

[ -s "$layout" ] || { echo "FAIL: no window layout at $layout" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
# A kill -9 (CTest's at a time-out) runs no trap: a watcher outside this script's process tree,
# which such a kill takes with it, removes the folder once the script is gone.
(setsid sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; rm -rf "$2"' watcher "$$" \
    "$work" </dev/null >/dev/null 2>&1 &)

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.log" ]; then
        sed 's/^/  quorvane: /' "$work/app.log" >&2
    fi
    exit 1
}

# Runs the command given after the limit every 50 ms until it succeeds, for at most limit s.
# Its count has a name of its own: sh has no local variables, and a caller's loop may count too.
wait_for() {
    wait_for_left=$(($1 * 20))
    shift
    until "$@"; do
        wait_for_left=$((wait_for_left - 1))
        [ "$wait_for_left" -gt 0 ] || return 1
        sleep 0.05
    done
}

# The program keeps frmmain.set in its own folder: run a copy in the temporary folder. With
# install_from=BUILD_FOLDER set, the program runs as installed from there into $work/prefix
# instead, finding its installed files through XDG_DATA_DIRS as on a desktop.
if [ -n "${install_from:-}" ]; then
    cmake --install "$install_from" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
        fail "could not install: $(cat "$work/install.log")"
    executable="$work/prefix/bin/quorvane"
    XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share"
    export XDG_DATA_DIRS
else
    cp "$program" "$work/quorvane"
    executable="$work/quorvane"
fi
state="$work/frmmain.set"

# Xvfb picks a free display by itself and writes its number to descriptor 3 once it is ready.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY

# Its own settings, data, state and runtime folders, so that a user's Qt or desktop settings
# change nothing and nothing it keeps is the user's; the state folder (rollback journals,
# recovery copies) is exported for every instance a check starts.
mkdir -m 700 "$work/runtime"
XDG_STATE_HOME="$work/state"
export XDG_STATE_HOME
start_program() {
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=xcb \
        LC_ALL=C.UTF-8 "$executable" >>"$work/app.log" 2>&1 &
    app_pid=$!
}

# A message box is titled with the program's name alone; the greeting comes first, and the
# window shows once it is closed. There is no window manager: focus the box by hand, and press
# Enter (its default button) again only while that box is still there, so that no Enter can
# reach the window or the box after it.
next_box() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1
}
answer_box() { # what
    box=$(next_box)
    [ -n "$box" ] || fail "no $1 box appeared"
    for attempt in 1 2 3 4 5; do
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key Return 2>/dev/null || true
        if wait_for 4 box_gone "$box"; then
            return 0
        fi
        [ "$attempt" -lt 5 ] || fail "the $1 box did not close"
    done
}
box_gone() { ! xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | grep -qx "$1"; }
find_main() {
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane - ' 2>/dev/null |
        head -n 1)
    [ -n "$main" ] || fail "the main window did not appear"
}
start_program
answer_box greeting
find_main

# The layout is in twips; the window rounds every position and size to whole pixels of its
# screen on its own, so do the same with the scale that its client width shows.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -gt 0 ] || fail "the main window has no width"
client_width=$(awk '$1 == "client" { print $5 }' "$layout")
px() { echo $((($1 * WIDTH * 2 + client_width) / (client_width * 2))); }

# Clicks the named control at its centre, then moves the pointer off every control, so that no
# tooltip covers the next one.
press() { # control
    set -- $(awk -v name="$1" '$1 == name { print $3, $4, $5, $6 }' "$layout")
    [ $# -eq 4 ] || fail "no control of that name in $layout"
    x=$(($(px "$1") + $(px "$3") / 2))
    y=$(($(px "$2") + $(px "$4") / 2))
    xdotool mousemove --window "$main" --sync "$x" "$y" click 1 \
        mousemove --window "$main" --sync 1 1
}
press_add() { press Command6; }       # "add"
press_clear_all() { press Command17; } # "Clear All Lists"
press_save() { press Command20; }      # "Save everything you see."
press_load() { press Command21; }      # "Load previous saved saved"

# A save replaces the file by renaming a new one over it, so a finished save shows as a file
# with another inode than before.
inode() { if [ -f "$state" ]; then stat -c %i "$state"; else echo none; fi; }
saved_since() { [ -f "$state" ] && [ "$(inode)" != "$1" ]; }
save_as() { # copy name
    before=$(inode)
    press_save
    wait_for 20 saved_since "$before" || fail "no frmmain.set written for the $1 save"
    cp "$state" "$work/$1.set"
}

# The items of a list's record: the lines between StartList and EndList after its name line.
items_of() { # file list-name
    tr -d '\r' <"$1" | awk -v name="$2" '
        previous == "ListBox" && $0 == name { record = 1 }
        record && $0 == "EndList" { exit }
        record && started { print }
        record && $0 == "StartList" { started = 1 }
        { previous = $0 }'
}
