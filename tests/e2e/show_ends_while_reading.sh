#!/bin/bash
# A key ends the show while the next picture is still being read: here a 48-megapixel phone photo
# (HEIC, a grid of 192 tiles), which takes seconds to decode, follows the first picture with an
# interval of one second, so the key comes while the show's tick waits for that picture. The
# reading runs on a thread of its own: the window goes at once. The delays are reported, never
# judged (the machine may be busy); the check is that the show ends.
source "$(dirname "$0")/show_support/common.sh"
show_setup
cp "$(dirname "$0")/../fixtures/pictures/heic-phone-48mp.heic" "$SAVER/photo.heic"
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

start_saver /s
wait_for_show
wait_for_first_picture
READ_FROM=$(cpu_ticks)
SHOWN_AT=$(now_ms)
eventually 60 reading_past_the_tick || fail "the saver was not reading the photo after the interval"
screen_shows 640 360 "255,0,0" || { screenshot show_ends_while_reading; fail "the photo was shown before the key"; }
pressed=$(now_ms)
press space
eventually 30 window_gone || { screenshot show_ends_while_reading; fail "the show stayed on screen after the key"; }
gone=$(now_ms)
saver_ends
ended=$(now_ms)
echo "key to window gone: $((gone - pressed)) ms; key to program end: $((ended - pressed)) ms"
echo "PASS show_ends_while_reading"
