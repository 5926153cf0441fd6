#!/bin/bash
# Cancel and the close box end the program without writing anything, whatever the user changed.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup
write_settings <<'S'
[Set]
ImageInterval=3
MouseMove=1
S
cp "$SAVER/tavrel.002" "$WORK/original.002"
touch -d '2001-01-01 00:00' "$SAVER/tavrel.002"
stamp() { stat -c '%Y %i' "$SAVER/tavrel.002"; }
before=$(stamp)

change_everything() {
  type_into "${INTERVAL_SPIN[@]}" 99
  click_form "${TAB_EXIT[@]}"
  click_form "${MOUSE_MOVE_CHECK[@]}"
  click_form "${SHOW_CURSOR_CHECK[@]}"
}

# Cancel.
start_dialog /c
change_everything
click_form "${CANCEL_BUTTON[@]}"
wait_for_exit
cmp "$WORK/original.002" "$SAVER/tavrel.002" || fail "Cancel changed the settings file"
[[ $(stamp) == "$before" ]] || fail "Cancel rewrote the settings file"

# The close box: the window manager asks the window to close (Alt+F4 in openbox).
start_dialog /c
change_everything
xdotool key alt+F4
wait_for_exit
cmp "$WORK/original.002" "$SAVER/tavrel.002" || fail "the close box changed the settings file"
[[ $(stamp) == "$before" ]] || fail "the close box rewrote the settings file"

# Without a settings file, Cancel does not create one.
rm "$SAVER/tavrel.002"
start_dialog /c
click_form "${CANCEL_BUTTON[@]}"
wait_for_exit
[[ ! -e $SAVER/tavrel.002 ]] || fail "Cancel created a settings file"
[[ $(ls -A "$SAVER") == "tavrel" ]] || fail "Cancel left files behind: $(ls -A "$SAVER")"
echo "PASS dialog_cancel_close"
