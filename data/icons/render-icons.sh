#!/bin/sh
# Renders the hicolor PNG sizes from the SVG. The PNGs are committed so that a build needs no
# SVG renderer; run this again after changing the SVG (needs rsvg-convert from librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" org.quorvane.Quorvane.svg \
        -o "hicolor/${size}x${size}/apps/org.quorvane.Quorvane.png"
done
