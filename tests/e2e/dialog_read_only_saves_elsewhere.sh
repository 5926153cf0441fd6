#!/bin/bash
# A settings file the user made read-only is not replaced: OK saves to the user's own settings
# file instead, and a message over the dialog says where and why before the dialog closes. The
# file beside the program keeps its bytes and its mode; the next start takes the user's choice
# from the user's file, laid over the file beside the program.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup
printf '[Set]\nImageInterval=4\n' | write_settings
chmod 0444 "$SAVER/tavrel.002"
cp -p "$SAVER/tavrel.002" "$WORK/original.002"

start_dialog /c
type_into "${INTERVAL_SPIN[@]}" 12
click_form "${OK_BUTTON[@]}"
MESSAGE=$(wait_for_window '^Settings saved elsewhere$' 20) || fail "no message saying where the settings went"
process_gone "$APP" && fail "the dialog ended before the user saw the message"
xdotool windowactivate --sync "$MESSAGE" key Return
wait_for_exit

OWN=$XDG_CONFIG_HOME/tavrel/tavrel.002
cmp -s "$SAVER/tavrel.002" "$WORK/original.002" || fail "the read-only file changed"
[[ $(stat -c %a "$SAVER/tavrel.002") == 444 ]] || fail "the read-only file's mode changed"
grep -q '^ImageInterval=12' "$OWN" || fail "the user's own file lacks the new interval: $(cat "$OWN" 2>&1)"
[[ $(ls -A "$SAVER" | sort | tr '\n' ' ') == "tavrel tavrel.002 " ]] ||
  fail "the save left files beside the program: $(ls -A "$SAVER")"
"$SAVER/tavrel" --print-settings | grep -q '"ImageInterval": 12,' ||
  fail "the next start does not take the interval from the user's own file"
echo "PASS dialog_read_only_saves_elsewhere"
