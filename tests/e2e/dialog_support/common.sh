# Shared steps of the settings dialog's end-to-end tests; sourced, never run on its own.
#
# A test sources this file with the build's bin folder as $1, then:
#   dialog_setup                 a private X display with a window manager, a saver folder
#                                ($SAVER/tavrel) with its settings file $SAVER/tavrel.002 and an
#                                install folder ($INSTALL) that the registry stand-in names
#   start_dialog [args...]       runs the saver (default /c) and waits for the dialog; $APP is
#                                its pid, $WIN its window
#   click_form X Y               a click at (X, Y) of the dialog's client area; returns once the
#                                dialog has handled it
#   type_into X Y TEXT           replaces the text of the spin box at (X, Y), then Tab
#   handled                      waits until the dialog has handled every input sent so far
#   wait_for_exit                waits for the saver to end; fails when it does not
# Everything is removed and every process started here is ended when the test exits.
set -euo pipefail

BIN=${1:?usage: $0 <build bin folder>}
TAVREL=$BIN/tavrel
ARTIFACTS=${TAVREL_E2E_ARTIFACTS:-$BIN/../e2e-artifacts}

# Places on the form, in pixels of its client area (the form's layout is fixed).
TAB_OPTIONS=(57 94);  TAB_EXIT=(138 94);  TAB_README=(221 94)
INTERVAL_SPIN=(190 172)
SPEED_SPIN=(190 198)
MOUSE_MOVE_CHECK=(90 143);  MOUSE_PRESS_CHECK=(90 163);  KEYBOARD_CHECK=(90 183)
SHOW_CURSOR_CHECK=(90 220); ESC_KEY_CHECK=(90 243)
OK_BUTTON=(293 309);  CANCEL_BUTTON=(377 309)
WEBSITE_LABEL=(400 58);  AUTHOR_LABEL=(400 43);  MAKER_LINK=(150 306)

fail() {
  failure_message "$@" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../shared/display.sh"


dialog_setup() {
  [[ -x $TAVREL ]] || fail "no program at $TAVREL"
  [[ -x $TEST_HELPERS/window_ping ]] || fail "the test helpers are not built in $TEST_HELPERS"
  WORK=$(mktemp -d /tmp/tavrel-dialog-e2e.XXXXXX)
  SAVER=$WORK/saver
  INSTALL=$WORK/install
  mkdir -p "$SAVER" "$INSTALL" "$WORK/config/tavrel" "$WORK/runtime" "$WORK/data"
  chmod 700 "$WORK/runtime"
  cp "$TAVREL" "$SAVER/tavrel"
  printf '[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\tavrel]\n@=%s\n' "$INSTALL" >"$WORK/config/tavrel/registry.ini"
  export XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime XDG_DATA_HOME=$WORK/data
  export NO_AT_BRIDGE=1 GTK_THEME=Adwaita GSETTINGS_BACKEND=memory
  unset DBUS_SESSION_BUS_ADDRESS

  start_display
}

# Writes the settings file from standard input, turning line ends into CRLF as the builder does.
write_settings() { sed 's/$/\r/' >"$SAVER/tavrel.002"; }

start_dialog() {
  local args=("$@")
  [[ ${#args[@]} -gt 0 ]] || args=(/c)
  (cd "$SAVER" && exec ./tavrel "${args[@]}") >"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
  WIN=""
  eventually 30 dialog_up_or_saver_ended || true
  if [[ -z $WIN ]]; then
    process_gone "$APP" && fail "the saver ended without a dialog: $(cat "$WORK/saver.log")"
    fail "no dialog within 30 s"
  fi
  xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
  # The outline of the title band is on every form: once it shows, the first frame is drawn.
  eventually 20 title_band_drawn || fail "the dialog was not drawn within 20 s"
}

dialog_up_or_saver_ended() {
  WIN=$(window_named '^Lumavue Setting$') && return 0
  WIN=""
  process_gone "$APP"
}

title_band_drawn() {
  import -window "$WIN" "$WORK/.frame.png" 2>/dev/null && [[ $(pixel_of "$WORK/.frame.png" 22 45) == "64,128,128" ]]
}


# GTK reads the next X event only once it has dispatched the one before, so when the dialog
# answers a ping sent after the input, its handlers have run (a tab's page is switched, a box
# toggled) and the next click lands on what the screen now shows. A dialog that closed on the
# input has handled it too.
handled() {
  local status=0
  input_taken "$WIN" || status=$?
  [[ $status -eq 0 || $status -eq 3 ]] || fail "the dialog did not handle its input"
}

click_form() {
  xdotool mousemove --window "$WIN" "$1" "$2" click 1
  handled
}

# Replaces the text of a spin box and moves the focus on, as a user would.
type_into() {
  click_form "$1" "$2"
  # Keys go to the focused window: synthetic events sent to a window are ignored by GTK.
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
  xdotool key Tab
  handled
}

wait_for_exit() {
  process_ends_within 30 "$APP" || fail "the saver is still running 30 s after the dialog should have closed"
  [[ $ENDED_STATUS -eq 0 ]] || fail "the saver ended with status $ENDED_STATUS"
}

# Saves a picture of the dialog's client area as $ARTIFACTS/$1.png and as $WORK/$1.png.
screenshot() {
  mkdir -p "$ARTIFACTS"
  import -window "$WIN" "$WORK/$1.png"
  cp "$WORK/$1.png" "$ARTIFACTS/$1.png"
}

# The colour of one pixel of a picture as "r,g,b".
pixel_of() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
