#!/bin/bash
# The saver as a user gets it from the package: no settings file of its own, put in xscreensaver's
# list with the documented command (tavrel-make --xscreensaver, run by the user), shows the
# pictures of the user's pictures folder under the real daemon, and says once which folder.
source "$(dirname "$0")/show_support/common.sh"
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed (scripts/install-deps installs it)"
[[ -x $BIN/tavrel-make ]] || fail "no tavrel-make in $BIN"
source "$(dirname "$0")/shared/plain_user.sh"
plain_user tavrel-e2e

show_setup
# The program and the tool side by side, as the package installs them, and no settings file.
cp "$BIN/tavrel-make" "$SAVER/tavrel-make"
rm -f "$SAVER/tavrel.002"
chmod 755 "$WORK" "$SAVER"
HOME_DIR=$WORK/home USER_RUNTIME=$WORK/user-runtime
mkdir -p "$HOME_DIR/Pictures/2024" "$USER_RUNTIME"
mv "$SAVER/red.bmp" "$HOME_DIR/Pictures/2024/red.bmp"
chmod 700 "$USER_RUNTIME"
# The user's own list, with one saver selected before the saver is added: it becomes entry 1.
cat >"$HOME_DIR/.xscreensaver" <<CONFIG
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
grabDesktopImages:	False
mode:		one
selected:	1
programs:								\\
				maze --root				\\n
CONFIG
chown -R "$USER_NAME" "$HOME_DIR" "$USER_RUNTIME"
user_env=(env -i PATH="$PATH" HOME="$HOME_DIR" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$USER_RUNTIME"
  XDG_CONFIG_HOME="$HOME_DIR/.config" SDL_AUDIODRIVER=dummy)

as_user "${user_env[@]}" "$SAVER/tavrel-make" --xscreensaver >"$WORK/make.log" 2>&1 ||
  { cat "$WORK/make.log" >&2; fail "tavrel-make --xscreensaver failed"; }
grep -q "\"Tavrel\"  $SAVER/tavrel --root" "$HOME_DIR/.xscreensaver" ||
  { cat "$HOME_DIR/.xscreensaver" >&2; fail "the saver is not in the user's list"; }
grep -q "maze --root" "$HOME_DIR/.xscreensaver" || fail "the user's other saver left the list"

as_user "${user_env[@]}" xscreensaver -no-splash >"$WORK/xscreensaver.log" 2>&1 &
PIDS+=($!)
daemon_up() { as_user "${user_env[@]}" xscreensaver-command -time >/dev/null 2>&1; }
eventually 20 daemon_up || { sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2; fail "xscreensaver did not start"; }

saver_runs() { pgrep -u "$USER_NAME" -f "^$SAVER/tavrel --root" >/dev/null; }
as_user "${user_env[@]}" xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
eventually 20 saver_runs || { sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2; fail "xscreensaver started no saver"; }
eventually 20 screen_shows_all "255,0,0" 0 360 640 360 1279 360 || {
  screenshot xscreensaver_own_pictures_failed
  sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2
  fail "the picture of the user's pictures folder did not cover the screen"
}
screenshot xscreensaver_own_pictures
said() { grep -c "showing your pictures folder $HOME_DIR/Pictures/" "$WORK/xscreensaver.log" || true; }
[[ $(said) -eq 1 ]] || { sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" >&2; fail "the saver did not say once which folder it shows"; }

as_user "${user_env[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
echo "PASS host_xscreensaver_own_pictures"
