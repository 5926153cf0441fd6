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

export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv="

saver_setup() {
  [[ -f $SCR ]] || fail "no program at $SCR"
  WORK=$(mktemp -d /tmp/tavrel-win-e2e.XXXXXX)
  if [[ -z ${TAVREL_WINE_DISPLAY:-} ]]; then
    start_display
  else
    export DISPLAY=$TAVREL_WINE_DISPLAY
  fi
  if [[ -z ${TAVREL_WINE_PREFIX:-} ]]; then
    export WINEPREFIX=$WORK/prefix
    wineboot --init >"$WORK/wineboot.log" 2>&1 || fail "no Wine prefix"
    wineserver -w
    # The prefix's wineserver ends before the prefix is removed.
    trap 'status=$?; wineserver -k 2>/dev/null || true; cleanup "$status"' EXIT
  else
    export WINEPREFIX=$TAVREL_WINE_PREFIX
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
