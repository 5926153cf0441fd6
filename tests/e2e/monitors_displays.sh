#!/bin/bash
# The test displays of several monitors are what they claim, whatever the saver does: the Xorg
# server of the dummy driver has two RandR monitors of different sizes side by side, which SDL
# sees as two displays; a nested weston with two outputs is two displays to SDL's Wayland driver,
# each output's window in its place on the X screen; a weston output of scale 2 is one display of
# half its pixels to SDL, and weston reports the scale.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
saver_folder_setup
[[ -x $TEST_HELPERS/sdl_displays ]] || fail "the test helper sdl_displays is not built in $TEST_HELPERS"

# displays_are EXPECTED WHAT: SDL's displays, "X Y W H MODEW MODEH" a line, are EXPECTED.
displays_are() {
  local seen
  seen=$(sdl_displays 2>"$WORK/sdl.log") || fail "SDL sees no display on $2: $(cat "$WORK/sdl.log")"
  [[ $seen == "$1" ]] || fail "SDL sees on $2:"$'\n'"$seen"$'\n'"not"$'\n'"$1"
}

take_monitors_display 1280x720 1024x768
[[ ${MONITORS[*]} == "0 0 1280 720 1280 0 1024 768" ]] || fail "RandR reports the monitors ${MONITORS[*]}"
displays_are $'0 0 1280 720 1280 720\n1280 0 1024 768 1024 768' "the Xorg server of two monitors"
monitor_centres_show_other "0,0,0" || fail "the root is not in the desktop's colour: $MONITOR_REPORT"
release_display

# One virtual display serves both compositors, one after the other.
take_display 1280x736
start_wayland_outputs 2 640x480
[[ ${MONITORS[*]} == "0 0 640 480 640 0 640 480" ]] || fail "weston's output windows lie at ${MONITORS[*]}"
WAYLAND_DISPLAY=$WAYLAND_NAME displays_are $'0 0 640 480 640 480\n640 0 640 480 640 480' "weston with two outputs"
# Each output draws its own desktop into its own window.
monitor_centres_show_other "0,0,0" || fail "not every output of weston shows on the X screen: $MONITOR_REPORT"
stop_process "$WESTON"

WAYLAND_NAME=wayland-scaled
start_wayland_outputs 1 1280x720 2
[[ ${MONITORS[*]} == "0 0 1280 720" ]] || fail "weston's scaled output window is ${MONITORS[*]}, not 1280x720"
WAYLAND_DISPLAY=$WAYLAND_NAME displays_are "0 0 640 360 640 360" "weston with an output of scale 2"
WAYLAND_DISPLAY=$WAYLAND_NAME weston-info 2>/dev/null | grep -q 'scale: 2,' || fail "weston reports no output of scale 2"
echo "PASS monitors_displays"
