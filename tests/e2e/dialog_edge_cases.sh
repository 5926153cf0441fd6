#!/bin/bash
# The dialog's edge cases that need a window:
#   - a value out of range shows clamped and OK stores it clamped; typed text that is no number
#     reads as the minimum, a typed number above the range as the maximum;
#   - an Image Size above 2 checks no button and OK keeps it;
#   - a background colour outside the sixteen stays as it was;
#   - without music and without a caption place, OK stores PlayMusic off and ForceHide on;
#   - checking "Exit only when press ESC key" greys the three boxes of the group, unchecking it
#     brings them back exactly as they were;
#   - "Custom" asks for a colour: cancelling keeps the colour before, choosing stores the choice
#     (GTK's colour chooser with its standard palette).
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup

write_settings <<'S'
[Set]
ImageInterval=5000
EffectSpeed2=3
ImageSize=3
BackgroundColor=3368601
PlayMusic=1
MouseMove=1
MousePress=0
KeyboardPress=1
[Caption]
Position=0
ForceHide=0
S
start_dialog /c
click_form "${TAB_EXIT[@]}"
group_of() { convert "$WORK/$1.png" -crop 380x90+40+112 +repage "$WORK/$1-group.png"; }
# Pixels of the exit group that differ from the first picture of it.
group_differs_by() {
  screenshot "$1"
  group_of "$1"
  compare -metric AE "$WORK/exit_before-group.png" "$WORK/$1-group.png" null: 2>&1 || true
}
greyed() { [[ $(group_differs_by exit_esc_only) -gt 100 ]]; }
restored() { [[ $(group_differs_by exit_after) -eq 0 ]]; }
# The page is up once the checked "Mouse Move Event" box shows (Adwaita's blue check box).
exit_page_shown() { screenshot exit_before && [[ $(pixel_of "$WORK/exit_before.png" 58 142) == "69,142,230" ]]; }
eventually 20 exit_page_shown || fail "the Exit Conditions page did not show"
group_of exit_before
click_form "${ESC_KEY_CHECK[@]}"
eventually 20 greyed || fail "checking Esc only did not grey the group"
click_form "${ESC_KEY_CHECK[@]}"
eventually 20 restored || fail "unchecking Esc only did not restore the group ($(group_differs_by exit_after) pixels differ)"
click_form "${TAB_OPTIONS[@]}"
type_into "${SPEED_SPIN[@]}" abc
click_form "${OK_BUTTON[@]}"
wait_for_exit
for key in ImageInterval=1000 EffectSpeed2=1 ImageSize=3 BackgroundColor=3368601 PlayMusic=0 ForceHide=1 \
  MouseMove=1 MousePress=0 KeyboardPress=1 OnlyEscKeyExit=0 ShowCursor=0 Position=0; do
  grep -q "^$key"$'\r'"\$" "$SAVER/tavrel.002" || fail "expected $key after OK; file: $(cat "$SAVER/tavrel.002")"
done

# The colour box, driven from the keyboard: Down moves one entry, and "Custom" comes after White.
write_settings <<'S'
[Set]
BackgroundColor=65535
ImageInterval=3
S
active_window_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
chooser_gone() { [[ -z $(window_named '^Color$') ]]; }
# Custom opens the colour chooser; keys and clicks go to it once it has the focus.
choose_custom() {
  xdotool key Down Down Down Down Down  # Yellow -> Custom
  CHOOSER=$(wait_for_window '^Color$' 20) || fail "Custom did not open the colour chooser"
  eventually 20 active_window_is "$CHOOSER" || fail "the colour chooser did not get the focus"
  input_taken "$CHOOSER" || fail "the colour chooser did not answer"
}
# The chooser has closed and the dialog has the focus again, ready for keys.
back_to_dialog() {
  eventually 20 chooser_gone || fail "the colour chooser did not close"
  eventually 20 active_window_is "$WIN" || fail "the dialog did not get the focus back"
  handled
}
start_dialog /c
type_into "${INTERVAL_SPIN[@]}" 2500
click_form 180 144     # the colour box: its list opens...
xdotool key Escape     # ...and closes again, leaving the focus on the box
handled
choose_custom
xdotool key Escape     # cancel: the box goes back to Yellow
back_to_dialog
choose_custom
# The chooser's palette: the red column's middle swatch (#e01b24), then "Select".
xdotool mousemove --window "$CHOOSER" 242 96 click 1
input_taken "$CHOOSER" || fail "the colour chooser did not take the click on the swatch"
xdotool mousemove --window "$CHOOSER" 436 276 click 1
back_to_dialog
screenshot custom_colour
click_form "${OK_BUTTON[@]}"
wait_for_exit
for key in BackgroundColor=$((0x241BE0)) ImageInterval=1000; do
  grep -q "^$key"$'\r'"\$" "$SAVER/tavrel.002" || fail "expected $key after OK; file: $(cat "$SAVER/tavrel.002")"
done
echo "PASS dialog_edge_cases"
