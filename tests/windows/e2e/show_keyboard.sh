#!/bin/bash
# The show takes the keyboard on its own: under a window manager the show window becomes the
# active one without anything focusing it, and a key sent to whatever has the focus ends the show,
# with "KeyboardPress" alone and with "OnlyEscKeyExit" (Esc). It stays off the task bar all the same
# (the window manager is told to skip it there).
source "$(dirname "$0")/common.sh"
saver_setup
show_is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$WIN" ]]; }
for exits in "0 0 1 0 0 a" "0 0 0 0 1 Escape"; do
  read -r move press keyboard cursor esc key <<<"$exits"
  settings_with "$move" "$press" "$keyboard" "$cursor" "$esc"
  start_saver /s
  wait_for_show
  eventually 30 show_is_active || fail "the show did not take the keyboard focus ($exits)"
  xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the show is on the task bar: $(xprop -id "$WIN" _NET_WM_STATE)"
  # Sent to the window in focus, whichever that is: nothing is focused here.
  xdotool key "$key"
  ends_within 20
done
echo "PASS windows show_keyboard"
