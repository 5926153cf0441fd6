#!/bin/bash
# A save that fails shows a message that says so, and the dialog stays open with what the user
# chose: here the settings file's name is taken by a folder, which no file can replace. Once the
# message is closed, Cancel still ends the program, and the folder is as it was.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup
mkdir "$SAVER/tavrel.002"
start_dialog /c
click_form "${OK_BUTTON[@]}"
MESSAGE=$(wait_for_window '^Settings not saved$' 20) || fail "no message about the failed save"
process_gone "$APP" && fail "the saver ended after the failed save"
xdotool windowactivate --sync "$MESSAGE" key Return
message_gone() { ! window_named '^Settings not saved$' >/dev/null; }
eventually 20 message_gone || fail "the message did not close"
# A window that is going away can make one search of the window list fail; a closed dialog never
# comes back, so waiting a little for it is no weaker.
dialog_open() { ! process_gone "$APP" && window_named '^Lumavue Setting$' >/dev/null; }
eventually 5 dialog_open || fail "the dialog closed after the failed save"
click_form "${CANCEL_BUTTON[@]}"
wait_for_exit
[[ -d $SAVER/tavrel.002 && -z $(ls -A "$SAVER/tavrel.002") ]] || fail "the folder in the settings file's place changed"
[[ $(ls -A "$SAVER") == "tavrel"$'\n'"tavrel.002" ]] || fail "the failed save left files behind: $(ls -A "$SAVER")"
echo "PASS dialog_save_fails"
