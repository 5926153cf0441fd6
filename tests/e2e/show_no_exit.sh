#!/bin/bash
# With every exit switch off, no input ends the show; the test ends the process itself, which
# the show takes as a close request and ends cleanly.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 0 0 0
start_saver /s
wait_for_show
wait_for_first_picture
press a Escape Return
xdotool mousemove 100 100 mousemove 200 200 mousemove 300 300 mousemove 400 400 mousemove 500 500 \
  mousemove 600 600 mousemove 700 700 mousemove 800 500 click 1 click 3
keeps_running 1 || fail "an input ended the show although every exit switch is off"
kill -TERM "$APP"
saver_ends
echo "PASS show_no_exit"
