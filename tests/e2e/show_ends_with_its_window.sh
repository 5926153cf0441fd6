#!/bin/bash
# The full-screen show ends on SIGTERM and SIGINT (the default action: at once), when another
# client destroys its window (status 0), and when the connection to the X server is lost (one
# line on standard error, status 1); every way leaves the single-instance lock free.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 0 0 0 30

for signal in TERM INT; do
  start_saver /s
  wait_for_show
  wait_for_first_picture
  stop_with "$signal"
  echo "full-screen show: ended ${STOP_MS} ms after SIG$signal"
  lock_is_free || fail "the lock is still held after SIG$signal"
done

start_saver /s
wait_for_show
wait_for_first_picture
"$TEST_HELPERS/destroy_window" "$WIN" || fail "the show window could not be destroyed"
saver_ends
lock_is_free || fail "the lock is still held after the show window went away"

start_saver /s
wait_for_show
wait_for_first_picture
kill "$XVFB"  # the X server
process_ends_within 30 "$APP" || fail "the show kept running without its X server"
[[ $ENDED_STATUS -eq 1 ]] || fail "the show ended with status $ENDED_STATUS without its X server, not 1"
grep -q "connection to the X server was lost" "$WORK/saver.log" || fail "no word about the lost connection"
lock_is_free || fail "the lock is still held after the X server went away"
echo "PASS show_ends_with_its_window"
