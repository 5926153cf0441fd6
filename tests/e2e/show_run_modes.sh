#!/bin/bash
# /a and /p with their window on a separate argument, and alone: /a N ends without a window
# (this system has no password dialog), /a and /p alone open the settings dialog, and /p with a
# handle that is not a number opens the preview in its own 517 by 392 window at (235, 129).
source "$(dirname "$0")/show_support/common.sh"
show_setup
settings_with 0 0 1 0 0

window_up() { [[ -n $(window_named "$1") ]]; }

start_saver /a 1234
saver_ends
[[ -z $(window_named '.') ]] || fail "/a 1234 showed a window"

for args in "/a" "/p"; do
  start_saver $args
  eventually 20 window_up '^Lumavue Setting$' || fail "'$args' did not open the settings dialog"
  kill "$APP"
  wait "$APP" 2>/dev/null || true
done

start_saver /p xyz
eventually 20 window_up '^PreviewForm$' || fail "/p xyz did not open the preview window"
preview=$(window_named '^PreviewForm$')
read -r width height < <(xwininfo -id "$preview" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[[ $width -eq 517 && $height -eq 392 ]] || fail "the preview window is ${width}x${height}, not 517x392"
read -r px py < <(xwininfo -id "$preview" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
eventually 20 screen_shows $((px + 258)) $((py + 196)) "255,0,0" || fail "the preview show did not draw its first picture"
kill "$APP"
saver_ends
echo "PASS show_run_modes"
