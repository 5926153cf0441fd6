#!/bin/bash
# The settings dialog at the monitor's scale: with the desktop at 144 and 192 dots per inch (Wine
# takes the scale of its one monitor from HKCU\Control Panel\Desktop\LogPixels), the dialog's
# client area, its OK button and the outline of its title band are the 96-dots-per-inch form's
# times 1.5 and 2, and its title's text as large, measured in screenshots; the program declares
# itself aware of the scale, so the system does not stretch a form of 96 dots per inch instead.
# The pictures at each scale are kept as windows_dialog_<dpi>.png among the test artifacts.
source "$(dirname "$0")/common.sh"
ARTIFACTS=${TAVREL_E2E_ARTIFACTS:-$BIN/../e2e-artifacts}
saver_setup
sed 's/$/\r/' >"$SAVER/Holiday.002" <<'S'
[Set]
ScrName=Holiday Pictures
Author=Ann Example
S

DESKTOP='HKCU\Control Panel\Desktop'
# The prefix may serve other tests after this one: it gets its scale back.
was=$(wine reg query "$DESKTOP" /v LogPixels 2>/dev/null | tr -d '\r' | awk '/LogPixels/ {print $3}' || true)
restore_prefix() {
  if [[ -n $was ]]; then
    wine reg add "$DESKTOP" /v LogPixels /t REG_DWORD /d "$((was))" /f >/dev/null 2>&1 || true
  else
    wine reg delete "$DESKTOP" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap 'status=$?; restore_prefix; wineserver -k 2>/dev/null || true; cleanup "$status"' EXIT
[[ -n ${TAVREL_WINE_PREFIX:-} ]] && trap 'status=$?; restore_prefix; cleanup "$status"' EXIT

# A length of the 96-dots-per-inch form at DPI, rounded as the program rounds.
at() { echo $((($1 * DPI + 48) / 96)); }
# The size "WxH" of the dark pixels (text, frames) inside a rectangle of the dialog's client area.
dark_size() {
  local w=$1 h=$2 x=$3 y=$4 threshold=$5
  convert "$WORK/screen.png" -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage -colorspace gray \
    -threshold "$threshold" -negate -trim -format '%wx%h' info:
}
pixel_of() {
  convert "$WORK/screen.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}
# "got" is within `slack` pixels of "want".
within() { awk -v g="$1" -v w="$2" -v s="$3" 'BEGIN { d = g - w; exit !(d >= -s && d <= s) }'; }
band_outline_drawn() {
  import -window root "$WORK/screen.png" 2>/dev/null || return 1
  # The left edge halfway down and the top edge, where the 96-dots-per-inch form has them at
  # (22, 45) and (100, 21).
  [[ $(pixel_of $((X + $(at 22))) $((Y + $(at 45)))) == "64,128,128" &&
    $(pixel_of $((X + $(at 100))) $((Y + $(at 21)))) == "64,128,128" ]]
}

xdotool mousemove 0 0
for DPI in 96 144 192; do
  wine reg add "$DESKTOP" /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 || fail "cannot set LogPixels $DPI"
  start_dialog /c
  read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [[ $width -eq $(at 438) && $height -eq $(at 334) ]] ||
    fail "at $DPI dots per inch the client area is ${width}x${height}, not $(at 438)x$(at 334)"
  eval "$(xwininfo -id "$WIN" | awk '/Absolute upper-left X:/ {print "X=" $4} /Absolute upper-left Y:/ {print "Y=" $4}')"
  eventually 20 band_outline_drawn || fail "at $DPI dots per inch the title band's outline is not at its scaled place"

  # The OK button (257, 297, 73 x 25 as designed): its frame, with a margin that holds nothing else.
  margin=$(at 5)
  ok=$(dark_size $(($(at 330) - $(at 257) + 2 * margin)) $(($(at 322) - $(at 297) + 2 * margin)) \
    $(($(at 257) - margin)) $(($(at 297) - margin)) 60%)
  scale=$(awk -v d="$DPI" 'BEGIN { print d / 96 }')
  if ! within "${ok%x*}" "$(awk -v s="$scale" 'BEGIN { print 73 * s }')" 2 ||
    ! within "${ok#*x}" "$(awk -v s="$scale" 'BEGIN { print 25 * s }')" 2; then
    fail "at $DPI dots per inch the OK button is $ok, not $scale times 73x25"
  fi

  # The title's text, in its label (32, 24, 230 x 27 as designed): as large as the scale makes it,
  # give or take what the font's hinting rounds (4 % and a pixel).
  title=$(dark_size "$(at 230)" "$(at 27)" "$(at 32)" "$(at 24)" 50%)
  if [[ $DPI -eq 96 ]]; then
    title96=$title
  else
    for side in 1 2; do
      got=$(echo "$title" | cut -dx -f$side)
      want=$(echo "$title96" | cut -dx -f$side | awk -v s="$scale" '{ print $1 * s }')
      within "$got" "$want" "$(awk -v w="$want" 'BEGIN { print w * 0.04 + 1 }')" ||
        fail "at $DPI dots per inch the title's text is $title, not $scale times $title96"
    done
  fi

  mkdir -p "$ARTIFACTS"
  convert "$WORK/screen.png" -crop "${width}x${height}+${X}+${Y}" +repage "$ARTIFACTS/windows_dialog_$DPI.png"
  press Escape
  ends_within 20
done
echo "PASS windows dialog_scaled"
