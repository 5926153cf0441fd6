#!/bin/bash
# The preview inside a foreign X window fills that window with the show, leaves the rest of the
# screen alone, and ends when the window goes away; a handle that names no window ends the
# preview without showing anything.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 0 0 0 30
coproc HOST { "$TEST_HELPERS/host_window" 152 112 2>>"$WORK/helpers.log"; }
PIDS+=("$HOST_PID")
read -r host <&"${HOST[0]}"
# Where the host lies on the screen now (the window manager frames it a moment after it maps).
host_origin() { xwininfo -id "$host" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }
host_filled() {
  read -r hx hy < <(host_origin)
  # The picture is wider than the host: fitted, it spans the host from side to side (the fit may
  # leave a column at either edge).
  screen_shows_all "255,0,0" $((hx + 3)) $((hy + 56)) $((hx + 76)) $((hy + 56)) $((hx + 148)) $((hy + 56))
}

start_saver /p "$host"
eventually 20 host_filled || { screenshot preview_host_failed; fail "the preview did not fill the host"; }
screenshot preview_host
[[ $(show_colour_at $((hx + 160)) $((hy + 56))) != "255,0,0" ]] || fail "the preview drew outside its host"
[[ $(show_colour_at $((hx - 2)) $((hy + 56))) != "255,0,0" ]] || fail "the preview drew outside its host"
[[ -z $(xdotool search --onlyvisible --name '^PreviewForm$' 2>/dev/null) ]] || fail "the preview opened a window of its own"

eval "exec ${HOST[1]}>&-"  # the helper destroys its window when its input closes
saver_ends

# A window that does not exist ends the preview at once, with a word and status 1, as it does a
# hosted show (--window-id).
start_saver /p 4194303
process_ends_within 30 "$APP" || fail "a preview for a missing window kept running"
[[ $ENDED_STATUS -eq 1 ]] || fail "a preview for a missing window ended with status $ENDED_STATUS"
grep -q "does not exist" "$WORK/saver.log" || fail "no word about the missing host window"
echo "PASS preview_host"
