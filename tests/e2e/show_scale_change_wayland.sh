#!/bin/bash
# An output whose scale changes during the show as a Wayland client (a compositor set from 100 % to
# 200 % and back, sway, its output a window of a virtual X display): the show follows the output
# in its own pixels, and a 1-pixel pattern shown at its original size stays 1-pixel sharp at each
# scale, not a block of 2x2 pixels stretched by the compositor; a key ends the show.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
command -v wtype >/dev/null || fail "wtype is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 1280x720
start_sway_outputs 1280x720
OUTPUT=${SWAY_OUTPUTS[0]}
# Black and white pixels in turn, along every row and every column.
convert -size 240x160 pattern:gray50 -type TrueColor BMP3:"$SAVER/pattern.bmp"
SHOW_PICTURES=("$SAVER/pattern.bmp") SHOW_IMAGE_SIZE=1
settings_with 0 0 1 0 0

# The output as the compositor shows it, in its physical pixels: sharp at its centre, where the
# picture lies whatever the scale.
output_sharp() {
  WAYLAND_DISPLAY=$WAYLAND_NAME grim -o "$OUTPUT" "$WORK/.output.png" 2>/dev/null || return 1
  pattern_sharp "$WORK/.output.png" 632 352
}
scale_is() { [[ $(sway_msg -r -t get_outputs | jq -r ".[] | select(.name == \"$OUTPUT\") | .scale") == "$1" ]]; }

start_wayland_saver /s
eventually 30 output_sharp || fail "at scale 1 the 1-pixel pattern is not sharp: $SHARP_REPORT of the 16x16 pixels at the centre are grey or repeat a neighbour"
for scale in 2 1; do
  sway_msg output "$OUTPUT" scale "$scale" >/dev/null || fail "the compositor took no scale $scale"
  eventually 10 scale_is "$scale" || fail "the output did not take scale $scale"
  eventually 30 output_sharp ||
    fail "after the output's scale became $scale during the show, the 1-pixel pattern is not sharp: $SHARP_REPORT of the 16x16 pixels at the centre are grey or repeat a neighbour (its screen: $(keep_output_shot output))"
  still_running || fail "the show ended when the output's scale became $scale"
done
WAYLAND_DISPLAY=$WAYLAND_NAME wtype a || fail "no key could be sent to the compositor"
saver_ends
echo "PASS show_scale_change_wayland"
