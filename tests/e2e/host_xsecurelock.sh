#!/bin/bash
# A real screen locker hosts the show: XSecureLock, with the saver as its saver module
# (XSECURELOCK_SAVER names the program itself). The locker locks at once, its multiplexer starts
# the saver with -root and XSCREENSAVER_WINDOW set to a window that covers the screen, and the
# first picture covers the screen; when the locker ends, it ends its saver (SIGTERM) and the
# saver is gone. With two monitors the locker runs a saver on each, and both show the picture.
source "$(dirname "$0")/show_support/common.sh"
command -v xsecurelock >/dev/null || fail "xsecurelock is not installed (scripts/install-deps installs it)"
saver_folder_setup
# The locker takes the keyboard and the pointer itself: no window manager is needed, nor wanted.
take_display
settings_with 0 0 0 0 0 30

locker_log() { sed 's/^/  xsecurelock: /' "$WORK/xsecurelock.log" >&2; }
saver_pids() { pgrep -f "^$SAVER/tavrel" || true; }
saver_count() { [[ $(saver_pids | wc -l) -eq $1 ]]; }
saver_count_at_least() { [[ $(saver_pids | wc -l) -ge $1 ]]; }

# lock SCREENSHOT POINTS...: locks, waits for the first picture at every point, unlocks by ending
# the locker and sees every saver it started gone.
lock() {
  local shot=$1
  shift
  : >"$WORK/xsecurelock.log"
  XSECURELOCK_SAVER=$SAVER/tavrel xsecurelock >>"$WORK/xsecurelock.log" 2>&1 &
  LOCKER=$!
  PIDS+=("$LOCKER")
  eventually 20 saver_count_at_least 1 || {
    locker_log
    process_gone "$LOCKER" && fail "xsecurelock ended without starting the saver"
    fail "xsecurelock started no saver"
  }
  eventually 20 screen_shows_all "255,0,0" "$@" || {
    screenshot "${shot}_failed"
    locker_log
    fail "the first picture did not cover every screen under xsecurelock ($shot)"
  }
  screenshot "$shot"
  # Unlocking needs the user's password (PAM); ending the locker ends its saver modules the same
  # way. How long that takes is reported, never judged.
  local ending
  ending=$(now_ms)
  stop_process "$LOCKER"
  eventually 10 saver_count 0 || { locker_log; fail "a saver was still running after xsecurelock ended ($shot)"; }
  echo "$shot: the savers were gone $(($(now_ms) - ending)) ms after xsecurelock was told to end"
}
lock xsecurelock_show 0 0 640 360 1279 719 0 719 1279 0

# Two monitors side by side, 640x720 each: the picture is fitted to each, the middle rows of both
# halves show it from side to side.
xrandr --setmonitor left 640/169x720/190+0+0 screen >/dev/null
xrandr --setmonitor right 640/169x720/190+640+0 none >/dev/null
lock xsecurelock_two_monitors 3 360 320 360 636 360 643 360 960 360 1276 360
echo "PASS host_xsecurelock"
