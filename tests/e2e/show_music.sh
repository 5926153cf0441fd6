#!/bin/bash
# The show plays its music: with SDL's disk audio driver as the sound card, the track from the
# settings file's music list reaches the audio output (the recorded samples are not silence),
# and closing the show stops it.
source "$(dirname "$0")/show_support/common.sh"
show_setup
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/audio.raw
sox -n -r 44100 -c 2 -b 16 "$SAVER/tone.wav" synth 3 sine 440 vol 0.5 || fail "cannot make the test tone"
write_settings <<S
[Set]
ImageInterval=30
EffectSpeed2=1
RandomImage=0
PlayMusic=1
LoopMusic=0
KeyboardPress=1
[Caption]
Position=0
[Pictures]
$SAVER/red.bmp=1
[Music]
$SAVER/tone.wav=1
S
start_saver /s
wait_for_show
wait_for_first_picture
# Not silence: some sample byte among the first seconds is not zero.
heard() { [[ -s $SDL_DISKAUDIOFILE && -n $(od -An -tx1 -N 400000 "$SDL_DISKAUDIOFILE" | tr -d ' 0\n*') ]]; }
eventually 20 heard || fail "no sound reached the audio output"
press a
saver_ends
echo "PASS show_music"
