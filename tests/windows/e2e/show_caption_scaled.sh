#!/bin/bash
# A caption is as large to the eye on a monitor the system scales to 200 % as at 100 %: the saver
# is aware of each monitor's scale, and the show draws the caption's points at that monitor's
# dots per inch, twice as many pixels tall at 192 as at 96, while the picture keeps the
# monitor's own pixels. The screens of both scales are kept as windows_caption_<dpi>.png.
source "$(dirname "$0")/common.sh"
saver_setup
settings_with 0 0 1 0 0
# The first picture's caption (its file name), white, at the top of the screen.
sed -i 's/^ForceHide=1\r$/ForceHide=0\r/; s/^Position=0\r$/Position=4\r\nFontName=DejaVu Sans\r\nFontSize=20\r\nFontColor=16777215\r/' \
  "$SAVER/Holiday.002"

# The caption's height: all that is not the picture's red in the top rows of the screen.
caption_shown() { CAPTION=$(ink_height 255,0,0 200) && ((CAPTION > 1)); }

# One show at the scale set now: the caption's height, then a key ends it.
measure_caption() {
  start_saver /s
  wait_for_show
  eventually 30 screen_is_near "255,0,0" 640 360 || fail "the first picture did not come (dpi $1)"
  eventually 30 caption_shown || fail "no caption at the top of the screen (dpi $1)"
  mkdir -p "$ARTIFACTS"
  cp "$WORK/screen.png" "$ARTIFACTS/windows_caption_$1.png"
  press a
  ends_within 10
}

measure_caption 96
plain=$CAPTION
wine_log_pixels 192
measure_caption 192
scaled=$CAPTION
((plain >= 15)) || fail "the caption at 100 % is $plain pixels tall: too small to compare"
# Twice, within what hinting makes of one glyph's rows at either size.
((10 * scaled >= 18 * plain && 10 * scaled <= 22 * plain)) ||
  fail "at 200 % the caption is $scaled pixels tall, at 100 % $plain: not twice"
echo "PASS windows show_caption_scaled ($plain -> $scaled pixels)"
