#!/bin/bash
# The Windows saver under Wine on two monitors of different sizes (an Xorg server of the dummy
# driver, 1280x720 beside 1024x768, which Wine reads from RandR): from the first picture on, over
# two turns of each monitor, every monitor shows pictures, never the desktop, and in list order
# never the same picture as the other at once; one key ends the show on both, and nothing of it
# is left.
source "$(dirname "$0")/common.sh"
SAVER_MONITORS="1280x720 1024x768"
saver_setup
# Four pictures, so that two monitors in list order never need the same one.
convert -size 1280x720 xc:'#00ff00' "PNG24:$CYRILLIC/зелёный.png"
convert -size 1280x720 xc:'#ffff00' "PNG24:$CHINESE/黄色.png"
colours=("255,0,0" "0,255,0" "0,0,255" "255,255,0")
IMAGE_INTERVAL=4 settings_with 0 0 1 0 0
desktop_seen
start_saver /s
wait_for_show
# JPEG leaves the red a step or two off.
eventually 30 some_picture_shown 8 "${colours[@]}" || fail "no monitor shows a picture"
watch_monitors 10 8 "${colours[@]}" || fail "after the first picture, $MONITOR_REPORT"
press a
ends_within 20
[[ -z $(xdotool search --name '^Screen Show$' 2>/dev/null) ]] || fail "a show window is left on the X display"
! pgrep -f 'Holiday\.scr' >/dev/null || fail "a process of the saver is left: $(pgrep -af 'Holiday\.scr')"
eventually 10 desktop_back || fail "after the show ended, $MONITOR_REPORT"
echo "PASS windows show_monitors"
