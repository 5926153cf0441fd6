#!/bin/bash
# The cursor is hidden over the show, and with ShowCursor on it stays visible; then the mouse is
# ignored and any key ends the show (even with keyboard exit off).
source "$(dirname "$0")/show_support/common.sh"
show_setup
cursor_is() { [[ $("$TEST_HELPERS/cursor_state") == "$1" ]]; }

settings_with 1 1 1 0 0
start_saver /s
wait_for_show
wait_for_first_picture
eventually 20 cursor_is hidden || fail "the cursor is visible over the show"
press Escape
saver_ends
cursor_is visible || fail "the cursor did not come back after the show"

settings_with 1 1 0 1 0
start_saver /s
wait_for_show
wait_for_first_picture
cursor_is visible || fail "ShowCursor on, but the cursor is hidden"
xdotool mousemove 100 100 mousemove 200 200 mousemove 300 300 mousemove 400 400 mousemove 500 500 \
  mousemove 600 600 mousemove 700 700 mousemove 800 500 click 1 click 3
keeps_running 1 || fail "with ShowCursor on, the mouse ended the show"
cursor_is visible || fail "ShowCursor on, but the cursor went away"
press b
saver_ends
echo "PASS show_cursor"
