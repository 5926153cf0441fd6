#!/bin/bash
# A second start while a show runs ends at once and leaves the show alone; when the show ends,
# the window that was in front before it comes back to the front.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 1 0 0
coproc HOST { "$WORK/host_window" 200 100; }
PIDS+=("$HOST_PID")
read -r front <&"${HOST[0]}"
xdotool windowactivate --sync "$front"
[[ $(xdotool getactivewindow) == "$front" ]] || fail "the window manager did not activate the test window"

start_saver /s
first=$APP
wait_for_show
wait_for_first_picture
start_saver /s
ends_within 1
APP=$first
still_running || fail "the second start disturbed the running show"

press a
ends_within 1
eventually 3 test "$(xdotool getactivewindow)" == "$front" ||
  fail "the window in front before the show ($front) was not brought back; now $(xdotool getactivewindow)"
echo "PASS show_second_copy"
