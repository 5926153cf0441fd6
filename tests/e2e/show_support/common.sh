# Shared steps of the show's and the preview's end-to-end tests; sourced, never run on its own.
#
# A test sources this file with the build's bin folder as $1, then:
#   show_setup                   a private X display (1280x720) with a window manager, a saver
#                                folder $SAVER with the program ($SAVER/tavrel), two pictures of
#                                known colours (red.bmp, blue.bmp); the X helpers the build
#                                made are in $TEST_HELPERS
#   saver_folder_setup           the same without the display: the saver folder and a private
#                                environment, for a test that starts its display its own way
#   write_settings               the settings file $SAVER/tavrel.002 from standard input
#   start_saver ARGS...          runs the saver in the background; $APP is its pid
#   start_wayland_saver ARGS...  the same as a client of the Wayland compositor $WAYLAND_NAME
#                                only (start_nested_wayland), with no X display named
#   wait_for_show                waits for the full-screen window; $WIN is its id
#   show_colour_at X Y           the colour "r,g,b" of one pixel of the whole screen
#   eventually SECONDS CMD...    runs CMD until it succeeds
#   saver_ends                   the saver ends by itself, with status 0
#   still_running                the saver is still there
#   keeps_running SECONDS        the show has taken every input sent so far, and the saver is
#                                still there SECONDS later
#   host_window_up W H           a plain X window of W x H from the host_window helper; $HOST_WIN
#                                is its id
#   host_window_down             destroys that window
#   host_origin                  where the host window lies on the screen now, as "X Y"
#   host_row_shows COLOUR W H    the middle row of the host window of W x H shows COLOUR "r,g,b"
#                                from side to side, 3 pixels in (a fitted picture may leave a
#                                column at either edge, and rows above and below)
#   stop_with SIGNAL             sends SIGNAL to the saver and waits until it is gone, with
#                                status 0; $STOP_MS is how long that took (reported, never judged)
#   lock_is_free                 no process holds the saver's single-instance lock
#   four_pictures                four pictures of known colours for the shows on several monitors
#   show_covers_every_monitor START...   the show started by START... has pictures on every
#                                monitor (shared/monitors.sh), never the desktop, never two the
#                                same at once; a key ends it; none of it is left
# Everything is removed and every process started here is ended when the test exits.
set -euo pipefail

BIN=${1:?usage: $0 <build bin folder>}
TAVREL=$BIN/tavrel
ARTIFACTS=${TAVREL_E2E_ARTIFACTS:-$BIN/../e2e-artifacts}

fail() {
  failure_message "$@" >&2
  [[ -n ${WORK:-} && -f $WORK/saver.log ]] && sed 's/^/  saver: /' "$WORK/saver.log" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../shared/display.sh"


show_setup() {
  saver_folder_setup
  start_display
}

saver_folder_setup() {
  [[ -x $TAVREL ]] || fail "no program at $TAVREL"
  [[ -x $TEST_HELPERS/host_window && -x $TEST_HELPERS/cursor_state && -x $TEST_HELPERS/window_ping ]] ||
    fail "the test helpers are not built in $TEST_HELPERS"
  WORK=$(mktemp -d /tmp/tavrel-show-e2e.XXXXXX)
  SAVER=$WORK/saver
  mkdir -p "$SAVER" "$WORK/config" "$WORK/runtime" "$WORK/data"
  chmod 700 "$WORK/runtime"
  cp "$TAVREL" "$SAVER/tavrel"
  # The cache folder too: where the runtime folder is not ours (a compositor run by another user
  # owns it), the single-instance lock goes there, and a saver of another test must not hold it.
  export XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime XDG_DATA_HOME=$WORK/data XDG_CACHE_HOME=$WORK/cache
  export NO_AT_BRIDGE=1 GTK_THEME=Adwaita GSETTINGS_BACKEND=memory SDL_AUDIODRIVER=dummy
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

  # Pictures as large as the screen, so they cover it whatever the fitting does.
  convert -size 1280x720 xc:'#ff0000' -type TrueColor BMP3:"$SAVER/red.bmp"
  convert -size 1280x720 xc:'#0000ff' -type TrueColor BMP3:"$SAVER/blue.bmp"
  SHOW_PICTURES=("$SAVER/red.bmp" "$SAVER/blue.bmp")
}


# Writes the settings file from standard input, turning line ends into CRLF as the builder does.
write_settings() { sed 's/$/\r/' >"$SAVER/tavrel.002"; }

# A settings file with the two pictures, a quick transition and the given exit switches:
# settings_with MOUSEMOVE MOUSEPRESS KEYBOARD SHOWCURSOR ESCONLY [INTERVAL]. SHOW_PICTURES (the
# paths, in list order) and SHOW_IMAGE_SIZE (the ImageSize) change the list and the fitting.
settings_with() {
  write_settings <<S
[Set]
ScrName=E2E
ImageInterval=${6:-30}
EffectSpeed2=1
RandomImage=0
ImageSize=${SHOW_IMAGE_SIZE:-0}
BackgroundColor=0
PlayMusic=0
ShowSplash=0
Back_Mode_UseColor=1
MouseMove=$1
MousePress=$2
KeyboardPress=$3
ShowCursor=$4
OnlyEscKeyExit=$5
[Caption]
ForceHide=1
Position=0
[Pictures]
$(printf '%s=1\n' "${SHOW_PICTURES[@]}")
S
}

start_saver() {
  (cd "$SAVER" && exec ./tavrel "$@") >>"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}

start_wayland_saver() {
  (cd "$SAVER" && exec env -u DISPLAY WAYLAND_DISPLAY="${WAYLAND_NAME:?no Wayland compositor started}" ./tavrel "$@") \
    >>"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}

wait_for_show() {
  eventually 20 show_up_or_saver_ended || true
  [[ -n $WIN ]] && return 0
  still_running || fail "the saver ended without a show"
  local w
  for w in $(xdotool search --name '.' 2>/dev/null); do echo "  window $w: '$(xdotool getwindowname "$w")'" >&2; done
  fail "no show window within 20 s (saver state: $(awk '{print $3}' "/proc/$APP/stat" 2>/dev/null))"
}
show_up_or_saver_ended() {
  WIN=$(window_named '^Screen Show$') && return 0
  WIN=""
  process_gone "$APP"
}

# The colour of one pixel of the screen as "r,g,b".
show_colour_at() {
  import -window root "$WORK/.screen.png" 2>/dev/null || return 1
  convert "$WORK/.screen.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}

screen_shows() { [[ $(show_colour_at "$1" "$2") == "$3" ]]; }

# Waits until the first picture (red) covers the whole screen: the first transition has ended.
wait_for_first_picture() {
  eventually 20 screen_shows_all "255,0,0" 0 0 640 360 1279 719 0 719 1279 0 ||
    fail "the first picture did not cover the screen"
}


still_running() { ! process_gone "$APP"; }

# The show has read every input sent to it so far, and the saver is still there $1 seconds
# later (the time an input the show does act on would take to end it).
keeps_running() {
  local status=0
  input_taken "$WIN" || status=$?
  [[ $status -ne 3 ]] || return 1
  [[ $status -eq 0 ]] || fail "the show did not take its input"
  holds_for "$1" still_running
}

# The saver ends by itself, with status 0. The limit only keeps a broken run from hanging: on a
# busy machine a program may take seconds to start, to read its input and to close, so how soon
# it ends is no part of the check.
saver_ends() {
  process_ends_within 30 "$APP" || fail "the saver was still running 30 s later"
  [[ $ENDED_STATUS -eq 0 ]] || fail "the saver ended with status $ENDED_STATUS"
}

# Sends keys to the show window once it has the focus.
press() { xdotool windowfocus --sync "$WIN" key "$@"; }

screenshot() {
  mkdir -p "$ARTIFACTS"
  import -window root "$ARTIFACTS/$1.png"
}

host_window_up() {
  coproc HOST { "$TEST_HELPERS/host_window" "$1" "$2" 2>>"$WORK/helpers.log"; }
  PIDS+=("$HOST_PID")
  HOST_IN=${HOST[1]} HOST_HELPER=$HOST_PID
  read -r HOST_WIN <&"${HOST[0]}"
}

# The helper destroys its window when its input closes.
host_window_down() {
  [[ -n ${HOST_IN:-} ]] && eval "exec ${HOST_IN}>&-"
  HOST_IN=""
  wait "$HOST_HELPER" 2>/dev/null || true
}

host_origin() { xwininfo -id "$HOST_WIN" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }

host_row_shows() {
  local colour=$1 width=$2 height=$3 hx hy
  read -r hx hy < <(host_origin)
  screen_shows_all "$colour" $((hx + 3)) $((hy + height / 2)) $((hx + width / 2)) $((hy + height / 2)) \
    $((hx + width - 4)) $((hy + height / 2))
}

stop_with() {
  local start now watchdog
  # A watchdog ends a saver that would not end, so the wait below always returns.
  (sleep 30 && kill -KILL "$APP" 2>/dev/null) &
  watchdog=$!
  start=$(date +%s%N)
  kill -"$1" "$APP"
  STOP_STATUS=0
  wait "$APP" || STOP_STATUS=$?
  now=$(date +%s%N)
  # Its sleep goes first: left behind, it would hold the test's output open for 30 s, and ctest
  # waits for that output to close.
  pkill -P "$watchdog" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  [[ $STOP_STATUS -ne 137 ]] || fail "the saver was still running 30 s after SIG$1"
  [[ $STOP_STATUS -eq 0 ]] || fail "the saver ended with status $STOP_STATUS after SIG$1"
  STOP_MS=$(((now - start) / 1000000))
}

# Four pictures of known colours, in list order, for the shows on several monitors: SHOW_PICTURES,
# and PICTURE_COLOURS their colours "r,g,b" in the same order.
four_pictures() {
  local picture
  SHOW_PICTURES=() PICTURE_COLOURS=()
  for picture in red:255,0,0 green:0,255,0 blue:0,0,255 yellow:255,255,0; do
    convert -size 1280x768 xc:"rgb(${picture#*:})" -type TrueColor BMP3:"$SAVER/${picture%%:*}.bmp"
    SHOW_PICTURES+=("$SAVER/${picture%%:*}.bmp")
    PICTURE_COLOURS+=("${picture#*:}")
  done
}

# The show of the four pictures in list order, started by START..., covers every monitor of
# MONITORS (monitors.sh): from its first picture on, over two turns of every monitor (a 4 s
# interval), no monitor shows the desktop, every monitor shows pictures and no two the same at
# once; a key (sent to $WIN) ends it on every monitor, and nothing of it is left: no process, no
# window, every monitor shows the desktop it showed before.
show_covers_every_monitor() {
  desktop_seen
  "$@"
  eventually 30 some_picture_shown 0 "${PICTURE_COLOURS[@]}" || fail "no monitor shows a picture"
  watch_monitors 10 0 "${PICTURE_COLOURS[@]}" || fail "after the first picture, $MONITOR_REPORT"
  press a
  saver_ends
  nothing_of_ours_left
}

nothing_of_ours_left() {
  local left
  left=$(find /proc/[0-9]*/exe -maxdepth 0 -lname "$SAVER/tavrel" 2>/dev/null || true)
  [[ -z $left ]] || fail "a process of the saver is left: $left"
  [[ -z $(xdotool search --name '^Screen Show$' 2>/dev/null) ]] || fail "a show window is left on the X display"
  eventually 10 desktop_back || fail "after the show ended, $MONITOR_REPORT"
}

lock_is_free() { flock -n "$XDG_RUNTIME_DIR/pellumarscreensaverimage-$(id -u).lock" true; }
