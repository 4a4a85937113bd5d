#!/bin/sh
# Saves of the real program in company, on a virtual X display: two windows of the program
# save one large list file with a second hard link (so both write in place) at the same moment;
# a second start of the program while a save writes in place; a user's files that look like a
# save's temporary files beside the saved ones; a file of mode 6755. Each save must leave the
# file whole (the one or the other window's list, byte for byte), the user's files and the
# mode as they were, and no journal behind.
#
# Usage: save_company.sh PATH_TO_QUORVANE WINDOW_LAYOUT (see x11session.sh)
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -eu

program=${1:?usage: save_company.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
layout=${2:?usage: save_company.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
. "$(dirname "$0")/x11session.sh"

first=$main
first_pid=$app_pid
others=""
journals="$XDG_STATE_HOME/Quorvane"
stop_others() {
    for pid in $others; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    cleanup
}
trap stop_others EXIT

# Another window of the program, from the same folder, its greeting answered, moved beside the
# first: without a window manager it opens on top of it, and would take the first one's clicks.
another() { # log x
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$executable" >"$work/$1" 2>&1 &
    other_pid=$!
    others="$others $other_pid"
    answer_box "second window's greeting"
    other=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$other_pid" --name '^Quorvane - ' |
        head -n 1)
    [ -n "$other" ] || fail "the second window did not appear"
    xdotool windowmove --sync "$other" "$2" 0
}

# A click reaches a window only while it has the input focus, which nothing gives it here.
click() { # control
    xdotool windowfocus --sync "$main"
    press "$1"
}

# Types a path into "file path to save/load" of a window, then presses a button beside it.
with_path() { # window path button
    main=$1
    press Text2
    xdotool windowfocus --sync "$main" key ctrl+a type --delay 5 "$2"
    press "$3"
}

# A list of 32,767 items of 4,000 characters (131 MB), one letter throughout.
big_list() { # letter file
    awk -v c="$1" 'BEGIN { s = sprintf("%4000s", ""); gsub(/ /, c, s);
        for (i = 0; i < 32767; i++) printf "%s\r\n", s }' >"$2"
}
big_list a "$work/a.lst"
big_list b "$work/b.lst"

# A window's List2 holds the whole file once a save of it gives the file back.
load_whole() { # window file
    main=$1
    press Command8                # "Clear": its start items go
    with_path "$1" "$2" Command10 # "load with custom path"
    for try in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        sleep 1
        with_path "$1" "$work/probe.lst" Command9 # "save with custom path"
        wait_for 10 test -s "$work/probe.lst" || true
        if cmp -s "$work/probe.lst" "$2"; then
            rm -f "$work/probe.lst"
            return 0
        fi
        rm -f "$work/probe.lst"
    done
    fail "the list of $2 was not loaded whole"
}

another second.log $((WIDTH + 5))
second=$other
load_whole "$first" "$work/a.lst"
load_whole "$second" "$work/b.lst"

target="$work/shared.lst"
printf 'old\r\n' >"$target"
ln "$target" "$work/second link"
printf 'mine\n' >"$work/.shared.lst.backup"
printf 'mine\n' >"$work/.shared.lst.notes1"
printf 'mine\n' >"$work/.frmmain.set.notes1"
whole() { cmp -s "$target" "$work/a.lst" || cmp -s "$target" "$work/b.lst"; }
# The state folder also holds each window's recovery copy and its lock; journals are the rest.
journal_files() { ls -A "$journals" 2>/dev/null | grep -v -E '^session-.*\.(recovery|lock)$'; }
settled() { whole && [ -z "$(journal_files)" ]; }

# Both windows save at once: the typed paths first, then the two clicks back to back.
main=$first
press Text2
xdotool windowfocus --sync "$first" key ctrl+a type --delay 5 "$target"
main=$second
press Text2
xdotool windowfocus --sync "$second" key ctrl+a type --delay 5 "$target"
main=$first
click Command9
main=$second
click Command9
wait_for 30 settled || fail "two saves at once left neither list whole ($(stat -c %s "$target") bytes)"
sleep 3 # the one that waited has saved by now
wait_for 30 settled || fail "two saves at once left neither list whole ($(stat -c %s "$target") bytes)"
cmp -s "$target" "$work/second link" || fail "the second hard link differs"
cmp -s "$target" "$work/b.lst" && last=b || last=a

# A second start while the first window saves in place: it leaves the save alone.
[ "$last" = a ] && other_list=b || other_list=a
[ "$other_list" = a ] && saver=$first || saver=$second
with_path "$saver" "$target" Command9
journal_kept() { [ -n "$(journal_files)" ]; }
wait_for 10 journal_kept || fail "the save in place kept no journal"
another third.log 0
xdotool windowmove --sync "$other" 0 $((HEIGHT + 5))
third_pid=$other_pid
saved() { cmp -s "$target" "$work/$other_list.lst" && settled; }
wait_for 30 saved || fail "the save during a second start did not end with its list whole:" \
    "$(cmp "$target" "$work/$other_list.lst" 2>&1) (journals: $(journal_files))"
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null)" ] ||
    fail "the second start reported a file it put back"

# A file of mode 6755 keeps it through a save by rename.
printf 'old\r\n' >"$work/tool.lst"
chmod 6755 "$work/tool.lst"
with_path "$first" "$work/tool.lst" Command9
wait_for 20 cmp -s "$work/tool.lst" "$work/a.lst" || fail "no save of tool.lst"
[ "$(stat -c %a "$work/tool.lst")" = 6755 ] ||
    fail "tool.lst has mode $(stat -c %a "$work/tool.lst") after a save, not 6755"

for mine in .shared.lst.backup .shared.lst.notes1 .frmmain.set.notes1; do
    [ "$(cat "$work/$mine")" = mine ] || fail "a save removed or changed $mine"
done
kill -0 "$first_pid" 2>/dev/null || fail "the first window ended early"
kill -0 "$third_pid" 2>/dev/null || fail "the second start ended early"
echo "PASS: two windows saving one hard-linked file, a second start during a save, the user's" \
    "own files and a 6755 file (window $WIDTH x $HEIGHT on $DISPLAY)"
