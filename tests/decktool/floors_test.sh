#!/usr/bin/env bash
# The floors the build keeps apart: sorabi-deck (and the model under it) needs Qt Core only, never
# the toolkit's GUI or widgets.
# Usage: floors_test.sh <sorabi-deck executable>
set -euo pipefail
needed=$(readelf -d "$1" | awk '/NEEDED/ { print $NF }' | tr -d '[]')
echo "$needed" | grep -q '^libQt6Core' || { echo "FAIL: no Qt Core among: $needed" >&2; exit 1; }
if echo "$needed" | grep -E '^libQt6(Gui|Widgets|OpenGL|Charts)'; then
    echo "FAIL: sorabi-deck needs more than Qt Core" >&2
    exit 1
fi
echo "PASS: sorabi-deck needs Qt Core only"
