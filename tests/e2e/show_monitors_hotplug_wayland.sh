#!/bin/bash
# Outputs that come and go during the show as a Wayland client, on a compositor whose outputs can
# be unplugged and plugged in while it runs (sway, its outputs windows of a virtual X display):
# the second output unplugged, the show goes on on the first; a new output plugged in is covered
# (in the background colour at once), then shows pictures of its own; the first output unplugged,
# the show goes on on the new one; one key ends the show, and nothing of it is left. Only what a
# user sees is checked: each output's pixels as the compositor shows them, the compositor's
# windows, the processes.
source "$(dirname "$0")/show_support/common.sh"
source "$(dirname "$0")/shared/monitors.sh"
command -v wtype >/dev/null || fail "wtype is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 2304x768
start_sway_outputs 1280x720 1024x768
FIRST=${SWAY_OUTPUTS[0]} SECOND=${SWAY_OUTPUTS[1]}
four_pictures
settings_with 0 0 1 0 0 4

# A failure names the output and keeps what it showed.
fail_on() {
  local name=$1 kept
  shift
  kept=$(keep_output_shot "$name")
  fail "output $name: $*${kept:+ (its screenshot: $kept)}"
}

CENTRE=
shows_a_picture() {
  local want
  CENTRE=$(output_centre "$1") || return 1
  for want in "${PICTURE_COLOURS[@]}"; do [[ $CENTRE == "$want" ]] && return 0; done
  return 1
}

start_wayland_saver /s
eventually 30 shows_a_picture "$FIRST" || fail_on "$FIRST" "no picture within 30 s (its centre shows $CENTRE)"
eventually 30 shows_a_picture "$SECOND" || fail_on "$SECOND" "no picture within 30 s (its centre shows $CENTRE)"

unplug_sway_output "$SECOND"
still_running || fail "the show ended when output $SECOND was unplugged"
# The show goes on on output $1 after output $2 was unplugged: another picture comes there. (For
# the moment the compositor takes to move the unplugged output's workspaces over, before the show
# has heard of it, output $1 may show one of them: that is the compositor's doing, not checked.)
goes_on_after_unplug() {
  local before
  shows_a_picture "$1" || true
  before=$CENTRE
  another_picture() { shows_a_picture "$1" && [[ $CENTRE != "$before" ]]; }
  eventually 20 another_picture "$1" ||
    fail_on "$1" "no other picture within 20 s after output $2 was unplugged (before: $before, now: $CENTRE)"
  still_running || fail "the show ended after output $2 was unplugged"
}
goes_on_after_unplug "$FIRST" "$SECOND"

plugged_at=$(now_ms)
plug_sway_output 1024x768 1280
# Covered at once (in the background colour; how soon is reported, never judged), then pictures
# of its own from its turn.
covered() { CENTRE=$(output_centre "$1") && [[ $CENTRE != "$DESKTOP_COLOUR" ]]; }
eventually 10 covered "$PLUGGED" || fail_on "$PLUGGED" "the new output is not covered (its centre shows $CENTRE)"
echo "output $PLUGGED covered $(($(now_ms) - plugged_at)) ms after it was plugged in (first seen: $CENTRE)"
# Its own: in list order, another than the first output's at the same time.
OTHER=
own_picture() {
  shows_a_picture "$FIRST" || return 1
  OTHER=$CENTRE
  shows_a_picture "$PLUGGED" && [[ $CENTRE != "$OTHER" ]]
}
eventually 20 own_picture ||
  fail_on "$PLUGGED" "the new output shows no picture of its own (its centre shows $CENTRE, output $FIRST's $OTHER)"
still_running || fail "the show ended after output $PLUGGED was plugged in"

# The first output, the main one, unplugged too: the show goes on on the new one. (The first
# unplug took the output whose window had the keyboard, the one shown last; this one takes the
# main monitor's.)
unplug_sway_output "$FIRST"
still_running || fail "the show ended when output $FIRST was unplugged"
goes_on_after_unplug "$PLUGGED" "$FIRST"

WAYLAND_DISPLAY=$WAYLAND_NAME wtype a || fail "no key could be sent to the compositor"
saver_ends
left=$(find /proc/[0-9]*/exe -maxdepth 0 -lname "$SAVER/tavrel" 2>/dev/null || true)
[[ -z $left ]] || fail "a process of the saver is left: $left"
windows=$(sway_windows) || fail "the compositor did not list its windows"
[[ -z $windows ]] || fail "windows are left on the compositor: $windows"
desktop_on() { CENTRE=$(output_centre "$1") && [[ $CENTRE == "$DESKTOP_COLOUR" ]]; }
for name in "${SWAY_OUTPUTS[@]}"; do
  eventually 10 desktop_on "$name" || fail_on "$name" "the desktop is not back after the show (its centre shows $CENTRE)"
done
echo "PASS show_monitors_hotplug_wayland"
