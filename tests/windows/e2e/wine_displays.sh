#!/bin/bash
# The displays the Windows tests give the saver are what they claim, whatever the saver does: on
# the Xorg server of two monitors (1280x720 beside 1024x768) Wine shows a program those two
# monitors, the first the main one; with LogPixels 144 and 192 it shows a program that display
# scale, and the prefix has its own (96) again afterwards.
source "$(dirname "$0")/common.sh"
SAVER_MONITORS="1280x720 1024x768"
saver_setup
[[ -f $BIN/tavrel_test_monitors.exe ]] || fail "no test helper $BIN/tavrel_test_monitors.exe"
seen=$(wine_monitors)
[[ $seen == $'0 0 1280 720\n1280 0 1024 768\ndpi 96' ]] || fail "Wine shows a program on two monitors:"$'\n'"$seen"
for dpi in 144 192; do wine_log_pixels "$dpi"; done
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
wineserver -w
[[ $(wine_monitors | tail -n 1) == "dpi 96" ]] || fail "without LogPixels, Wine does not go back to 96 dpi"
echo "PASS windows wine_displays"
