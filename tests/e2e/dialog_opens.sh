#!/bin/bash
# The settings dialog opens for /c, for no argument and for a switch that carries its window on
# the same argument; it is the program's only window, and the program ends with it.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup
write_settings <<'S'
; a saver made by the builder
[Set]
ScrName=Opening Test
BackgroundColor=0
S

for args in "/c" "" "-C" "/c:1234" "/p:1234" "/a"; do
  # shellcheck disable=SC2086  # an empty $args stands for no argument at all
  start_dialog $args
  [[ $(xdotool search --onlyvisible --name '^Lumavue Setting$' | wc -l) -eq 1 ]] ||
    fail "'$args': expected exactly one dialog"
  read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [[ $width -eq 438 && $height -eq 334 ]] || fail "'$args': client area is ${width}x${height}, not 438x334"

  if [[ $args == "/c" ]]; then
    screenshot dialog_opens
    # The outline of the title band, and the black swatch of the colour box.
    [[ $(pixel_of "$WORK/dialog_opens.png" 22 45) == "64,128,128" ]] || fail "title band outline missing"
    [[ $(pixel_of "$WORK/dialog_opens.png" 100 21) == "64,128,128" ]] || fail "title band outline missing"
    [[ $(pixel_of "$WORK/dialog_opens.png" 157 144) == "0,0,0" ]] || fail "black swatch missing"
  fi
  click_form "${CANCEL_BUTTON[@]}"
  wait_for_exit
done
echo "PASS dialog_opens"
