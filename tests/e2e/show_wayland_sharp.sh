#!/bin/bash
# The full-screen show on a Wayland output of scale 2 draws in the output's physical pixels: a
# picture of a 1-pixel checkerboard shown at original size stays a 1-pixel checkerboard on the
# screen (a stage of half the pixels, enlarged by the compositor, would show 2x2 blocks or grey).
# The compositor is a nested weston whose 640x360 output of scale 2 is a 1280x720 window on the
# X display, so the screenshots of the X display show its physical pixels.
source "$(dirname "$0")/show_support/common.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 1280x740
WAYLAND_NAME=wayland-sharp
weston --backend=x11-backend.so --socket="$WAYLAND_NAME" --use-pixman --width=640 --height=360 --scale=2 \
  --idle-time=0 --no-config >"$WORK/weston.log" 2>&1 &
WESTON=$!
PIDS+=("$WESTON")
weston_up() {
  [[ -S $XDG_RUNTIME_DIR/$WAYLAND_NAME ]] || return 1
  WIN=$(xdotool search --classname '^weston' 2>/dev/null) || return 1
  WIN=${WIN%%$'\n'*}
  [[ -n $WIN ]]
}
eventually 30 weston_up || { sed 's/^/  weston: /' "$WORK/weston.log" >&2; fail "weston's output did not show"; }
xdotool windowfocus --sync "$WIN"

convert -size 200x200 pattern:gray50 -type TrueColor "$SAVER/check.png"
write_settings <<S
[Set]
ImageInterval=60
ImageSize=1
BackgroundColor=0
PlayMusic=0
ShowSplash=0
MouseMove=0
MousePress=0
KeyboardPress=1
[Caption]
ForceHide=1
[Pictures]
$SAVER/check.png=1
S

# The 12x12 pixels at the screen's centre (inside the centred picture, whose 200x200 pixels lie
# at 540..739, 260..459) alternate between black and white from each pixel to the next, across
# and down.
centre_is_checkerboard() {
  import -window root "$WORK/screen.png" 2>/dev/null || return 1
  convert "$WORK/screen.png" -crop 12x12+634+354 +repage -depth 8 txt:- | awk '
    NR > 1 { split($1, p, /[,:]/); c[p[1], p[2]] = $3 }
    END {
      for (y = 0; y < 12; y++) for (x = 0; x < 12; x++) {
        v = c[x, y]
        if (v != "#000000" && v != "#FFFFFF") exit 1
        if (x > 0 && v == c[x - 1, y]) exit 1
        if (y > 0 && v == c[x, y - 1]) exit 1
      }
    }'
}

(cd "$SAVER" && exec env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_NAME" ./tavrel /s) >>"$WORK/saver.log" 2>&1 &
APP=$!
PIDS+=("$APP")
eventually 20 centre_is_checkerboard || {
  convert "$WORK/screen.png" -crop 12x12+634+354 +repage -depth 8 txt:- | sed -n 's/^/  /; 2,13p' >&2
  fail "the picture is not shown 1-pixel sharp on the output of scale 2"
}
xdotool key a
saver_ends
echo "PASS show_wayland_sharp"
