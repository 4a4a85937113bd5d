#!/bin/sh
# Drives the real program on a virtual X display, as a person would: answers the greeting,
# clicks "add" and "Save everything you see.", checks the form-state file beside the program,
# then clicks "Clear All Lists", "Load previous saved saved" and saves again: the second file
# must equal the first. Usage: real_window.sh PATH-TO-quorvane. Exit 77 means skipped.
set -eu
program=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
    exit 1
}

# Polls a condition for up to 20 seconds.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -le 200 ] || fail "timed out waiting for: $2"
        sleep 0.1
    done
}

# The program's directory is where the form-state file goes: run a copy in a folder of ours.
mkdir -p "$work/app"
cp "$program" "$work/app/quorvane"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for '[ -s "$work/display" ]' "Xvfb to start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# Leaks are checked by the unit tests; the X libraries' own allocations at exit are not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
    "$work/app/quorvane" >"$work/app.log" 2>&1 &
app_pid=$!

# The greeting comes first, alone; the main window only once it is answered.
greeting=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1) ||
    fail "no greeting box"
if xdotool search --onlyvisible --name '^Quorvane - ' >/dev/null 2>&1; then
    fail "the main window is shown before the greeting is answered"
fi
xdotool windowfocus --sync "$greeting"
xdotool key Return
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane - ' | head -n 1) ||
    fail "no main window after the greeting"

# Control centres in pixels at 96 dpi: the design's twips divided by 15, frame plus control.
click() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    sleep 0.2
}
add_button="168 120"       # Command6 in Frame1
clear_all_button="56 350"  # Command17 in frame7
save_button="76 366"       # Command20 in frame7
load_button="80 382"       # Command21 in frame7

state="$work/app/frmmain.set"
inode() { stat -c %i "$state" 2>/dev/null || echo none; }

# shellcheck disable=SC2086
click $add_button
# shellcheck disable=SC2086
click $save_button
wait_for '[ -s "$state" ]' "frmmain.set after the save"
tr -d '\r' <"$state" >"$work/first.txt"
cp "$state" "$work/first.set"

# list1's record holds the ten start items and the added text; Text1 was emptied by the add.
awk 'found && /^EndList$/ { exit } found { print } /^list1$/ { found = 1 }' "$work/first.txt" \
    >"$work/list1.txt"
printf '\nStartList\n01\n02\n03\n04\n05\n06\n07\n08\n09\n10\nadd to list\n' >"$work/expected.txt"
cmp -s "$work/list1.txt" "$work/expected.txt" || fail "list1's record is not as expected"
grep -qx 'Text1' "$work/first.txt" || fail "no Text1 record"

before=$(inode)
# shellcheck disable=SC2086
click $clear_all_button
# shellcheck disable=SC2086
click $load_button
# shellcheck disable=SC2086
click $save_button
wait_for '[ "$(inode)" != "$before" ]' "the second save"
cmp -s "$state" "$work/first.set" || fail "the state after clear, load and save differs"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "PASS: real window: add, save, clear, load and save again"
