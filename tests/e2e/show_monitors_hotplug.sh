#!/bin/bash
# Monitors that come and go during the show, on a real X server with two monitors (two RandR
# outputs of the dummy video driver): the second monitor switched off takes its window with it
# and the show goes on on the first; switched on again, it is covered and shows
# pictures again; a change of the main monitor keeps the show; one key then ends it everywhere.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
saver_folder_setup
take_monitors_display 1280x720 1024x768
start_window_manager
four_pictures
settings_with 0 0 1 0 0 4
desktop_seen
start_saver /s
wait_for_show
eventually 30 some_picture_shown 0 "${PICTURE_COLOURS[@]}" || fail "no monitor shows a picture"

show_windows() { xdotool search --name '^Screen Show$' 2>/dev/null | wc -l; }
show_windows_are() { [[ $(show_windows) == "$1" ]]; }
eventually 10 show_windows_are 2 || fail "the show has $(show_windows) windows on two monitors"

xrandr --output DUMMY1 --off
eventually 5 show_windows_are 1 || fail "the switched-off monitor's window stays ($(show_windows) windows)"
still_running || fail "the show ended when a monitor was switched off"

# The picture on the first monitor still changes: the show goes on there.
first_centre() { screen_colours 640 360; }
before=$(first_centre)
changed_from() { local now; now=$(first_centre) && [[ $now != "$1" ]]; }
eventually 20 changed_from "$before" || fail "the first monitor's picture stays $before after the other was switched off"

xrandr --output DUMMY1 --mode tavrel-1024x768 --pos 1280x0
# Covered at once (in the background colour; within 2 s on a quiet machine, timed by hand, not
# here), then pictures from its turn.
second_covered() { [[ $(show_windows) == 2 && $(screen_colours 1792 384) != "$DESKTOP_COLOUR" ]]; }
eventually 10 second_covered || fail "the switched-on monitor is not covered ($(show_windows) windows)"
second_shows_a_picture() {
  local c want
  c=$(screen_colours 1792 384) || return 1
  for want in "${PICTURE_COLOURS[@]}"; do [[ $c == "$want" ]] && return 0; done
  return 1
}
eventually 20 second_shows_a_picture || fail "the switched-on monitor shows no picture ($(screen_colours 1792 384))"

# A new main monitor: the same windows, the show goes on.
xrandr --output DUMMY1 --primary
holds_for 3 show_windows_are 2 || fail "the change of the main monitor changed the show's windows"
still_running || fail "the show ended when the main monitor changed"

WIN=$(xdotool search --name '^Screen Show$' | head -1)
press a
saver_ends
nothing_of_ours_left
echo "PASS show_monitors_hotplug"
