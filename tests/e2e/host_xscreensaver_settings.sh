#!/bin/bash
# xscreensaver's own settings program with the saver selected: it reads the saver's config
# (packaging/xscreensaver/tavrel.xml, put where the package installs it), opens its window,
# starts the saver in its preview, and is still running afterwards. A config that is not
# well-formed XML made it end with a segmentation fault at this point, at every start.
source "$(dirname "$0")/show_support/common.sh"
command -v xscreensaver-settings >/dev/null || fail "xscreensaver is not installed (scripts/install-deps installs it)"
CONFIG_SOURCE=$(cd "$(dirname "$0")/../.." && pwd)/packaging/xscreensaver/tavrel.xml
CONFIG_DIR=/usr/share/xscreensaver/config
CONFIG=$CONFIG_DIR/tavrel.xml
USER_NAME=tavrel-e2e

# The settings program reads configs only from its own folder. The test puts ours there and
# puts back whatever was there before (an installed package's copy) when it ends.
KEPT_CONFIG=
restore_config() {
  if [[ -n $KEPT_CONFIG ]]; then
    mv -f "$KEPT_CONFIG" "$CONFIG"
  elif [[ -n ${PLACED_CONFIG:-} ]]; then
    rm -f "$CONFIG"
  fi
}
trap 'restore_config; cleanup' EXIT
if ! cmp -s "$CONFIG_SOURCE" "$CONFIG"; then
  [[ $(id -u) -eq 0 ]] || fail "$CONFIG is not this tree's config, and only root can put it there"
  if [[ -e $CONFIG ]]; then
    KEPT_CONFIG=$(mktemp "$CONFIG_DIR/.tavrel.xml.kept.XXXXXX")
    cp -p "$CONFIG" "$KEPT_CONFIG"
  fi
  PLACED_CONFIG=1
  install -m 644 "$CONFIG_SOURCE" "$CONFIG"
fi

source "$(dirname "$0")/shared/plain_user.sh"
plain_user "$USER_NAME"

show_setup
settings_with 0 0 0 0 0 30
chmod 755 "$WORK" "$SAVER"
HOME_DIR=$WORK/home USER_RUNTIME=$WORK/user-runtime
mkdir -p "$HOME_DIR" "$USER_RUNTIME"
chmod 700 "$USER_RUNTIME"
# The user's list names the saver as the package's command does, found on PATH, and selects it.
cat >"$HOME_DIR/.xscreensaver" <<CONFIG
mode:		one
selected:	0
lock:		False
splash:		False
programs:	"Tavrel" tavrel --root \\n
CONFIG
chown -R "$USER_NAME" "$HOME_DIR" "$USER_RUNTIME"
user_env=(env -i PATH="$SAVER:$PATH" HOME="$HOME_DIR" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$USER_RUNTIME"
  XDG_CONFIG_HOME="$HOME_DIR/.config" SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)

LOG=$WORK/settings.log
as_user "${user_env[@]}" xscreensaver-settings --debug >"$LOG" 2>&1 &
SETTINGS=$!
PIDS+=("$SETTINGS")
settings_log_fail() {
  screenshot xscreensaver_settings_failed
  sed 's/^/  xscreensaver-settings: /' "$LOG" >&2
  if process_gone "$SETTINGS"; then
    wait "$SETTINGS" 2>/dev/null && status=0 || status=$?
    fail "$1 (xscreensaver-settings ended with status $status)"
  fi
  fail "$1"
}
read_config() { grep -q "reading $CONFIG" "$LOG"; }
preview_forked() { grep -q 'forked [0-9]* (tavrel)' "$LOG"; }
saver_runs() { pgrep -u "$USER_NAME" -f "^tavrel --root|^$SAVER/tavrel" >/dev/null; }
ended_or() { process_gone "$SETTINGS" || "$@"; }

eventually 30 ended_or window_named '^XScreenSaver' >/dev/null || true
window_named '^XScreenSaver' >/dev/null || settings_log_fail "the settings program showed no window"
eventually 20 ended_or read_config || true
read_config || settings_log_fail "the settings program never read $CONFIG"
# Past the config it starts the selected saver in its preview: the point it crashed before.
eventually 20 ended_or preview_forked || true
preview_forked || settings_log_fail "the settings program never started the saver's preview"
eventually 20 ended_or saver_runs || true
saver_runs || settings_log_fail "the saver did not run in the settings program's preview"
process_gone "$SETTINGS" && settings_log_fail "the settings program ended with the saver selected"
window_named '^XScreenSaver' >/dev/null || settings_log_fail "the settings program's window went away"
screenshot xscreensaver_settings
echo "PASS host_xscreensaver_settings"
