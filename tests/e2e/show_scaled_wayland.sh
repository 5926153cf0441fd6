#!/bin/bash
# The show as a Wayland client on an output of scale 2 (a nested weston, 1280x720 physical pixels,
# 640x360 logical): a picture of a 1-pixel pattern shown at its original size stays 1-pixel sharp,
# each of its pixels one physical pixel of the output, not a block of 2x2; a key ends the show.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 1280x736
# Black and white pixels in turn, along every row and every column.
convert -size 240x160 pattern:gray50 -type TrueColor BMP3:"$SAVER/pattern.bmp"
SHOW_PICTURES=("$SAVER/pattern.bmp") SHOW_IMAGE_SIZE=1
settings_with 0 0 1 0 0

# The 16x16 screen pixels from $1,$2 alternate between dark and light (pattern_sharp).
pattern_sharp_at() {
  import -window root "$WORK/.screen.png" 2>/dev/null || return 1
  pattern_sharp "$WORK/.screen.png" "$1" "$2"
}

# The check itself first: on X11, where nothing is scaled, the picture at its original size is
# 1-pixel sharp.
start_window_manager
start_saver /s
wait_for_show
eventually 30 pattern_sharp_at 632 352 ||
  fail "on X11, unscaled, the 1-pixel pattern is not seen as sharp: $SHARP_REPORT of the 16x16 pixels at the centre are grey or repeat a neighbour"
press a
saver_ends
stop_process "$OPENBOX"

start_wayland_outputs 1 1280x720 2
WIN=$WESTON_WIN
start_wayland_saver /s
# The centre of the output, where the picture lies whatever its scale.
eventually 30 pattern_sharp_at 632 352 ||
  fail "the 1-pixel pattern is not 1-pixel sharp on the scale-2 output: of the 16x16 pixels at its centre, $SHARP_REPORT are grey or repeat a neighbour (a stage of the output's 640x360 logical pixels, scaled up by the compositor, shows each as a 2x2 block)"
press a
saver_ends
echo "PASS show_scaled_wayland"
