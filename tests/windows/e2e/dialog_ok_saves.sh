#!/bin/bash
# OK writes what the user changed and leaves every other byte of the settings file as it was:
# the interval is typed, two exit boxes are toggled, and the file afterwards differs from the
# original in exactly those three lines. A second file that lacks most keys keeps all of its
# lines, in order, and gains the missing keys at the end of their sections. The keyboard only:
# Tab, the arrows on the page control, Space on a check box, Enter for the default button and
# Alt+O for OK. Where there is no settings file yet, OK makes one.
source "$(dirname "$0")/common.sh"
source "$HERE/../../e2e/shared/settings_saves.sh"
saver_setup
touch "$SAVER/song.mp3"

write_every_key "$SAVER/Holiday.002"
cp "$SAVER/Holiday.002" "$WORK/original.002"
# From the page control: Tab Tab reaches the interval box (its text selected), back to the page
# control, Right shows "Exit Conditions", Tab reaches "Mouse Move Event", four more "Exit only
# when press ESC key "; Enter is OK.
start_dialog /c
press Tab Tab 1 2 shift+Tab shift+Tab Right Tab space Tab Tab Tab Tab space Return
ends_within 20
expect_three_changes "$WORK/original.002" "$SAVER/Holiday.002"

write_sparse "$SAVER/Holiday.002"
cp "$SAVER/Holiday.002" "$WORK/original.002"
start_dialog /c
press alt+o
ends_within 20
expect_sparse_kept "$WORK/original.002" "$SAVER/Holiday.002"

# No settings file yet: OK makes one, as on Linux, holding every key it saves.
rm "$SAVER/Holiday.002"
start_dialog /c
press alt+o
ends_within 20
[[ -f $SAVER/Holiday.002 ]] || fail "OK made no settings file where there was none"
grep -q $'^ImageInterval=3\r$' "$SAVER/Holiday.002" || fail "the first settings file lacks ImageInterval=3: $(cat "$SAVER/Holiday.002")"
grep -q $'^SplashImage=\r$' "$SAVER/Holiday.002" || fail "the first settings file lacks the last key it saves: $(cat "$SAVER/Holiday.002")"
echo "PASS windows dialog_ok_saves"
