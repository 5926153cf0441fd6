#!/bin/bash
# Cancel (Esc, or Alt+C) and the close box end the program without writing anything, whatever
# the user changed; without a settings file, Cancel does not make one.
source "$(dirname "$0")/common.sh"
saver_setup
sed 's/$/\r/' >"$SAVER/Holiday.002" <<'S'
; made by the builder
[Set]
ImageInterval=3
MouseMove=1
Foreign=kept
S
cp "$SAVER/Holiday.002" "$WORK/original.002"
touch -d '2001-01-01 00:00' "$SAVER/Holiday.002"
stamp() { stat -c '%Y %i' "$SAVER/Holiday.002"; }
before=$(stamp)

# From the page control: the interval box takes 99, then the first exit box is unchecked.
change_everything() { press Tab Tab 9 9 shift+Tab shift+Tab Right Tab space; }

for close in Escape alt+c alt+F4; do
  start_dialog /c
  change_everything
  press "$close"
  ends_within 20
  cmp "$WORK/original.002" "$SAVER/Holiday.002" || fail "$close changed the settings file"
  [[ $(stamp) == "$before" ]] || fail "$close rewrote the settings file"
done

rm "$SAVER/Holiday.002"
start_dialog /c
press Escape
ends_within 20
[[ ! -e $SAVER/Holiday.002 ]] || fail "Cancel made a settings file"
echo "PASS windows dialog_cancel_close"
