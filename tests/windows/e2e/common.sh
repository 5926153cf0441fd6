# Shared steps of the Windows saver's end-to-end tests under Wine; sourced, never run on its own.
#
# A test sources this file with the Windows build's bin folder as $1, then:
#   saver_setup             a display with a window manager and a Wine prefix (both taken from
#                           the environment when scripts/test-windows made them for the whole run,
#                           else made here), and a saver folder $SAVER holding the program renamed
#                           Holiday.scr, a red picture in a folder named in Cyrillic ($CYRILLIC),
#                           a blue one in a folder named in Chinese ($CHINESE)
#   start_saver ARGS...     runs "wine Holiday.scr ARGS" in $SAVER in the background; $APP is its pid
#   wait_for_show           waits for the full-screen window; $WIN is its X window id
#   wait_for_window NAME [SECONDS]  a visible window whose name matches, waiting for it (display.sh)
#   start_dialog ARGS...    start_saver, then waits for the settings dialog; $WIN is its window,
#                           and it has the keyboard focus
#   settings_with ...       Holiday.002 listing the two folders (below)
#   screen_is_near C X Y    the screen point has about the colour "r,g,b" C (JPEG's few steps off)
#   screen_shows_all C X Y ...  every given screen point has the colour "r,g,b" C (display.sh)
#   ends_within SECONDS     the saver ends within SECONDS with status 0
#   SAVER_MONITORS="WxH ..."  set before saver_setup: its own display of those monitors, an Xorg
#                           server of the dummy driver (take_monitors_display, monitors.sh), with
#                           a window manager, instead of the run's shared one
#   wine_monitors           the monitors and the display scale Wine shows a program, as
#                           "X Y W H" lines (the main monitor first) and "dpi N"
#   wine_log_pixels DPI     Wine's programs started from now on get DPI logical pixels per inch
#                           (144 for 150 %, 192 for 200 %); the prefix gets its own back at exit
# Every wait is the shared one (eventually, processes.sh): bounded, and a failure after it says
# what did not happen, with a screenshot (fail).
# Everything is removed and every process started here is ended when the test exits.
set -euo pipefail

BIN=${1:?usage: $0 <Windows build bin folder>}
SCR=$BIN/tavrel.scr
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  failure_message "$@" >&2
  [[ -n ${WORK:-} && -f $WORK/saver.log ]] && grep -v "wine32 is missing\|multiarch\|dpkg --add-arch\|apt-get install wine32" "$WORK/saver.log" | sed 's/^/  saver: /' >&2
  exit 1
}

source "$HERE/../../e2e/shared/display.sh"
source "$HERE/../../e2e/shared/monitors.sh"

export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv="

saver_setup() {
  [[ -f $SCR ]] || fail "no program at $SCR"
  WORK=$(mktemp -d /tmp/tavrel-win-e2e.XXXXXX)
  if [[ -n ${SAVER_MONITORS:-} ]]; then
    # shellcheck disable=SC2086  # the sizes are separate words
    take_monitors_display $SAVER_MONITORS
    start_window_manager
  elif [[ -z ${TAVREL_WINE_DISPLAY:-} ]]; then
    start_display
  else
    export DISPLAY=$TAVREL_WINE_DISPLAY
  fi
  if [[ -z ${TAVREL_WINE_PREFIX:-} ]]; then
    export WINEPREFIX=$WORK/prefix
    wineboot --init >"$WORK/wineboot.log" 2>&1 || fail "no Wine prefix"
    wineserver -w
    # The prefix's wineserver ends before the prefix is removed.
    trap 'windows_cleanup $?' EXIT
  else
    export WINEPREFIX=$TAVREL_WINE_PREFIX
    # The prefix's Wine server, and its desktop process, belong to the display of the program
    # that started them; a server still waiting after the last test's programs would show this
    # test's programs that display, not the one taken here.
    [[ -z ${SAVER_MONITORS:-} ]] || wineserver -w
    trap 'windows_cleanup $?' EXIT
  fi
  SAVER=$WORK/saver
  CYRILLIC="$SAVER/Фото с отпуска"
  CHINESE="$SAVER/假期照片"
  mkdir -p "$CYRILLIC" "$CHINESE"
  cp "$SCR" "$SAVER/Holiday.scr"
  # Pictures as large as the screen, so they cover it whatever the fitting does; named in the
  # folders' scripts too.
  convert -size 1280x720 xc:'#ff0000' -quality 95 "$CYRILLIC/красный.jpg"
  convert -size 1280x720 xc:'#0000ff' "PNG24:$CHINESE/蓝色.png"
}

# What the exit does: the prefix gets its own display scale back, its Wine server ends when the
# prefix is this test's own, then cleanup.
windows_cleanup() {
  local status=$1
  if [[ -n ${LOG_PIXELS_SET:-} ]]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
  if [[ -z ${TAVREL_WINE_PREFIX:-} ]]; then
    wineserver -k 2>/dev/null || true
  elif [[ -n ${SAVER_MONITORS:-} ]]; then
    # The shared prefix's server took this test's display and its monitors: it ends with the test,
    # or the next test's programs would still be shown these monitors on a display of one.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  cleanup "$status"
}

# The monitors and the display scale Wine shows a program: "X Y W H" per monitor (the main one
# first), then "dpi N".
wine_monitors() { wine "$BIN/tavrel_test_monitors.exe" 2>/dev/null | tr -d '\r'; }

# Wine gives its programs DPI logical pixels per inch from now on, as Windows does at a display
# scale of DPI/96 (144: 150 %, 192: 200 %): the user's LogPixels, which Wine reads at a program's
# start (the machine-wide one under Hardware Profiles is read only when the user has none). The
# prefix gets its own scale back when the test exits.
wine_log_pixels() {
  local dpi=$1
  LOG_PIXELS_SET=1
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    fail "Wine took no LogPixels of $dpi"
  # Programs already running keep the scale they started with; the next ones get the new one.
  wineserver -w
  [[ $(wine_monitors | tail -n 1) == "dpi $dpi" ]] || fail "Wine shows its programs $(wine_monitors | tail -n 1), not dpi $dpi"
}

# The folder as the saver sees it: Z: is the Unix root in every Wine prefix.
windows_path() { echo "Z:${1//\//\\}"; }

# A settings file listing the two picture folders (the red one first), a quick transition and the
# given exit switches, in CRLF and UTF-8: settings_with MOUSEMOVE MOUSEPRESS KEYBOARD SHOWCURSOR
# ESCONLY. IMAGE_INTERVAL sets the seconds between pictures (default 30).
settings_with() {
  sed 's/$/\r/' >"$SAVER/Holiday.002" <<S
[Set]
ScrName=E2E
ImageInterval=${IMAGE_INTERVAL:-30}
EffectSpeed2=1
RandomImage=0
ImageSize=0
BackgroundColor=0
PlayMusic=0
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
$(windows_path "$CYRILLIC")\\=1
$(windows_path "$CHINESE")\\=1
S
}

start_saver() {
  (cd "$SAVER" && exec wine Holiday.scr "$@") >>"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}

wait_for_show() {
  eventually 30 show_up_or_saver_ended || true
  [[ -n $WIN ]] && return 0
  still_running || fail "the saver ended without a show"
  fail "no show window within 30 s"
}
show_up_or_saver_ended() {
  WIN=$(window_named '^Screen Show$') && return 0
  WIN=""
  ! still_running
}

dialog_up_or_saver_ended() {
  WIN=$(window_named '^Lumavue Setting$') && return 0
  WIN=""
  ! still_running
}

start_dialog() {
  # A dialog left open by an earlier start would hold the single-instance lock and be taken for
  # this one's.
  ! window_named '^Lumavue Setting$' >/dev/null || fail "a settings dialog is open before the start"
  start_saver "$@"
  eventually 30 dialog_up_or_saver_ended || true
  [[ -n $WIN ]] || { still_running && fail "no dialog within 30 s"; fail "the saver ended without a dialog"; }
  xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$WIN"
}

# JPEG leaves a colour a step or two off: "close to" red or blue.
screen_is_near() {
  local want=$1 got
  got=$(screen_colours "$2" "$3") || return 1
  awk -v got="$got" -v want="$want" 'BEGIN { split(got, g, ","); split(want, w, ","); for (i = 1; i <= 3; i++) { d = g[i] - w[i]; if (d < -8 || d > 8) exit 1 } }'
}

still_running() { ! process_gone "$APP"; }

# ends_within SECONDS [STATUS]: the saver ends within SECONDS with STATUS (0 unless given).
ends_within() {
  process_ends_within "$1" "$APP" || fail "the saver was still running $1 s later"
  [[ $ENDED_STATUS -eq ${2:-0} ]] || fail "the saver ended with status $ENDED_STATUS, not ${2:-0}"
}

press() { xdotool windowfocus --sync "$WIN" key "$@"; }
