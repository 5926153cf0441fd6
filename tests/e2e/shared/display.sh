# A private X display for the end-to-end scripts, scripts/demo and scripts/measure-show.
# Sourced, never run on its own; it sources processes.sh (cleanup, waiting) as well.
#
#   take_display [WxH] [LOGDIR]  starts Xvfb on a display number it chooses itself (default
#                                1280x720) and exports DISPLAY; XVFB is its pid. Logs go to
#                                LOGDIR (default $WORK).
#   release_display              ends that Xvfb (a script may take another one afterwards)
#   take_monitors_display ...    a display of several monitors (monitors.sh)
#   start_window_manager         openbox on DISPLAY, once it manages windows; OPENBOX is its pid;
#                                its log goes beside the display's
#   start_display [WxH]          both: the usual start of an end-to-end test
#   window_named NAME            the id of a visible window whose name matches the regular
#                                expression; fails when there is none
#   wait_for_window NAME [SECONDS]   the same, waiting for it (default 20 s)
#   input_taken WINDOW           the program behind WINDOW has read every input sent to it so
#                                far (it answered a ping sent after them); status 3 when the
#                                window went away instead; needs the test helpers
#   start_nested_wayland [NAME] [WxH]   a Wayland compositor (weston) whose output is a window on
#                                DISPLAY, of WxH (default: the screen's size) at the screen's
#                                origin, so screenshots of the root show the output; clients reach
#                                it as WAYLAND_DISPLAY=$WAYLAND_NAME in $XDG_RUNTIME_DIR. WESTON is
#                                its pid, WESTON_WIN its X window, which has the X focus: keys go to
#                                the Wayland surface in focus; start it on a display without a
#                                window manager. WAYLAND_OPTIONS: more of weston's options
#                                (start_wayland_outputs in monitors.sh sets them)
#   wayland_pointer_to X Y       puts the compositor's pointer at X Y of its output and waits until
#                                it is drawn there; needs an output shorter than the screen, so that
#                                the X pointer can leave it below
#   pointer_drawn_at X Y         one screenshot of the root shows an arrow pointer's body at X Y
#   screen_shows_all R,G,B X Y ...   one screenshot of the root has that colour at every point
#   screen_shows_other R,G,B X Y ... one screenshot of the root has another colour at some point
#   pointer_pixels X Y           points that an arrow pointer drawn at X Y covers
#   pattern_sharp SHOT X Y       the 16x16 pixels of the picture file SHOT from X,Y alternate
#                                between dark and light along rows and columns (a 1-pixel
#                                pattern, not blurred or doubled); SHARP_REPORT: how many do not
#   ink_height R,G,B ROWS        the height of what one screenshot of the root shows in its top ROWS
#                                rows that is not about that colour (a caption over a picture of
#                                that colour); 0 or 1 when there is none; the shot is $WORK/screen.png
#   TEST_HELPERS                 the folder of the small X programs the build makes for the tests
#                                ($BIN/../test-helpers when BIN, the build's bin folder, is set)
#   failure_screenshot           keeps the screen as it is now in $ARTIFACTS, once a script, and
#                                sets FAILURE_SHOT to its path; a failing script calls it before
#                                it says why (fail does), and the exit of a script that failed
#                                some other way takes it then

source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

if [[ -n ${BIN:-} ]]; then TEST_HELPERS=$(cd "$BIN/.." && pwd)/test-helpers; fi
ARTIFACTS=${ARTIFACTS:-${TAVREL_E2E_ARTIFACTS:-${BIN:+$BIN/../e2e-artifacts}}}

# A failure in CI is read from its log and this picture, without running the test again. The
# name holds the script's name and the moment, so repeated runs keep every picture; a server that
# no longer answers gets 10 s before the script goes on without one.
FAILURE_SHOT=
failure_screenshot() {
  [[ -z $FAILURE_SHOT && -n ${DISPLAY:-} && -n ${ARTIFACTS:-} ]] || return 0
  local shot
  mkdir -p "$ARTIFACTS" 2>/dev/null || return 0
  shot=$(cd "$ARTIFACTS" && pwd)/$(basename "${0%.sh}")-failed-$(date +%Y%m%d-%H%M%S)-$$.png
  timeout 10 import -window root "$shot" 2>/dev/null || return 0
  FAILURE_SHOT=$shot
}
# The message of a failure, with the screenshot it kept.
failure_message() {
  failure_screenshot
  echo "FAIL: $*${FAILURE_SHOT:+ (the screen at the failure: $FAILURE_SHOT)}"
}

take_display() {
  local size=${1:-1280x720}
  XVFB_LOGS=${2:-${WORK:?take_display needs WORK or a log folder}}
  # Xvfb picks a free display number itself, holding its lock file, and writes the number on
  # the given descriptor once it listens: no number to guess, no race with another server
  # starting at the same moment. -noreset: the server does not reset itself each time its last
  # client disconnects.
  : >"$XVFB_LOGS/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$XVFB_LOGS/xvfb.display" >"$XVFB_LOGS/xvfb.log" 2>&1 &
  XVFB=$!
  PIDS+=("$XVFB")
  display_of_server Xvfb "$XVFB_LOGS/xvfb.log"
}

# Takes the display of the X server XVFB (Xvfb, or the Xorg of monitors.sh) started with
# -displayfd into $XVFB_LOGS/xvfb.display, once it named its number and a client gets through,
# and exports DISPLAY; NAME and LOG say who failed and why.
display_of_server() {
  local name=$1 log=$2
  eventually 30 xvfb_ready_or_ended || true
  if ! display_number_written; then
    sed "s/^/  $name: /" "$log" >&2
    process_gone "$XVFB" && fail "$name ended without a display"
    fail "$name named no display within 30 s"
  fi
  DISPLAY=:$(head -n 1 "$XVFB_LOGS/xvfb.display")
  export DISPLAY
  # A client must get through before anything else is started on the display; when none can,
  # the server's log says more than the first program that fails to connect.
  eventually 30 display_answers_or_xvfb_ended || true
  if ! display_answers; then
    sed "s/^/  $name: /" "$log" >&2
    process_gone "$XVFB" && fail "$name ended after it named $DISPLAY"
    fail "$name named $DISPLAY, but no client could connect within 30 s"
  fi
}
display_answers() { xdpyinfo >/dev/null 2>&1; }
display_answers_or_xvfb_ended() { display_answers || process_gone "$XVFB"; }
display_number_written() { grep -q '^[0-9][0-9]*$' "$XVFB_LOGS/xvfb.display"; }
xvfb_ready_or_ended() { display_number_written || process_gone "$XVFB"; }

release_display() {
  [[ -n ${XVFB:-} ]] && stop_process "$XVFB"
  XVFB=
}

# openbox is ready once it has announced what it supports on the root window. On a loaded or
# freshly booted machine that can take seconds (it loads its theme and fonts first), so the limit
# is generous; when openbox ends instead, its own words say why.
start_window_manager() {
  openbox --sm-disable >"$XVFB_LOGS/openbox.log" 2>&1 &
  OPENBOX=$!
  PIDS+=("$OPENBOX")
  eventually 30 window_manager_ready_or_ended || true
  window_manager_ready && return 0
  sed 's/^/  openbox: /' "$XVFB_LOGS/openbox.log" >&2
  if process_gone "$OPENBOX"; then
    local status=0
    wait "$OPENBOX" || status=$?
    fail "openbox ended (status $status) before it managed $DISPLAY"
  fi
  fail "openbox did not manage $DISPLAY within 30 s"
}
window_manager_ready_or_ended() { window_manager_ready || process_gone "$OPENBOX"; }
window_manager_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }

start_display() {
  take_display "${1:-1280x720}"
  start_window_manager
}

# weston's X11 backend draws its output into a window of the X display, and passes the input
# that window gets on to the Wayland surface in focus. Without a configuration of its own
# (--no-config) and without an idle time, its shell never locks the screen in the middle of a
# test. The compositor is ready once its socket is there and its shell has drawn the desktop.
start_nested_wayland() {
  WAYLAND_NAME=${1:-wayland-e2e}
  local size=${2:-}
  [[ -n $size ]] || size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  WAYLAND_SIZE=$size
  WAYLAND_CENTRE="$((${size%x*} / 2)) $((${size#*x} / 2))"
  weston --backend=x11-backend.so --socket="$WAYLAND_NAME" --use-pixman --width="${size%x*}" --height="${size#*x}" \
    --idle-time=0 --no-config ${WAYLAND_OPTIONS[@]+"${WAYLAND_OPTIONS[@]}"} >"$XVFB_LOGS/weston.log" 2>&1 &
  WESTON=$!
  PIDS+=("$WESTON")
  eventually 30 wayland_ready_or_ended || true
  if wayland_ready; then
    # The X focus goes to weston's window now, before any Wayland client runs: weston takes a
    # focus change as the seat's keyboard leaving and coming back, and when the coming back is
    # lost (as it sometimes is), the surface in focus gets no key until the next change.
    # Focusing the window again later changes nothing and sends no such events.
    xdotool windowfocus --sync "$WESTON_WIN"
    return 0
  fi
  sed 's/^/  weston: /' "$XVFB_LOGS/weston.log" >&2
  process_gone "$WESTON" && fail "weston ended before its output showed on $DISPLAY"
  fail "weston's output did not show on $DISPLAY within 30 s"
}
wayland_ready() {
  [[ -S ${XDG_RUNTIME_DIR:?weston needs XDG_RUNTIME_DIR}/$WAYLAND_NAME ]] || return 1
  WESTON_WIN=$(xdotool search --classname '^weston' 2>/dev/null || true)
  WESTON_WIN=${WESTON_WIN%%$'\n'*}
  # shellcheck disable=SC2086  # the centre is two numbers
  [[ -n $WESTON_WIN ]] && screen_shows_other "0,0,0" $WAYLAND_CENTRE
}
wayland_ready_or_ended() { wayland_ready || process_gone "$WESTON"; }

# weston's X11 output takes each X pointer motion as a move by its difference from the last
# position it saw, and places its pointer where the X pointer is only when the X pointer enters
# its window. Where its pointer starts is therefore a race with its start-up (at the output's
# origin on some machines, where it covers the points a test reads). Leaving the output's window
# (into the strip of the screen below it) and coming back places it exactly; the arrow drawn at
# X Y shows the compositor has taken the move.
wayland_pointer_to() {
  local x=$1 y=$2 below=$((${WAYLAND_SIZE#*x} + 4))
  (($(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[2]}') > below)) ||
    fail "wayland_pointer_to needs a screen taller than the compositor's output"
  xdotool mousemove --sync $((x + 1)) "$below" mousemove --sync "$x" "$y"
  eventually 10 pointer_drawn_at "$x" "$y" || fail "the compositor did not draw its pointer at $x,$y"
}

# The body of an arrow pointer is dark (its outline light) whatever it is drawn over.
pointer_drawn_at() {
  local c r g b
  for c in $(screen_colours $(($1 + 2)) $(($2 + 8)) $(($1 + 4)) $(($2 + 10))); do
    IFS=, read -r r g b <<<"$c"
    ((r < 64 && g < 64 && b < 64)) || return 1
  done
}

wait_for_window() {
  eventually "${2:-20}" window_named "$1" >/dev/null || return 1
  window_named "$1"
}
window_named() {
  local found
  # The whole list is read before the first line is taken: a pipe into head could end xdotool
  # with SIGPIPE when several windows match, and pipefail would turn a match into a failure.
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || return 1
  found=${found%%$'\n'*}
  [[ -n $found ]] && echo "$found"
}

input_taken() {
  "${TEST_HELPERS:?no test helpers folder}/window_ping" "$1" 30
}

# The colours "r,g,b" of the given points of one screenshot of the root window, one a line:
# screen_colours X Y ... (the screenshot goes to $WORK/.screen.png).
screen_colours() {
  local fx="" x y
  import -window root "$WORK/.screen.png" 2>/dev/null || return 1
  while [[ $# -gt 1 ]]; do
    x=$1 y=$2
    shift 2
    fx+='%[fx:int(255*p{'"$x,$y"'}.r)],%[fx:int(255*p{'"$x,$y"'}.g)],%[fx:int(255*p{'"$x,$y"'}.b)]\n'
  done
  convert "$WORK/.screen.png" -format "$fx" info:
}

# Whether every given point of one screenshot of the root window has the colour $1:
# screen_shows_all "r,g,b" X Y ...
screen_shows_all() {
  local colour=$1 seen c
  shift
  seen=$(screen_colours "$@") || return 1
  for c in $seen; do [[ $c == "$colour" ]] || return 1; done
}

# Whether some given point of one screenshot of the root window has another colour than $1.
screen_shows_other() {
  local colour=$1 seen c
  shift
  seen=$(screen_colours "$@") || return 1
  for c in $seen; do [[ $c == "$colour" ]] || return 0; done
  return 1
}

pattern_sharp() {
  SHARP_REPORT=$(convert "$1" -crop "16x16+$2+$3" +repage -colorspace gray -depth 8 gray:- | od -An -v -tu1 -w16 |
    awk '{ for (x = 1; x <= NF; x++) v[NR, x] = $x < 64 ? 0 : $x > 191 ? 1 : 2 }
         END { bad = 0
               for (y = 1; y <= 16; y++) for (x = 1; x <= 16; x++) {
                 if (v[y, x] == 2 || (x < 16 && v[y, x] == v[y, x + 1]) || (y < 16 && v[y, x] == v[y + 1, x])) bad++ }
               print bad }')
  [[ $SHARP_REPORT == 0 ]]
}

ink_height() {
  import -window root "$WORK/screen.png" 2>/dev/null || return 1
  convert "$WORK/screen.png" -crop "x$2+0+0" +repage -fill "rgb($1)" -fuzz 10% -opaque "rgb($1)" \
    -bordercolor "rgb($1)" -border 1 -trim -format '%h' info: 2>/dev/null
}

# Three points of an arrow pointer's body just below and right of its tip at $1 $2, as a Wayland
# compositor draws the pointer into its output (an X server's own pointer is in no screenshot).
pointer_pixels() { echo "$1 $(($2 + 5)) $(($1 + 2)) $(($2 + 8)) $(($1 + 4)) $(($2 + 10))"; }
