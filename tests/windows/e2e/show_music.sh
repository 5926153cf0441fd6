#!/bin/bash
# The show plays its music from track to track. The first track, half a second of silence as MP3,
# plays through mpegdll.dll beside the saver; its end moves the playlist on to the second, a tone,
# as WAV through the system's MCI, then (second run) as MP3 through mpegdll.dll again. With
# MediaPlayerMp3 on (third run) both MP3 tracks play through MCI, the first one's end notice
# moving the playlist on. Wine's ALSA
# driver is the sound card here, writing into a file (an ALSA configuration in a home folder of
# the test's own), so what reaches the sound card can be read back: the tone's samples in it show
# that the first track played to its end and the second one started. A key ends the show.
source "$(dirname "$0")/common.sh"
saver_setup
cp "$BIN/mpegdll.dll" "$SAVER/"

# Wine's ALSA driver on, the other audio drivers off, and ALSA's default device a file.
export WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv,wineoss.drv="
AUDIO=$WORK/audio.raw
export HOME=$WORK/home
mkdir -p "$HOME"
cat >"$HOME/.asoundrc" <<A
pcm.!default {
  type file
  slave.pcm "null"
  file "$AUDIO"
  format "raw"
}
A

# Digital silence (no dither) decodes to zero samples; the tone does not.
sox -D -n -r 44100 -c 2 -b 16 "$WORK/silence.wav" trim 0 0.5 && lame --quiet "$WORK/silence.wav" "$SAVER/silence.mp3" ||
  fail "cannot make the silent track"
sox -n -r 44100 -c 2 -b 16 "$SAVER/tone.wav" synth 1 sine 440 vol 0.5 && lame --quiet "$SAVER/tone.wav" "$SAVER/tone.mp3" ||
  fail "cannot make the tone"

music_settings() {
  sed 's/$/\r/' >"$SAVER/Holiday.002" <<S
[Set]
ImageInterval=30
EffectSpeed2=1
RandomImage=0
PlayMusic=1
RandomMusic=0
LoopMusic=0
MediaPlayerMp3=$2
KeyboardPress=1
[Caption]
ForceHide=1
Position=0
[Pictures]
$(windows_path "$CYRILLIC/красный.jpg")=1
[Music]
$(windows_path "$SAVER/silence.mp3")=1
$(windows_path "$SAVER/$1")=1
S
}

# Not silence: some sample byte that reached the sound card is not zero.
heard() { [[ -s $AUDIO && -n $(od -An -tx1 -N 400000 "$AUDIO" | tr -d ' 0\n*') ]]; }

for run in "tone.wav 0" "tone.mp3 0" "tone.mp3 1"; do
  read -r second mcimp3 <<<"$run"
  rm -f "$AUDIO"
  music_settings "$second" "$mcimp3"
  start_saver /s
  wait_for_show
  eventually 30 heard || fail "the second track ($second, MediaPlayerMp3=$mcimp3) never reached the sound card"
  press a
  ends_within 10
done
echo "PASS windows show_music"
