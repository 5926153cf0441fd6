#!/bin/bash
# While the show runs, the X screen saver and its power-saving timers keep counting: the
# XScreenSaver extension reports them enabled, and the idle time grows.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 0 0 0 30
# A timeout of its own, so "disabled" can only mean that someone suspended the screen saver.
xset s 600 600

start_saver /s
wait_for_show
wait_for_first_picture
read -r state idle < <("$TEST_HELPERS/screen_saver_state") || fail "the screen saver's state cannot be read"
[[ $state != disabled ]] || fail "the show suspended the X screen saver (state $state)"
idle_grew() {
  local now_state now_idle
  read -r now_state now_idle < <("$TEST_HELPERS/screen_saver_state")
  [[ $now_state != disabled && $now_idle -gt $idle ]]
}
eventually 10 idle_grew || fail "the X screen saver's idle time stood still during the show (at $idle ms)"
still_running || fail "the show ended"
echo "PASS show_leaves_power_alone"
