#!/bin/sh
# The real window's icon under X11 (_NET_WM_ICON) holds an image of every size the package
# installs, whether the program runs from its build folder or as installed (with the icon
# theme holding the installed files).
#
# Usage: window_icon.sh PATH_TO_QUORVANE WINDOW_LAYOUT ICON_FOLDER [BUILD_FOLDER]
# ICON_FOLDER is the source's data/icons/hicolor, whose NxN folders are the sizes installed;
# with BUILD_FOLDER the program is installed from there and run as installed.
# Exits 77 (skipped) when Xvfb, xdotool or xprop is not installed.
set -eu

program=${1:?usage: window_icon.sh PATH_TO_QUORVANE WINDOW_LAYOUT ICON_FOLDER [BUILD_FOLDER]}
layout=${2:?usage: window_icon.sh PATH_TO_QUORVANE WINDOW_LAYOUT ICON_FOLDER [BUILD_FOLDER]}
icons=${3:?usage: window_icon.sh PATH_TO_QUORVANE WINDOW_LAYOUT ICON_FOLDER [BUILD_FOLDER]}
install_from=${4:-}
if ! command -v xprop >/dev/null 2>&1; then
    echo "SKIP: xprop is not installed"
    exit 77
fi
. "$(dirname "$0")/x11session.sh"

expected=$(ls "$icons" | sed -n 's/^\([0-9]*\)x\1$/\1/p' | sort -n | tr '\n' ' ')
[ -n "$expected" ] || fail "no icon sizes in $icons"
# xprop shows a long property only in part unless told how much to read.
shown=$(xprop -len 100000000 -id "$main" _NET_WM_ICON |
    sed -n 's/.*Icon (\([0-9]*\) x \1).*/\1/p' | sort -n | tr '\n' ' ')
[ "$shown" = "$expected" ] ||
    fail "the window's icon has the sizes '$shown', the package installs '$expected'"
echo "PASS: ${install_from:+installed }window icon of sizes $shown"
