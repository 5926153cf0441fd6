#!/bin/bash
# The keyboard: Enter presses OK, the default button, even from a spin box; Alt+C is Cancel and
# Alt+O is OK through their mnemonics.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup
settings() {
  write_settings <<'S'
[Set]
ImageInterval=3
S
  cp "$SAVER/tavrel.002" "$WORK/original.002"
}

# Enter in the interval box: the typed value is read and saved.
settings
start_dialog /c
click_form "${INTERVAL_SPIN[@]}"
xdotool key ctrl+a
xdotool type --delay 20 25
xdotool key Return
wait_for_exit
grep -q $'^ImageInterval=25\r$' "$SAVER/tavrel.002" || fail "Enter did not save the typed interval"

# Alt+C cancels.
settings
start_dialog /c
type_into "${INTERVAL_SPIN[@]}" 40
xdotool key alt+c
wait_for_exit
cmp "$WORK/original.002" "$SAVER/tavrel.002" || fail "Alt+C wrote the settings file"

# Alt+O saves.
settings
start_dialog /c
type_into "${INTERVAL_SPIN[@]}" 40
xdotool key alt+o
wait_for_exit
grep -q $'^ImageInterval=40\r$' "$SAVER/tavrel.002" || fail "Alt+O did not save"
echo "PASS dialog_keyboard"
