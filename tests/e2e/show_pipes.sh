#!/bin/bash
# Pipes named like a picture, an MP3 and an OGG in the lists: the saver never opens them (a pipe
# no one writes would hold the show's only thread), the pictures around them still show, and a
# key still ends the show at once.
source "$(dirname "$0")/show_support/common.sh"
show_setup
mkfifo "$SAVER/pipe.jpg" "$SAVER/pipe.mp3" "$SAVER/pipe.ogg"
for music in pipe.mp3 pipe.ogg; do
  write_settings <<S
[Set]
ImageInterval=1
EffectSpeed2=1
RandomImage=0
PlayMusic=1
LoopMusic=1
KeyboardPress=1
[Caption]
Position=0
[Pictures]
$SAVER/red.bmp=1
$SAVER/pipe.jpg=1
$SAVER/blue.bmp=1
[Music]
$SAVER/$music=1
S
  start_saver /s
  wait_for_show
  wait_for_first_picture
  # The pipe's turn keeps red; the picture after it shows.
  eventually 15 screen_shows 640 360 "0,0,255" || fail "with $music: the show did not go on past the pipe"
  press a
  saver_ends
done
echo "PASS show_pipes"
