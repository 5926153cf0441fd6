#!/bin/bash
# OK writes what the user changed and leaves every other byte of the settings file as it was:
# the interval is typed, two exit boxes are clicked, and the file afterwards differs from the
# original in exactly those three lines. A second file that lacks most keys keeps all of its
# lines, in order, and gains the missing keys at the end of their sections.
source "$(dirname "$0")/dialog_support/common.sh"
source "$(dirname "$0")/shared/settings_saves.sh"
dialog_setup
touch "$SAVER/song.mp3"

write_every_key "$SAVER/tavrel.002"
cp "$SAVER/tavrel.002" "$WORK/original.002"

start_dialog /c
type_into "${INTERVAL_SPIN[@]}" 12
click_form "${TAB_EXIT[@]}"
click_form "${MOUSE_MOVE_CHECK[@]}"
click_form "${ESC_KEY_CHECK[@]}"
screenshot dialog_ok_saves_exit_page
click_form "${OK_BUTTON[@]}"
wait_for_exit

expect_three_changes "$WORK/original.002" "$SAVER/tavrel.002"
[[ $(ls -A "$SAVER" | sort | tr '\n' ' ') == "song.mp3 tavrel tavrel.002 " ]] ||
  fail "the save left other files behind: $(ls -A "$SAVER")"

# A sparse file: its own lines stay, in order and byte for byte; the missing keys are added.
write_sparse "$SAVER/tavrel.002"
cp "$SAVER/tavrel.002" "$WORK/original.002"
start_dialog /c
click_form "${OK_BUTTON[@]}"
wait_for_exit
expect_sparse_kept "$WORK/original.002" "$SAVER/tavrel.002"
echo "PASS dialog_ok_saves"
