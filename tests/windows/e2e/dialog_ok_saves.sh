#!/bin/bash
# OK writes what the user changed and leaves every other byte of the settings file as it was:
# the interval is typed, two exit boxes are toggled, and the file afterwards differs from the
# original in exactly those three lines. A second file that lacks most keys keeps all of its
# lines, in order, and gains the missing keys at the end of their sections. The keyboard only:
# Tab, the arrows on the page control, Space on a check box, Enter for the default button and
# Alt+O for OK.
source "$(dirname "$0")/common.sh"
saver_setup
touch "$SAVER/song.mp3"  # the music list names it, so "Play background music" is usable

sed 's/$/\r/' >"$SAVER/Holiday.002" <<'S'
; Made by the saver builder. Comments, unknown keys and sections must survive a save.
[Set]
ImageSize=1
RandomImage=0
AllowReverseTransition=1
ClearOldImage=0
PlayMusic=1
RandomMusic=1
LoopMusic=0
ImageInterval=3
BackgroundColor=8421376
EffectSpeed2=2
PicturePath=C:\Pictures\
MusicPath=C:\Music\
UnknownKey=kept as it is
MouseMove=1
MousePress=1
KeyboardPress=1
ShowCursor=0
OnlyEscKeyExit=0
FlashRandom=0
FlashMute=1
FlashSize=2
FlashQuality=1
FlashColor=255
FlashStopTime=10
FlashDownloadTime=20
VideoRandom=1
VideoMute=0
VideoSize=0
VideoDownloadTime=20
VideoShowStatus=1
VideoPreview=0
FlashPreview=1
WebRandom=1
WebImage=1
WebSound=1
WebVideo=1
WebScript=1
WebActiveX=0
WebOffline=0
WebHideScrollBar=1
WebFlatBorder=1
WebStopPopup=1
WebInterval=10
WebMaxInterval=15
WebShowStatus=1
RandomPosition=1
ScrName=Save Test
BuildName=Builder 3
BuildAuthor=Someone
BuildWebsite=http://builder.example
BuildEmail=builder@example.com
IconFile=C:\Icons\saver.ico
ImageEncrypt=0
HideOndrixText=0
Build_NotCreateIcons=0
Build_DisableSetupPrompt=1
Build_AddPassword=0
NoUserSetting=0
Back_Mode_UseColor=1
Back_Image_UseTiled=0
Back_Image_Filename=C:\Backgrounds\sky.jpg
Back_Image_Path=C:\Backgrounds\
MediaPlayerMp3=0
TransparentMode=0
TransparentModeColor=0
ShowSplash=0
SplashImage=
Author=Ann Example
Website=http://ann.example
ScrEmail=ann@example.com

[Caption]
ForceHide=0
Position=3
X=10
Y=10
FontName=DejaVu Sans
FontSize=16
FontColor=16777215
FontBold=1
FontItalic=0
FontUnderline=0
FontStrikeout=0
[Pictures]
C:\Program Files\Test\a.jpg=1
[Music]
C:\Program Files\Test\song.mp3=1
[captions]
a.jpg = A caption with spaces ; and a semicolon
[Transitions]
30=0
[Extra]
something=else
S
cp "$SAVER/Holiday.002" "$WORK/original.002"

# From the page control: Tab Tab reaches the interval box (its text selected), back to the page
# control, Right shows "Exit Conditions", Tab reaches "Mouse Move Event", four more "Exit only
# when press ESC key "; Enter is OK.
start_dialog /c
press Tab Tab 1 2 shift+Tab shift+Tab Right Tab space Tab Tab Tab Tab space Return
ends_within 20
sed -e 's/^ImageInterval=3\r$/ImageInterval=12\r/' \
  -e 's/^MouseMove=1\r$/MouseMove=0\r/' \
  -e 's/^OnlyEscKeyExit=0\r$/OnlyEscKeyExit=1\r/' "$WORK/original.002" >"$WORK/expected.002"
[[ $(diff "$WORK/original.002" "$WORK/expected.002" | grep -c '^>') -eq 3 ]] || fail "the expected file is not made right"
cmp "$WORK/expected.002" "$SAVER/Holiday.002" ||
  { diff "$WORK/expected.002" "$SAVER/Holiday.002" >&2; fail "OK wrote more or less than the three changes"; }

# A sparse file: its own lines stay, in order and byte for byte; the missing keys are added.
sed 's/$/\r/' >"$SAVER/Holiday.002" <<'S'
; sparse
[Set]
ScrName=Sparse
ImageInterval=7
[Pictures]
C:\x.jpg=1
[Caption]
FontSize=20
S
cp "$SAVER/Holiday.002" "$WORK/original.002"
start_dialog /c
press alt+o
ends_within 20
result=$SAVER/Holiday.002
awk 'BEGIN { n = 0; i = 0 } NR == FNR { want[n++] = $0; next } i < n && $0 == want[i] { i++ } END { exit i == n ? 0 : 1 }' \
  "$WORK/original.002" "$result" || { cat -A "$result" >&2; fail "an original line was changed, lost or moved"; }
for key in ImageInterval=7 FlashQuality=1 PlayMusic=0 MouseMove=0 MousePress=1 EffectSpeed2=3 ImageSize=0 RandomImage=1; do
  grep -q "^$key"$'\r'"\$" "$result" || fail "missing $key after the save"
done
grep -q $'^ForceHide=1\r$' "$result" || fail "ForceHide not added to Caption"
awk '/^\[/ { section = $0 } /^FlashQuality=/ && section != "[Set]\r" { exit 1 }
     /^ForceHide=/ && section != "[Caption]\r" { exit 1 }' "$result" || fail "a key went to the wrong section"
! grep -q '^Author=' "$result" || fail "Author must never be written"
echo "PASS windows dialog_ok_saves"
