#!/bin/bash
# The Windows saver under Wine on two monitors of different sizes (an Xorg server of the dummy
# driver, 1280x720 beside 1024x768, which Wine reads from RandR): every monitor shows a picture,
# in list order each its own (the red one on the main monitor, the blue one beside it), one key
# ends the show on both, and nothing of it is left.
source "$(dirname "$0")/common.sh"
SAVER_MONITORS="1280x720 1024x768"
saver_setup
settings_with 0 0 1 0 0
desktop_seen
start_saver /s
wait_for_show
# JPEG leaves the red a step or two off.
eventually 40 pictures_on_every_monitor 8 "255,0,0" "0,0,255" || fail "not every monitor shows a picture: $MONITOR_REPORT"
pictures_differ || fail "in list order, $MONITOR_REPORT"
press a
ends_within 20
[[ -z $(xdotool search --name '^Screen Show$' 2>/dev/null) ]] || fail "a show window is left on the X display"
! pgrep -f 'Holiday\.scr' >/dev/null || fail "a process of the saver is left: $(pgrep -af 'Holiday\.scr')"
eventually 10 desktop_back || fail "after the show ended, $MONITOR_REPORT"
echo "PASS windows show_monitors"
