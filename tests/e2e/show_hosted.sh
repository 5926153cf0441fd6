#!/bin/bash
# The show inside a window a screen-saver host hands it, each way a host can name the window:
# --window-id in decimal and in 0x hexadecimal, and XSCREENSAVER_WINDOW alone (a locker's saver
# module starts its saver without a switch). The show fills the window with the picture, takes
# no input (keys do not end it although the settings say they would), and ends
# on SIGTERM and SIGINT; when the host destroys its window, the show ends with status 0.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 1 1 1 0 0 30

# ways: how the saver is started | how it is ended
ways=(
  "--window-id DEC|TERM"
  "--window-id HEX|INT"
  "XSCREENSAVER_WINDOW|TERM"
  "--root with XSCREENSAVER_WINDOW|DESTROY"
)
for row in "${ways[@]}"; do
  way=${row%|*} ending=${row#*|}
  host_window_up 320 200
  hex=$(printf '0x%x' "$HOST_WIN")
  case $way in
    "--window-id DEC") start_saver --window-id "$HOST_WIN" ;;
    "--window-id HEX") start_saver --window-id "$hex" ;;
    "XSCREENSAVER_WINDOW") XSCREENSAVER_WINDOW=$hex start_saver ;;
    "--root with XSCREENSAVER_WINDOW") XSCREENSAVER_WINDOW=$hex start_saver --root ;;
  esac
  eventually 20 host_row_shows "255,0,0" 320 200 || { screenshot "hosted_failed"; fail "$way: the show did not fill its host"; }
  [[ -z $(xdotool search --onlyvisible --name '^Screen Show$' 2>/dev/null) ]] || fail "$way: the show opened a window of its own"

  if [[ $way == "--window-id DEC" ]]; then
    # Input belongs to the host: a key and a click over the window change nothing.
    read -r hx hy < <(host_origin)
    xdotool mousemove --sync $((hx + 100)) $((hy + 100)) click 1
    xdotool key a
    holds_for 2 still_running || fail "input ended a hosted show"
  fi

  case $ending in
    TERM | INT)
      stop_with "$ending"
      echo "$way: ended ${STOP_MS} ms after SIG$ending"
      ;;
    DESTROY)
      host_window_down
      saver_ends
      ;;
  esac
  lock_is_free || fail "$way: the lock is still held after the show ended"
  host_window_down
done

# A window id that names no window ends at once, with a word and a non-zero status.
start_saver --window-id 0x3fffff
process_ends_within 30 "$APP" || fail "a show for a missing window kept running"
[[ $ENDED_STATUS -eq 1 ]] || fail "a show for a missing window ended with status $ENDED_STATUS"
grep -q "does not exist" "$WORK/saver.log" || fail "no word about the missing host window"
echo "PASS show_hosted"
