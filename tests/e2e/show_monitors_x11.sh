#!/bin/bash
# The show on a real X server with two monitors of different sizes (1280x720 beside 1024x768,
# two RandR outputs of the dummy video driver): every monitor shows a picture, in list order each
# its own, one key ends the show on both, and nothing of it is left.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
saver_folder_setup
take_monitors_display 1280x720 1024x768
start_window_manager
four_pictures
settings_with 0 0 1 0 0 4
start_show() {
  start_saver /s
  wait_for_show
}
show_covers_every_monitor start_show
echo "PASS show_monitors_x11"
