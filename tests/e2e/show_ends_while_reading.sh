#!/bin/bash
# A key ends the show while the next picture is still being read: here a 128-megapixel photo laid
# out as a phone lays it out (HEIC, a grid of 512 tiles), which takes seconds to decode, follows
# the first picture with an interval of one second, so the key comes while the show's tick waits
# for that picture. The reading runs on a thread of its own: the window goes at once. The delays
# are reported, never judged (the machine may be busy); the check is that the show ends. A machine
# fast enough to show the photo before the test looks makes the attempt void, and it is made
# again.
source "$(dirname "$0")/show_support/common.sh"
show_setup
FIXTURES=$(cd "$(dirname "$0")/../fixtures/pictures" && pwd)
# The fixtures' own writer codes one tile with ImageMagick and lists it as every tile of the grid.
python3 - "$FIXTURES" "$SAVER/photo.heic" <<'PY' || fail "cannot make the photo"
import sys
sys.path.insert(0, sys.argv[1])
import make_heif_fixtures as heif
hvcc, coded = heif.coded_picture(["-size", "512x512", "gradient:#305080-#C0A040"])
heif.write(sys.argv[2], heif.heif_file(hvcc, coded, (512, 512), grid=(32, 16, 16384, 8192)))
PY
write_settings <<S
[Set]
ScrName=E2E
ImageInterval=1
EffectSpeed2=1
RandomImage=0
ImageSize=0
BackgroundColor=0
PlayMusic=0
ShowSplash=0
Back_Mode_UseColor=1
MouseMove=0
MousePress=0
KeyboardPress=1
[Caption]
ForceHide=1
Position=0
[Pictures]
$SAVER/red.bmp=1
$SAVER/photo.heic=1
S

# The processor time the saver has used, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP/stat" 2>/dev/null; }
# The photo's reading began as the first picture's transition ended; once the interval is over
# and the saver is still at work, the tick has come and waits for the photo.
reading_past_the_tick() {
  (($(now_ms) >= SHOWN_AT + 1200)) && (($(cpu_ticks) > READ_FROM + $(getconf CLK_TCK) / 2))
}
window_gone() { [[ -z $(window_named '^Screen Show$') ]]; }

for attempt in 1 2 3; do
  start_saver /s
  wait_for_show
  wait_for_first_picture
  READ_FROM=$(cpu_ticks)
  SHOWN_AT=$(now_ms)
  eventually 60 reading_past_the_tick || fail "the saver was not reading the photo after the interval"
  screen_shows 640 360 "255,0,0" && break
  echo "attempt $attempt: the photo was shown before the test could press the key; again"
  ((attempt < 3)) || { screenshot show_ends_while_reading; fail "the photo was shown before the key, three times"; }
  stop_with TERM
done
pressed=$(now_ms)
press space
eventually 30 window_gone || { screenshot show_ends_while_reading; fail "the show stayed on screen after the key"; }
gone=$(now_ms)
saver_ends
ended=$(now_ms)
echo "key to window gone: $((gone - pressed)) ms; key to program end: $((ended - pressed)) ms"
echo "PASS show_ends_while_reading"
