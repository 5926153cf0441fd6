#!/bin/bash
# A soak of the real saver: under Xvfb, the full-screen show with every transition style enabled,
# the fastest speed, a picture a second, captions and looping music, for SECONDS (default 60).
# Run with the sanitizer build's bin folder: any report of the address, leak or undefined-
# behaviour sanitizers, any error on stderr, a crash, or an end with a non-zero status (the leak
# checker ends the process with one) fails the soak.
#   tests/soak/show_soak.sh BUILD/bin [SECONDS]
source "$(dirname "$0")/../e2e/show_support/common.sh"
seconds=${2:-60}
show_setup
sox -n -r 44100 -c 2 -b 16 "$SAVER/tone.wav" synth 0.2 sine 440 vol 0.3 || fail "cannot make the test tone"
convert -size 640x360 gradient:yellow-green -type TrueColor BMP3:"$SAVER/small.bmp"
write_settings <<S
[Set]
ImageInterval=1
EffectSpeed2=1
RandomImage=1
ImageSize=0
PlayMusic=1
LoopMusic=1
KeyboardPress=1
[Caption]
ForceHide=0
Position=3
[Pictures]
$SAVER/red.bmp=1
$SAVER/small.bmp=1
$SAVER/blue.bmp=1
[Music]
$SAVER/tone.wav=1
S
start_saver /s
wait_for_show
wait_for_first_picture
# The observation window of the soak: the saver must stay up the whole time.
holds_for "$seconds" still_running || fail "the saver ended during the soak"
press a
saver_ends
if grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: |tavrel: ' "$WORK/saver.log" >&2; then
  fail "the soak reported errors"
fi
echo "PASS show_soak (${seconds}s)"
