#!/bin/bash
# The full-screen show covers the screen; after the first transition the first picture's pixels
# are on the screen, the second follows after the interval, and a key ends the show.
source "$(dirname "$0")/show_support/common.sh"
show_setup
# Each picture stays ten seconds: a screenshot on a busy machine takes seconds, and the check
# must catch each picture while it covers the screen.
settings_with 0 0 1 0 0 10
start_saver /s
wait_for_show
read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[[ $width -eq 1280 && $height -eq 720 ]] || fail "the show window is ${width}x${height}, not the whole screen"
wait_for_first_picture
screenshot show_first_picture
eventually 60 screen_shows_all "0,0,255" 0 0 640 360 1279 719 || fail "the second picture did not follow"
press a
saver_ends
echo "PASS show_first_picture"
