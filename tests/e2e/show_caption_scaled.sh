#!/bin/bash
# A caption is as large to the eye on a desktop scaled to 200 % as at 100 %: on X11 the desktop
# says its scale in the Xft.dpi resource, and the show draws the caption's points at it, twice
# as many pixels tall at 192 as at 96.
source "$(dirname "$0")/show_support/common.sh"
show_setup
SHOW_PICTURES=("$SAVER/red.bmp")
settings_with 0 0 1 0 0 30
# The caption of the one picture, white, at the top of the screen.
sed -i 's/^ForceHide=1\r$/ForceHide=0\r/; s/^Position=0\r$/Position=4\r\nFontName=DejaVu Sans\r\nFontSize=20\r\nFontColor=16777215\r/' \
  "$SAVER/tavrel.002"
printf '[captions]\r\nred.bmp=Hello\r\n' >>"$SAVER/tavrel.002"

# The caption's height: all that is not the picture's red in the top rows of the screen.
caption_shown() { CAPTION=$(ink_height 255,0,0 200) && ((CAPTION > 1)); }

# One show on the display as it is set now: the caption's height, then a key ends it.
measure_caption() {
  start_saver /s
  wait_for_show
  wait_for_first_picture
  eventually 20 caption_shown || fail "no caption at the top of the screen (Xft.dpi: $(xrdb -query | grep Xft.dpi))"
  screenshot "show_caption_scaled_$1"
  press a
  saver_ends
}

measure_caption 96
plain=$CAPTION
echo "Xft.dpi: 192" | xrdb -merge
measure_caption 192
scaled=$CAPTION
((plain >= 15)) || fail "the caption at 100 % is $plain pixels tall: too small to compare"
# Twice, within what hinting makes of one glyph's rows at either size.
((10 * scaled >= 18 * plain && 10 * scaled <= 22 * plain)) ||
  fail "at Xft.dpi 192 the caption is $scaled pixels tall, at 96 $plain: not twice"
echo "PASS show_caption_scaled ($plain -> $scaled pixels)"
