# Settings files of the dialog's save tests and what a save must make of them, shared by the
# Linux and the Windows scripts; sourced, never run on its own. Files are written in CRLF, as the
# builder writes them.
#
#   write_every_key FILE       every key of the saver, with comments, unknown keys and sections and
#                              a caption with spaces; its music entry names song.mp3, which the test
#                              puts beside the program. It holds ImageInterval=3, MouseMove=1 and
#                              OnlyEscKeyExit=0.
#   expect_three_changes ORIGINAL RESULT
#                              RESULT is ORIGINAL with ImageInterval=12, MouseMove=0 and
#                              OnlyEscKeyExit=1, and not a byte else
#   write_sparse FILE          a file that lacks most keys
#   expect_sparse_kept ORIGINAL RESULT
#                              every line of ORIGINAL is in RESULT, in order and byte for byte; the
#                              missing keys are added at the end of their own sections; the keys the
#                              dialog only reads are not
# fail and WORK come from the script.

write_every_key() {
  sed 's/$/\r/' >"$1" <<'S'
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
}

expect_three_changes() {
  sed -e 's/^ImageInterval=3\r$/ImageInterval=12\r/' \
    -e 's/^MouseMove=1\r$/MouseMove=0\r/' \
    -e 's/^OnlyEscKeyExit=0\r$/OnlyEscKeyExit=1\r/' "$1" >"$WORK/expected.002"
  [[ $(diff "$1" "$WORK/expected.002" | grep -c '^>') -eq 3 ]] || fail "the expected file is not made right"
  cmp "$WORK/expected.002" "$2" || { diff "$WORK/expected.002" "$2" >&2; fail "OK wrote more or less than the three changes"; }
}

write_sparse() {
  sed 's/$/\r/' >"$1" <<'S'
; sparse
[Set]
ScrName=Sparse
ImageInterval=7
[Pictures]
C:\x.jpg=1
[Caption]
FontSize=20
S
}

expect_sparse_kept() {
  local original=$1 result=$2 key
  awk 'BEGIN { n = 0; i = 0 } NR == FNR { want[n++] = $0; next } i < n && $0 == want[i] { i++ } END { exit i == n ? 0 : 1 }' \
    "$original" "$result" || { cat -A "$result" >&2; fail "an original line was changed, lost or moved"; }
  for key in FlashQuality=1 PlayMusic=0 MouseMove=0 MousePress=1 EffectSpeed2=3 ImageSize=0 RandomImage=1; do
    grep -q "^$key"$'\r'"\$" "$result" || fail "missing $key after the first save"
  done
  grep -q $'^ForceHide=1\r$' "$result" || fail "ForceHide not added to Caption"
  # Keys are added at the end of their own section, before the next section starts.
  awk '/^\[/ { section = $0 } /^FlashQuality=/ && section != "[Set]\r" { exit 1 }
       /^ForceHide=/ && section != "[Caption]\r" { exit 1 }' "$result" || fail "a key went to the wrong section"
  ! grep -q '^Author=' "$result" || fail "Author must never be written"
}
