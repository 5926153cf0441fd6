#!/bin/bash
# A save that fails shows a message that says so, and the dialog stays open with what the user
# chose: here the settings file's name is taken by a folder, which no file can replace. Once the
# message is closed, Cancel still ends the program, and the folder is as it was.
source "$(dirname "$0")/common.sh"
saver_setup
mkdir "$SAVER/Holiday.002"
start_dialog /c
press Return
MESSAGE=$(wait_for_window '^Settings not saved$' 20) || fail "no message about the failed save"
still_running || fail "the saver ended after the failed save"
xdotool windowfocus --sync "$MESSAGE" key Return
message_gone() { ! window_named '^Settings not saved$' >/dev/null; }
eventually 20 message_gone || fail "the message did not close"
window_named '^Lumavue Setting$' >/dev/null || fail "the dialog closed after the failed save"
press Escape
ends_within 20
[[ -d $SAVER/Holiday.002 && -z $(ls -A "$SAVER/Holiday.002") ]] || fail "the folder in the settings file's place changed"
[[ $(ls -A "$SAVER" | grep -c '\.new-') -eq 0 ]] || fail "the failed save left a new file behind: $(ls -A "$SAVER")"
echo "PASS windows dialog_save_fails"
