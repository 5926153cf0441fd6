#!/bin/bash
# A second start while a show runs ends by itself and leaves the show alone; when the show ends,
# the window that was in front before it comes back to the front.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 1 0 0
coproc HOST { "$TEST_HELPERS/host_window" 200 100 2>>"$WORK/helpers.log"; }
PIDS+=("$HOST_PID")
read -r front <&"${HOST[0]}"
xdotool windowactivate --sync "$front"
[[ $(xdotool getactivewindow) == "$front" ]] || fail "the window manager did not activate the test window"

start_saver /s
first=$APP
wait_for_show
wait_for_first_picture
start_saver /s
saver_ends
APP=$first
still_running || fail "the second start disturbed the running show"

# Another window takes the focus while the show runs, so the window manager's own choice after
# the show would be that one, not the window that was in front at the start.
"$TEST_HELPERS/host_window" 100 80 --until-killed >"$WORK/other.id" 2>>"$WORK/helpers.log" &
PIDS+=($!)
eventually 20 test -s "$WORK/other.id" || fail "the second test window did not come up"
other=$(cat "$WORK/other.id")
xdotool windowactivate --sync "$other" 2>/dev/null || true

press a
saver_ends
in_front() { [[ $(xdotool getactivewindow 2>/dev/null) == "$front" ]]; }
eventually 20 in_front ||
  fail "the window in front before the show ($front) was not brought back; now $(xdotool getactivewindow)"
echo "PASS show_second_copy"
