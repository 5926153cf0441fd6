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
# Under Wine the first key after a modal window opens or closes can be lost while the focus moves
# between windows, so a key is sent again until it has acted. Esc only closes: on the message it
# is OK, on the dialog it is Cancel.
message_gone() { ! window_named '^Settings not saved$' >/dev/null; }
close_message() {
  message_gone && return 0
  xdotool windowfocus --sync "$MESSAGE" key Escape 2>/dev/null || true
  eventually 5 message_gone
}
eventually 30 close_message || fail "the message did not close"
window_named '^Lumavue Setting$' >/dev/null || fail "the dialog closed after the failed save"
cancel_dialog() {
  still_running || return 0
  press Escape 2>/dev/null || true
  eventually 5 process_gone "$APP"
}
eventually 30 cancel_dialog || fail "Esc did not close the dialog"
ends_within 5
[[ -d $SAVER/Holiday.002 && -z $(ls -A "$SAVER/Holiday.002") ]] || fail "the folder in the settings file's place changed"
[[ $(ls -A "$SAVER" | grep -c 'tavrel-save') -eq 0 ]] || fail "the failed save left a new file behind: $(ls -A "$SAVER")"
echo "PASS windows dialog_save_fails"
