#!/bin/sh
# Reads the real program's accessibility tree over AT-SPI, as a screen reader would, on a
# virtual X display with a session bus of its own (see accessibility_tree.py).
#
# Usage: accessibility_tree.sh PATH_TO_QUORVANE WINDOW_LAYOUT
# Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session, the AT-SPI bus or Debian's python3
# with pyatspi is not installed.
set -eu
program=${1:?usage: accessibility_tree.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
layout=${2:?usage: accessibility_tree.sh PATH_TO_QUORVANE WINDOW_LAYOUT}
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
# Debian's python3 holds pyatspi; another python3 first on PATH may not.
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed"
    exit 77
fi
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessibility_tree.py" "$program" "$layout"
