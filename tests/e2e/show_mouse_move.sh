#!/bin/bash
# With mouse-move exit on, six moves within one two-second period are tolerated, every period
# anew, and the seventh move of a period ends the show.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 1 0 0 0 0
start_saver /s
wait_for_show
wait_for_first_picture

# Six moves in one burst (microseconds apart, inside one period), then a pause longer than the
# period, three times over: the budget is renewed each time. The pauses are the time under test,
# not a wait for anything: the budget is renewed by a timer every two seconds, so any pause of
# three seconds holds a renewal even when a busy machine runs that timer late.
six_moves="mousemove 10 10 mousemove 20 20 mousemove 30 30 mousemove 40 40 mousemove 50 50 mousemove 60 60"
for round in 1 2 3; do
  sleep 3
  # shellcheck disable=SC2086
  xdotool $six_moves
  keeps_running 0.5 || fail "six moves ended the show (round $round)"
done
sleep 3
# shellcheck disable=SC2086
xdotool $six_moves mousemove 70 70
saver_ends
echo "PASS show_mouse_move"
