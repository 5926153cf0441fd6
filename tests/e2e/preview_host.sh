#!/bin/bash
# The preview inside a foreign X window fills that window with the show, leaves the rest of the
# screen alone, and ends within a second when the window goes away; a handle that names no
# window ends the preview at once.
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 0 0 0 30
coproc HOST { "$WORK/host_window" 152 112; }
PIDS+=("$HOST_PID")
read -r host <&"${HOST[0]}"
read -r hx hy < <(xwininfo -id "$host" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')

start_saver /p "$host"
eventually 10 screen_shows $((hx + 76)) $((hy + 56)) "255,0,0" || fail "the preview did not draw into the host"
screenshot preview_host
for point in "$hx $hy" "$((hx + 151)) $((hy + 111))"; do
  # shellcheck disable=SC2086
  [[ $(show_colour_at $point) == "255,0,0" ]] || fail "the preview does not fill the host at ($point)"
done
[[ $(show_colour_at $((hx + 160)) $((hy + 56))) != "255,0,0" ]] || fail "the preview drew outside its host"
[[ -z $(xdotool search --onlyvisible --name '^PreviewForm$' 2>/dev/null) ]] || fail "the preview opened a window of its own"

eval "exec ${HOST[1]}>&-"  # the helper destroys its window when its input closes
ends_within 1

start_saver /p 4194303
ends_within 2
grep -q "does not exist" "$WORK/saver.log" || fail "no word about the missing host window"
echo "PASS preview_host"
