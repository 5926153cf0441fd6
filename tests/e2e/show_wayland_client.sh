#!/bin/bash
# The full-screen show on a Wayland session is a Wayland client of its own, not SDL's, also with
# an X server beside the compositor (DISPLAY set too, as on most Wayland desktops): while it
# runs, it has no X window and no OpenGL driver is loaded in it (SDL's Wayland windows each load
# one, which costs more memory than the whole show on X11); SIGTERM ends it at once with status 0;
# SDL_VIDEODRIVER=x11 still puts it on the X server; and when the compositor goes away under it,
# it ends by itself, with status 0 and the reason on standard error.
source "$(dirname "$0")/show_support/common.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps installs it)"
saver_folder_setup
take_display 1280x736
start_nested_wayland wayland-e2e 1280x720
settings_with 0 0 1 0 0

opengl_loaded() { grep -E '/lib(LLVM|EGL|GL|GLX|GLESv2)[-.]|_dri\.so' "/proc/$APP/maps" 2>/dev/null; }

# As a Wayland desktop starts it: both variables set.
(cd "$SAVER" && exec env WAYLAND_DISPLAY="$WAYLAND_NAME" ./tavrel /s) >>"$WORK/saver.log" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for_first_picture
! window_named '^Screen Show$' >/dev/null || fail "with DISPLAY and WAYLAND_DISPLAY set, the show went to the X server"
loaded=$(opengl_loaded | awk '{print $NF}' | sort -u | tr '\n' ' ') || true
[[ -z $loaded ]] || fail "the show on Wayland loaded OpenGL: $loaded"
stop_with TERM
echo "SIGTERM ended the show in $STOP_MS ms"

# SDL_VIDEODRIVER=x11 keeps the show on the X server all the same.
(cd "$SAVER" && exec env WAYLAND_DISPLAY="$WAYLAND_NAME" SDL_VIDEODRIVER=x11 ./tavrel /s) >>"$WORK/saver.log" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for_show
stop_with TERM

start_wayland_saver /s
wait_for_first_picture
stop_process "$WESTON"
process_ends_within 30 "$APP" || fail "the show was still running 30 s after its compositor went away"
[[ $ENDED_STATUS -eq 0 ]] || fail "the show ended with status $ENDED_STATUS when its compositor went away"
grep -q "Wayland compositor" "$WORK/saver.log" || fail "the show did not say why it ended: $(tail -3 "$WORK/saver.log")"
echo "PASS show_wayland_client"
