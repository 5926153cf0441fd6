#!/bin/bash
# With Esc-only exit, other keys, clicks and mouse moves are ignored, whatever the other exit
# switches say; Esc ends the show.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 1 1 1 0 1
start_saver /s
wait_for_show
wait_for_first_picture
press a Return space F1
xdotool mousemove 100 100 mousemove 200 200 mousemove 300 300 mousemove 400 400 mousemove 500 500 \
  mousemove 600 600 mousemove 700 700 mousemove 800 500 click 1 click 3
keeps_running 1 || fail "an input other than Esc ended the show"
press Escape
saver_ends
echo "PASS show_esc_only"
