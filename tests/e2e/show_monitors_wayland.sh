#!/bin/bash
# The show as a Wayland client of a nested weston with two outputs: every output shows a picture,
# in list order each its own, one key ends the show on both, and nothing of it is left.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 1280x496
start_wayland_outputs 2 640x480
# Keys sent to one of weston's windows reach the Wayland surface in focus.
WIN=$WESTON_WIN
four_pictures
settings_with 0 0 1 0 0 4
show_covers_every_monitor start_wayland_saver /s
echo "PASS show_monitors_wayland"
