#!/bin/bash
# The settings dialog opens for /c, for no argument and for a switch that carries its window on
# the same argument; it is the program's only window, its client area is 438 x 334 pixels with
# the title band's outline, it has the program's icon, and Esc ends the program with it. The picture of the dialog is kept
# as windows_dialog.png among the test artifacts.
source "$(dirname "$0")/common.sh"
ARTIFACTS=${TAVREL_E2E_ARTIFACTS:-$BIN/../e2e-artifacts}
saver_setup
sed 's/$/\r/' >"$SAVER/Holiday.002" <<'S'
[Set]
ScrName=Holiday Pictures
Author=Ann Example
Website=http://ann.example
ScrEmail=ann@example.com
BackgroundColor=8421376
[Caption]
Position=3
S

# The colour of one pixel of a picture as "r,g,b".
pixel_of() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
title_band_drawn() {
  import -window "$WIN" "$WORK/dialog.png" 2>/dev/null &&
    [[ $(pixel_of "$WORK/dialog.png" 22 45) == "64,128,128" && $(pixel_of "$WORK/dialog.png" 100 21) == "64,128,128" ]]
}

# The pointer out of the dialog's way, so that no control shows it hovering in the picture.
xdotool mousemove 0 0
for args in "/c" "" "-C" "/c:1234" "/p:1234" "/a"; do
  # shellcheck disable=SC2086  # an empty $args stands for no argument at all
  start_dialog $args
  [[ $(xdotool search --onlyvisible --name '^Lumavue Setting$' | wc -l) -eq 1 ]] || fail "'$args': expected exactly one dialog"
  [[ -z $(xdotool search --onlyvisible --name '^(Screen Show|PreviewForm)$' 2>/dev/null) ]] || fail "'$args': a show window appeared"
  read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [[ $width -eq 438 && $height -eq 334 ]] || fail "'$args': client area is ${width}x${height}, not 438x334"
  eventually 20 title_band_drawn || fail "'$args': the title band's outline was not drawn"

  if [[ $args == "/c" ]]; then
    # The program's icon is the dialog's, in its title bar and in the window manager's task list:
    # the window's 32x32 icon has the program icon's colour (the sun's) at (10, 10).
    want=$(convert "$HERE/../../../src/backends/win32/tavrel.ico[2]" -format '%[fx:int(255*p{10,10}.r)],%[fx:int(255*p{10,10}.g)],%[fx:int(255*p{10,10}.b)]' info:)
    got=$(xprop -id "$WIN" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ',' | awk '
      { for (i = 3; i <= NF; i++) v[n++] = $i }
      END { at = 0
            while (at + 1 < n) { w = v[at]; h = v[at + 1]
              if (w == 32 && h == 32) { p = v[at + 2 + 10 * 32 + 10]
                printf "%d,%d,%d", int(p / 65536) % 256, int(p / 256) % 256, p % 256; exit }
              at += 2 + w * h } }')
    awk -v got="$got" -v want="$want" 'BEGIN { if (split(got, g, ",") != 3) exit 1; split(want, w, ",")
      for (i = 1; i <= 3; i++) { d = g[i] - w[i]; if (d < -8 || d > 8) exit 1 } }' ||
      fail "the dialog's icon is not the program's: $got at (10, 10), not $want"
    # The dialog with its frame, as the user sees it.
    eval "$(xwininfo -id "$WIN" | awk '/Absolute upper-left X:/ {print "X=" $4} /Absolute upper-left Y:/ {print "Y=" $4}')"
    read -r left right top bottom < <(xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | tr -d ',' | awk '/=/ {print $3, $4, $5, $6}')
    mkdir -p "$ARTIFACTS"
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "$((438 + ${left:-0} + ${right:-0}))x$((334 + ${top:-0} + ${bottom:-0}))+$((X - ${left:-0}))+$((Y - ${top:-0}))" +repage \
      "$ARTIFACTS/windows_dialog.png"
  fi
  press Escape
  ends_within 20
done
echo "PASS windows dialog_opens"
