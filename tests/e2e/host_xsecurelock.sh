#!/bin/bash
# A real screen locker hosts the show: XSecureLock, with the saver as its saver module
# (XSECURELOCK_SAVER names the program itself). The locker locks at once, its multiplexer starts
# the saver with -root and XSCREENSAVER_WINDOW set to a window that covers the screen, and the
# first picture covers the screen; when the locker ends, it ends its saver (SIGTERM) and the
# saver is gone.
source "$(dirname "$0")/show_support/common.sh"
command -v xsecurelock >/dev/null || fail "xsecurelock is not installed (scripts/install-deps installs it)"
saver_folder_setup
# The locker takes the keyboard and the pointer itself: no window manager is needed, nor wanted.
take_display
settings_with 0 0 0 0 0 30

XSECURELOCK_SAVER=$SAVER/tavrel xsecurelock >>"$WORK/xsecurelock.log" 2>&1 &
LOCKER=$!
PIDS+=("$LOCKER")
locker_log() { sed 's/^/  xsecurelock: /' "$WORK/xsecurelock.log" >&2; }

saver_pids() { pgrep -f "^$SAVER/tavrel" || true; }
saver_runs() { [[ -n $(saver_pids) ]]; }
saver_gone() { [[ -z $(saver_pids) ]]; }

eventually 20 saver_runs || {
  locker_log
  process_gone "$LOCKER" && fail "xsecurelock ended without starting the saver"
  fail "xsecurelock started no saver"
}
eventually 20 screen_shows_all "255,0,0" 0 0 640 360 1279 719 0 719 1279 0 || {
  screenshot xsecurelock_failed
  locker_log
  fail "the first picture did not cover the screen under xsecurelock"
}
screenshot xsecurelock_show

# Unlocking needs the user's password (PAM); ending the locker ends its saver module the same way.
# How long that takes is reported, never judged.
ending=$(now_ms)
stop_process "$LOCKER"
eventually 10 saver_gone || { locker_log; fail "the saver was still running after xsecurelock ended"; }
echo "the saver was gone $(($(now_ms) - ending)) ms after xsecurelock was told to end"
echo "PASS host_xsecurelock"
