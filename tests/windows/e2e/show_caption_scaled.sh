#!/bin/bash
# A caption is as large to the eye on a monitor the system scales to 200 % as at 100 %: the saver
# is aware of each monitor's scale, and the show draws the caption's points at that monitor's
# dots per inch, twice as many pixels tall at 192 as at 96, while the picture keeps the
# monitor's own pixels. The screens of both scales are kept as windows_caption_<dpi>.png.
source "$(dirname "$0")/common.sh"
ARTIFACTS=${TAVREL_E2E_ARTIFACTS:-$BIN/../e2e-artifacts}
saver_setup
settings_with 0 0 1 0 0
# The first picture's caption (its file name), white, at the top of the screen.
sed -i 's/^ForceHide=1\r$/ForceHide=0\r/; s/^Position=0\r$/Position=4\r\nFontName=DejaVu Sans\r\nFontSize=20\r\nFontColor=16777215\r/' \
  "$SAVER/Holiday.002"

# The height of the caption's ink in the screen's top rows: everything there that is not the
# picture's red (a JPEG's red, a step or two off).
caption_height() {
  import -window root "$WORK/screen.png" 2>/dev/null || return 1
  convert "$WORK/screen.png" -crop 1280x200+0+0 +repage -fill red -fuzz 10% -opaque red \
    -bordercolor red -border 1 -trim -format '%h' info: 2>/dev/null
}
caption_shown() { CAPTION=$(caption_height) && ((CAPTION > 1)); }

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
