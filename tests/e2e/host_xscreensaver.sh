#!/bin/bash
# A real screen-saver daemon hosts the show: xscreensaver, run as a plain user (it launches no
# saver as root), with a configuration that selects the saver by its full path. Activated, the
# daemon starts the saver with --root and XSCREENSAVER_WINDOW, and the first picture covers the
# screen; deactivated, the daemon ends the saver (SIGTERM) and it is gone.
source "$(dirname "$0")/show_support/common.sh"
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed (scripts/install-deps installs it)"
source "$(dirname "$0")/shared/plain_user.sh"
plain_user tavrel-e2e

show_setup
settings_with 0 0 0 0 0 30
# The user reads the saver's folder and owns its home and runtime folders.
chmod 755 "$WORK"
HOME_DIR=$WORK/home USER_RUNTIME=$WORK/user-runtime
mkdir -p "$HOME_DIR" "$USER_RUNTIME"
chmod 700 "$USER_RUNTIME"
cat >"$HOME_DIR/.xscreensaver" <<CONFIG
timeout:	0:30:00
cycle:		0:00:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
grabDesktopImages:	False
mode:		one
selected:	0
programs:	"Tavrel" $SAVER/tavrel --root \\n
CONFIG
chown -R "$USER_NAME" "$HOME_DIR" "$USER_RUNTIME"
user_env=(env -i PATH="$PATH" HOME="$HOME_DIR" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$USER_RUNTIME"
  XDG_CONFIG_HOME="$HOME_DIR/.config" SDL_AUDIODRIVER=dummy)

as_user "${user_env[@]}" xscreensaver -no-splash >"$WORK/xscreensaver.log" 2>&1 &
PIDS+=($!)
daemon_up() { as_user "${user_env[@]}" xscreensaver-command -time >/dev/null 2>&1; }
eventually 20 daemon_up || { sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2; fail "xscreensaver did not start"; }

saver_pids() { pgrep -u "$USER_NAME" -f "^$SAVER/tavrel" || true; }
saver_runs() { [[ -n $(saver_pids) ]]; }
saver_gone() { [[ -z $(saver_pids) ]]; }

as_user "${user_env[@]}" xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
eventually 20 saver_runs || { sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2; fail "xscreensaver started no saver"; }
eventually 20 screen_shows_all "255,0,0" 0 360 640 360 1279 360 || {
  screenshot xscreensaver_failed
  sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2
  fail "the first picture did not cover the screen under xscreensaver"
}
screenshot xscreensaver_show

as_user "${user_env[@]}" xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
eventually 10 saver_gone || fail "the saver was still running after xscreensaver deactivated"
as_user "${user_env[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
echo "PASS host_xscreensaver"
