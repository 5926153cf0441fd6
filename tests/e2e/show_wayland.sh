#!/bin/bash
# The full-screen show as a Wayland client, with no X display named: under a nested weston (whose
# output the screenshots of its X display show) the first picture covers the output, the pointer
# is hidden over the show unless ShowCursor is on, and the input the settings allow ends it.
source "$(dirname "$0")/show_support/common.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps installs it)"
saver_folder_setup
# The compositor's output leaves a strip of the X screen below it, where the X pointer can leave
# it (wayland_pointer_to).
take_display 1280x736
start_nested_wayland wayland-e2e 1280x720
# Keys sent to weston's window reach the Wayland surface in focus: the show's, once it is up.
WIN=$WESTON_WIN
red="255,0,0"

# The compositor's pointer rests away from the points the first picture is checked at, and the
# show's surface appears under it; then it moves onto the show. (Each move goes somewhere else: a
# --sync move to where the pointer already is waits for a motion that never comes.)
start_show() {
  wayland_pointer_to 400 300
  start_wayland_saver /s
  wait_for_first_picture
  [[ -z $(xdotool search --name '^Screen Show$' 2>/dev/null) ]] || fail "the show opened an X window"
  xdotool mousemove --sync 420 320
}

# Keyboard exit on: the pointer stays hidden over the show, and a key ends it.
settings_with 0 0 1 0 0
start_show
# shellcheck disable=SC2046  # pointer_pixels gives the points as separate words
holds_for 1 screen_shows_all "$red" $(pointer_pixels 420 320) || {
  screenshot wayland_pointer_shown
  fail "the pointer is drawn over the show"
}
press a
saver_ends

# ShowCursor on: the pointer is drawn, the mouse is ignored, and any key ends the show even with
# keyboard exit off.
settings_with 1 1 0 1 0
start_show
# shellcheck disable=SC2046
eventually 10 screen_shows_other "$red" $(pointer_pixels 420 320) || {
  screenshot wayland_pointer_hidden
  fail "ShowCursor on, but no pointer is drawn over the show"
}
xdotool mousemove 500 400 mousemove 510 410 mousemove 520 420 mousemove 530 430 mousemove 540 440 \
  mousemove 550 450 mousemove 560 460 mousemove 570 470 click 1 click 3
holds_for 1 still_running || fail "with ShowCursor on, the mouse ended the show"
press b
saver_ends

# Mouse-move exit on: seven moves in one burst end the show.
settings_with 1 0 0 0 0
start_show
xdotool mousemove 500 400 mousemove 510 410 mousemove 520 420 mousemove 530 430 mousemove 540 440 \
  mousemove 550 450 mousemove 560 460
saver_ends
echo "PASS show_wayland"
