#!/bin/bash
# The named mutex keeps a second copy from running: a second start, in any mode, ends at once
# without a window of its own while the show goes on; Esc (a key, with keys allowed) ends it.
source "$(dirname "$0")/common.sh"
saver_setup
settings_with 0 0 1 0 0
start_saver /s
wait_for_show
FIRST=$APP
for mode in /s /p; do
  start_saver $mode 0
  ends_within 20
done
APP=$FIRST
still_running || fail "the first show ended"
[[ $(xdotool search --onlyvisible --name '^(Screen Show|PreviewForm)$' | wc -l) -eq 1 ]] || fail "a second window appeared"
press Escape
ends_within 5
echo "PASS windows second_copy"
