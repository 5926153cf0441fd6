#!/bin/bash
# Holiday.scr reads Holiday.002 beside itself, which lists two picture folders, one named in
# Cyrillic and one in Chinese; the show covers the screen with the first folder's picture (a JPEG
# through the system's picture reader), the second folder's (a PNG) follows, and a key ends the show.
source "$(dirname "$0")/common.sh"
saver_setup
IMAGE_INTERVAL=5 settings_with 0 0 1 0 0
start_saver /s
wait_for_show
read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[[ $width -eq 1280 && $height -eq 720 ]] || fail "the show window is ${width}x${height}, not the whole screen"
for point in "0 0" "640 360" "1279 719" "0 719" "1279 0"; do
  eventually 30 screen_is_near "255,0,0" $point || fail "the first picture did not reach ($point)"
done
eventually 30 screen_is_near "0,0,255" 640 360 || fail "the second folder's picture did not follow"
press a
ends_within 5
echo "PASS windows show_first_picture"
