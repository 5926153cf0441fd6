#!/bin/bash
# Run modes: "/a 1234" hands over to the system's password change and ends without a window of its
# own; "/p xyz" (a handle that is not a number) opens the preview in its own window, which shows
# the first picture. "/p:1234" as one argument is the settings dialog: dialog_opens.sh.
source "$(dirname "$0")/common.sh"
saver_setup
settings_with 0 0 1 0 0
start_saver /a 1234
ends_within 20
[[ -z $(xdotool search --onlyvisible --name '^(Screen Show|PreviewForm|Lumavue Setting)$' 2>/dev/null) ]] || fail "a window appeared"
start_saver /p xyz
PREVIEW=$(wait_for_window '^PreviewForm$' 30) || fail "the preview window did not open within 30 s"
eval "$(xwininfo -id "$PREVIEW" | awk '/Absolute upper-left X:/ {print "X=" $4} /Absolute upper-left Y:/ {print "Y=" $4} /Width:/ {print "W=" $2} /Height:/ {print "H=" $2}')"
eventually 30 screen_is_near "255,0,0" $((X + W / 2)) $((Y + H / 2)) || fail "the preview did not show the first picture"
# Closed as a user would, through the window manager: the preview ends with its window.
xdotool windowactivate --sync "$PREVIEW" key alt+F4
ends_within 20
echo "PASS windows run_modes"
