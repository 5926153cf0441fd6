#!/bin/bash
# A hosted show follows its host window's size: once the host has grown, the next picture is
# fitted to the new size and fills the middle row from side to side, where the picture fitted to
# the old size left black columns at both sides.
source "$(dirname "$0")/show_support/common.sh"
show_setup
# A new picture every second: the pictures alternate red and blue.
settings_with 0 0 0 0 0 1

host_shows_a_picture() { host_row_shows "255,0,0" "$@" || host_row_shows "0,0,255" "$@"; }

host_window_up 320 200
start_saver --window-id "$HOST_WIN"
eventually 20 host_shows_a_picture 320 200 || { screenshot hosted_resize_start; fail "the show did not fill its host"; }
for size in 480x300 640x400; do
  xdotool windowsize --sync "$HOST_WIN" "${size%x*}" "${size#*x}"
  eventually 20 host_shows_a_picture "${size%x*}" "${size#*x}" || {
    screenshot hosted_resize_failed
    fail "the show did not fill its host after it grew to $size"
  }
done
stop_with TERM
echo "PASS show_hosted_resize"
