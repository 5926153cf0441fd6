# Displays of several monitors for the end-to-end scripts: a real X server whose RandR outputs are
# several monitors, nested Wayland compositors with several outputs or a scaled one, and the checks
# that every monitor shows a picture. Sourced after display.sh, never run on its own.
#
#   take_monitors_display [WxH ...]  an Xorg server with the dummy video driver, one RandR output
#                                per size (default 1280x720 beside 1024x768), side by side from
#                                the left, top-aligned, on a display number it chooses itself;
#                                exports DISPLAY; XVFB is the server's pid (release_display ends
#                                it); the root shows DESKTOP_COLOUR. Needs root (Xorg reads a
#                                configuration from any folder only for root) and
#                                xserver-xorg-video-dummy
#   start_wayland_outputs COUNT [WxH] [SCALE]   start_nested_wayland with COUNT outputs of WxH
#                                physical pixels each, scaled by SCALE (default 1), laid out left
#                                to right on DISPLAY as weston lays them out in its own space;
#                                WESTON_WINS are their X windows, in weston's order
#   MONITORS                     the monitors found, "X Y W H" each in screen pixels, in the
#                                order the system reports them (monitors_of_x, monitors_of_wayland)
#   DESKTOP_COLOUR               "r,g,b" of what a monitor shows when no window covers it
#   monitors_of_x                MONITORS from RandR (xrandr --listmonitors), the primary first
#   monitors_of_wayland          MONITORS from the windows of weston's outputs
#   start_sway_outputs WxH ...   a Wayland compositor (sway) whose outputs come and go during a run:
#                                one output per size, laid left to right from 0,0, top-aligned,
#                                in its own layout and as its windows on DISPLAY (each output is
#                                an X window there, so a screenshot of the root shows them all;
#                                the caller takes a display wide enough). SWAY_OUTPUTS are their
#                                names, left to right; each shows DESKTOP_COLOUR where nothing
#                                covers it. Clients reach it as WAYLAND_DISPLAY=$WAYLAND_NAME in
#                                $XDG_RUNTIME_DIR; SWAY is its pid. It refuses to run as root, so
#                                it runs as the plain user tavrel-e2e; no GPU, it draws in memory
#   sway_msg ARGS...             swaymsg to that compositor
#   sway_outputs                 its active outputs, "NAME X Y W H" a line (layout pixels)
#   unplug_sway_output NAME      unplugs an output (its window asked to close: the compositor
#                                destroys the output, as when a monitor's cable is pulled) and
#                                waits until the compositor no longer has it
#   plug_sway_output WxH X       plugs in a new output of WxH at X,0 of the layout and waits until
#                                the compositor has it; PLUGGED is its name
#   output_centre NAME           the colour "r,g,b" at the centre of output NAME, from a screenshot
#                                the compositor takes of that output alone (grim), kept in
#                                $WORK/.NAME.png
#   keep_output_shot NAME        keeps that last screenshot of NAME in ARTIFACTS; prints its path
#   sway_windows                 the compositor's windows (toplevels), "PID APP_ID NAME" a line
#   sdl_displays                 the displays SDL sees, "X Y W H MODEW MODEH" a line (the test
#                                helper: bounds, then the current mode's size);
#                                WAYLAND_DISPLAY set: SDL's Wayland driver (no X display named,
#                                as for the saver), else X11
#   monitor_centres_show_other COLOUR   the centre of every monitor in MONITORS has another colour
#                                than COLOUR "r,g,b"; else says on MONITOR_REPORT which do not
#   monitor_colours              the colour of every monitor's centre, one a line, in MONITORS' order
#   desktop_seen                 DESKTOP_SEEN: the colours of the monitors' centres now, before a
#                                show (weston's desktop is no single known colour)
#   some_picture_shown NEAR COLOUR ...   some monitor's centre shows one of the pictures' colours
#   watch_monitors SECONDS NEAR COLOUR ...   for SECONDS, in every screenshot no monitor's centre
#                                shows the desktop and no two show the same picture, and by the
#                                end each has shown a picture; else MONITOR_REPORT says which
#                                monitors did not. Mid-transition colours and black count as
#                                neither picture nor desktop
#   desktop_back                 every monitor's centre shows DESKTOP_SEEN again; else
#                                MONITOR_REPORT names the monitors still covered
#   LOGS of the servers go to XVFB_LOGS, as for take_display.

source "$(dirname "${BASH_SOURCE[0]}")/plain_user.sh"

DESKTOP_COLOUR="32,48,64"
MONITORS=()
MONITOR_REPORT=

take_monitors_display() {
  local sizes=("$@") size width=0 height=0 i x
  ((${#sizes[@]})) || sizes=(1280x720 1024x768)
  XVFB_LOGS=${XVFB_LOGS:-${WORK:?take_monitors_display needs WORK}}
  if ! command -v Xorg >/dev/null || [[ ! -f /usr/lib/xorg/modules/drivers/dummy_drv.so ]]; then
    fail "no Xorg with the dummy video driver (scripts/install-deps installs xserver-xorg-video-dummy)"
  fi
  for size in "${sizes[@]}"; do
    width=$((width + ${size%x*}))
    ((${size#*x} > height)) && height=${size#*x}
  done
  # The dummy driver makes sixteen RandR outputs (DUMMY0 ...), each with its own CRTC, on a
  # framebuffer of the configured virtual size; only the first is lit at the start. Nothing comes
  # from the machine's own configuration: no input devices (xdotool's input goes through XTEST,
  # which every server has), no configuration folder.
  mkdir -p "$XVFB_LOGS/xorg.conf.d"
  cat >"$XVFB_LOGS/xorg.conf" <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam $(((width * height * 4 + 1023) / 1024 + 4096))
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual $width $height
  EndSubSection
EndSection
CONF
  : >"$XVFB_LOGS/xvfb.display"
  # As root without a console of its own: no virtual terminal is taken or switched (-sharevts,
  # -novtswitch), the log goes to the test's folder, and -displayfd picks the number as for Xvfb.
  Xorg -config "$XVFB_LOGS/xorg.conf" -configdir "$XVFB_LOGS/xorg.conf.d" -logfile "$XVFB_LOGS/xorg.log" \
    -displayfd 3 -nolisten tcp -noreset -novtswitch -sharevts 3>"$XVFB_LOGS/xvfb.display" >"$XVFB_LOGS/xorg.out" 2>&1 &
  XVFB=$!
  PIDS+=("$XVFB")
  display_of_server Xorg "$XVFB_LOGS/xorg.out"
  # Each output gets a mode of its size (named WxH, made when the server has no such mode) and
  # its place.
  local args=() name modeline
  x=0
  for i in "${!sizes[@]}"; do
    size=${sizes[i]}
    name=tavrel-$size
    if ! xrandr --query | grep -q "^ *$name "; then
      modeline=$(gtf "${size%x*}" "${size#*x}" 60 | awk '/Modeline/ {$1 = ""; $2 = ""; print}')
      # shellcheck disable=SC2086  # the mode line is a list of numbers and flags
      xrandr --newmode "$name" $modeline || fail "the X server took no mode of $size"
    fi
    xrandr --addmode "DUMMY$i" "$name" || fail "the X server's output DUMMY$i took no mode of $size"
    args+=(--output "DUMMY$i" --mode "$name" --pos "${x}x0")
    ((i == 0)) && args+=(--primary)
    x=$((x + ${size%x*}))
  done
  xrandr "${args[@]}" || fail "the X server did not light ${#sizes[@]} outputs"
  eventually 10 monitors_counted "${#sizes[@]}" ||
    fail "RandR reports ${#MONITORS[@]} monitors, not ${#sizes[@]}: $(xrandr --listmonitors | tr '\n' ' ')"
  local r g b
  IFS=, read -r r g b <<<"$DESKTOP_COLOUR"
  xsetroot -solid "$(printf '#%02x%02x%02x' "$r" "$g" "$b")"
}
monitors_counted() { monitors_of_x && ((${#MONITORS[@]} == $1)); }

# " 0: +*DUMMY0 1280/339x720/190+0+0  DUMMY0": the primary (marked *) is listed first.
monitors_of_x() {
  local listed
  listed=$(xrandr --listmonitors 2>/dev/null) || return 1
  mapfile -t MONITORS < <(awk 'NR > 1 { split($3, g, /[\/x+]/); print g[5], g[6], g[1], g[3] }' <<<"$listed")
}

start_wayland_outputs() {
  local count=$1 size=${2:-640x480} scale=${3:-1} i x=0 w
  local logical=$((${size%x*} / scale))x$((${size#*x} / scale))
  WAYLAND_OPTIONS=(--output-count="$count" --scale="$scale")
  start_nested_wayland "${WAYLAND_NAME:-wayland-e2e}" "$logical"
  # weston's X11 backend opens one window per output, all at the screen's origin; they are laid
  # side by side, in the order weston lays out its outputs, so that a screenshot shows them all.
  local found
  found=$(xdotool search --classname '^weston' 2>/dev/null) || fail "weston's output windows are gone"
  mapfile -t WESTON_WINS < <(for w in $found; do echo "$(xdotool getwindowname "$w") $w"; done | sort -V | awk '{print $NF}')
  ((${#WESTON_WINS[@]} == count)) || fail "weston opened ${#WESTON_WINS[@]} output windows, not $count"
  for i in "${!WESTON_WINS[@]}"; do
    xdotool windowmove --sync "${WESTON_WINS[i]}" "$x" 0 || fail "weston's output window $i cannot be moved"
    x=$((x + ${size%x*}))
  done
  monitors_of_wayland
}

monitors_of_wayland() {
  local w
  MONITORS=()
  for w in "${WESTON_WINS[@]}"; do
    MONITORS+=("$(xwininfo -id "$w" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')")
  done
}

sdl_displays() {
  if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    # As the saver runs on Wayland: with no X display named, SDL takes Wayland.
    env -u DISPLAY "${TEST_HELPERS:?no test helpers folder}/sdl_displays"
  else
    "${TEST_HELPERS:?no test helpers folder}/sdl_displays"
  fi
}

monitor_colours() {
  local points=() m x y w h
  for m in "${MONITORS[@]}"; do
    read -r x y w h <<<"$m"
    points+=($((x + w / 2)) $((y + h / 2)))
  done
  screen_colours "${points[@]}"
}

monitor_centres_show_other() {
  local colour=$1 seen i=0 c bare=()
  seen=$(monitor_colours) || return 1
  for c in $seen; do
    [[ $c == "$colour" ]] && bare+=("monitor $i (${MONITORS[i]// /,}: x,y,w,h)")
    i=$((i + 1))
  done
  ((${#bare[@]} == 0)) && return 0
  MONITOR_REPORT="the desktop (colour $colour) shows at the centre of ${bare[*]}"
  return 1
}

monitor_name() {
  local x y w h
  read -r x y w h <<<"${MONITORS[$1]}"
  echo "monitor $1 (${w}x${h} at $x,$y)"
}

# Whether "r,g,b" $1 and $2 differ by at most $3 in every channel.
colour_near() {
  local a b i
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  for i in 0 1 2; do
    ((a[i] - b[i] <= $3 && b[i] - a[i] <= $3)) || return 1
  done
}

DESKTOP_SEEN=()
desktop_seen() {
  local seen
  seen=$(monitor_colours) || fail "no screenshot of the display"
  mapfile -t DESKTOP_SEEN <<<"$seen"
}

# Some monitor's centre shows one of the pictures: the show's first picture is up.
some_picture_shown() {
  local near=$1 seen c want
  shift
  seen=$(monitor_colours) || return 1
  for c in $seen; do
    for want in "$@"; do colour_near "$c" "$want" "$near" && return 0; done
  done
  return 1
}

watch_monitors() {
  local seconds=$1 i missing=()
  shift
  SHOWN=()
  holds_for "$seconds" monitors_sound "$@" || return 1
  for i in "${!MONITORS[@]}"; do [[ -n ${SHOWN[i]:-} ]] || missing+=("$(monitor_name "$i")"); done
  ((${#missing[@]} == 0)) && return 0
  MONITOR_REPORT="no picture within $seconds s on ${missing[*]}"
  return 1
}

# One screenshot: no monitor's centre shows the desktop, no two the same picture; SHOWN marks the
# monitors that show a picture. A screenshot that cannot be taken proves nothing either way.
monitors_sound() {
  local near=$1 seen i j want c=() pictures=()
  shift
  seen=$(monitor_colours) || return 0
  mapfile -t c <<<"$seen"
  for i in "${!MONITORS[@]}"; do
    pictures[i]=
    if [[ ${c[i]:-} == "${DESKTOP_SEEN[i]:-$DESKTOP_COLOUR}" ]]; then
      MONITOR_REPORT="$(monitor_name "$i") shows the desktop (${c[i]})"
      return 1
    fi
    for want in "$@"; do
      if colour_near "${c[i]:-none}" "$want" "$near"; then
        pictures[i]=$want SHOWN[i]=1
        break
      fi
    done
  done
  for ((i = 0; i < ${#pictures[@]}; i++)); do
    for ((j = i + 1; j < ${#pictures[@]}; j++)); do
      if [[ -n ${pictures[i]} && ${pictures[i]} == "${pictures[j]}" ]]; then
        MONITOR_REPORT="$(monitor_name "$i") and $(monitor_name "$j") show the same picture (${pictures[i]}) at once"
        return 1
      fi
    done
  done
}

desktop_back() {
  local seen i c report=()
  seen=$(monitor_colours) || return 1
  mapfile -t c <<<"$seen"
  for i in "${!MONITORS[@]}"; do
    [[ ${c[i]:-} == "${DESKTOP_SEEN[i]:-$DESKTOP_COLOUR}" ]] || report+=("$(monitor_name "$i") shows ${c[i]:-nothing}")
  done
  ((${#report[@]} == 0)) && return 0
  MONITOR_REPORT="the desktop is not back: ${report[*]}"
  return 1
}

start_sway_outputs() {
  local sizes=("$@") size i x=0 config tool
  for tool in sway swaymsg grim jq; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
  done
  [[ -n ${DISPLAY:-} && -n ${XDG_RUNTIME_DIR:-} && -n ${WORK:-} ]] ||
    fail "start_sway_outputs needs DISPLAY, XDG_RUNTIME_DIR and WORK"
  # sway refuses to start as root (it could not drop root's rights after a setuid start).
  plain_user tavrel-e2e
  local uid gid
  uid=$(id -u "$USER_NAME") gid=$(id -g "$USER_NAME")
  SWAY_HOME=$WORK/sway
  mkdir -p "$SWAY_HOME"
  # The user passes through the scratch folder (it lists nothing there) to its own folder and to
  # the runtime folder, where it makes its sockets; root's clients reach them all the same.
  chmod o+x "$WORK"
  SWAY_OUTPUTS=()
  config=$SWAY_HOME/config
  {
    echo "xwayland disable"
    local r g b
    IFS=, read -r r g b <<<"$DESKTOP_COLOUR"
    printf 'output * bg #%02x%02x%02x solid_color\n' "$r" "$g" "$b"
    for i in "${!sizes[@]}"; do
      size=${sizes[i]}
      SWAY_OUTPUTS+=("X11-$((i + 1))")
      echo "output X11-$((i + 1)) mode $size pos $x 0"
      x=$((x + ${size%x*}))
    done
  } >"$config"
  SWAY_MADE=${#sizes[@]}
  chown -R "$uid:$gid" "$SWAY_HOME" "$XDG_RUNTIME_DIR"
  # wlroots names its output windows and takes their close requests only with atoms that exist
  # already on the X display (it interns them "only if they exist"); a display with no window
  # manager has none of them yet. Setting two root properties makes them.
  xprop -root -f WM_PROTOCOLS 32a -set WM_PROTOCOLS WM_DELETE_WINDOW
  xprop -root -f _NET_WM_NAME 8u -set _NET_WM_NAME "$(basename "${0%.sh}")"
  # Each output is a window of the X display (wlroots' X11 backend: no GPU, no input devices of
  # the machine), drawn with pixman into shared memory. setpriv runs sway itself, so SWAY is its
  # own pid, and its IPC socket is named after it.
  setpriv --reuid="$uid" --regid="$gid" --clear-groups env -i PATH="$PATH" HOME="$SWAY_HOME" DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WLR_BACKENDS=x11 WLR_X11_OUTPUTS="${#sizes[@]}" WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$config" >"$XVFB_LOGS/sway.log" 2>&1 &
  SWAY=$!
  PIDS+=("$SWAY")
  SWAY_IPC=$XDG_RUNTIME_DIR/sway-ipc.$uid.$SWAY.sock
  eventually 30 sway_ready_or_ended "${sizes[@]}" || true
  if ! sway_ready "${sizes[@]}"; then
    sed 's/^/  sway: /' "$XVFB_LOGS/sway.log" >&2
    process_gone "$SWAY" && fail "sway ended before its outputs showed the desktop"
    fail "sway's outputs did not show the desktop within 30 s (it has: $(sway_outputs 2>/dev/null | tr '\n' ';'))"
  fi
  # Its background is drawn by a child (swaybg), which is ended before it.
  local child
  for child in $(pgrep -P "$SWAY" 2>/dev/null || true); do PIDS+=("$child"); done
  for i in "${!SWAY_OUTPUTS[@]}"; do lay_out_output_window "${SWAY_OUTPUTS[i]}"; done
}

sway_msg() { swaymsg -s "$SWAY_IPC" "$@"; }

sway_outputs() {
  sway_msg -r -t get_outputs | jq -r '.[] | select(.active) | "\(.name) \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}

# The compositor is up, with the outputs of the given sizes (as named in SWAY_OUTPUTS), each
# showing the desktop; WAYLAND_NAME is its socket.
sway_ready() {
  [[ -S $SWAY_IPC ]] || return 1
  local socket listed name
  WAYLAND_NAME=
  for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
    [[ -S $socket ]] && WAYLAND_NAME=$(basename "$socket")
  done
  [[ -n $WAYLAND_NAME ]] || return 1
  listed=$(sway_outputs 2>/dev/null) || return 1
  for name in "${SWAY_OUTPUTS[@]}"; do
    grep -q "^$name [0-9-]* [0-9-]* ${1%x*} ${1#*x}\$" <<<"$listed" || return 1
    [[ $(output_centre "$name") == "$DESKTOP_COLOUR" ]] || return 1
    shift
  done
}
sway_ready_or_ended() { sway_ready "$@" || process_gone "$SWAY"; }

# The X window of output $1 ("wlroots - NAME"), once wlroots has named it.
output_window() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"wlroots - $1\":" '$2 " " $3 " " $4 == name {print $1}'
}

# The output's window goes where the output lies in the compositor's layout, so that a
# screenshot of the root shows the layout.
lay_out_output_window() {
  local name=$1 window x y w h
  read -r x y w h < <(sway_outputs | awk -v name="$name" '$1 == name {print $2, $3, $4, $5}')
  window=$(output_window "$name")
  [[ -n $window && -n $x ]] || fail "output $name has no window on $DISPLAY"
  xdotool windowmove --sync "$window" "$x" "$y" || fail "the window of output $name cannot be moved"
}

unplug_sway_output() {
  local name=$1 window
  window=$(output_window "$name")
  [[ -n $window ]] || fail "output $name has no window on $DISPLAY"
  "${TEST_HELPERS:?no test helpers folder}/close_window" "$window" || fail "cannot ask output $name's window to close"
  eventually 10 output_gone "$name" || fail "output $name is still there after its window was closed"
  local kept=() each
  for each in "${SWAY_OUTPUTS[@]}"; do [[ $each == "$name" ]] || kept+=("$each"); done
  SWAY_OUTPUTS=("${kept[@]}")
}
output_gone() { ! sway_outputs | grep -q "^$1 "; }

plug_sway_output() {
  local size=$1 x=$2
  # wlroots numbers its outputs in the order it makes them and never takes a number again.
  SWAY_MADE=$((SWAY_MADE + 1))
  PLUGGED=X11-$SWAY_MADE
  # The output's place and size are set before it exists, so that it comes with them, as a
  # monitor plugged in comes with its mode.
  sway_msg output "$PLUGGED" mode "$size" pos "$x" 0 >/dev/null || fail "sway took no settings for $PLUGGED"
  sway_msg create_output >/dev/null || fail "sway made no new output"
  eventually 10 output_plugged "$PLUGGED" "$size" ||
    fail "the new output $PLUGGED did not come ($(sway_outputs | tr '\n' ';'))"
  SWAY_OUTPUTS+=("$PLUGGED")
  lay_out_output_window "$PLUGGED"
}
output_plugged() { sway_outputs | grep -q "^$1 [0-9-]* [0-9-]* ${2%x*} ${2#*x}\$"; }

output_centre() {
  local shot=$WORK/.$1.png
  WAYLAND_DISPLAY=$WAYLAND_NAME grim -o "$1" "$shot" 2>/dev/null || return 1
  convert "$shot" -format '%[fx:int(255*p{int(w/2),int(h/2)}.r)],%[fx:int(255*p{int(w/2),int(h/2)}.g)],%[fx:int(255*p{int(w/2),int(h/2)}.b)]' info:
}

keep_output_shot() {
  local kept
  [[ -f $WORK/.$1.png && -n ${ARTIFACTS:-} ]] || return 0
  mkdir -p "$ARTIFACTS" 2>/dev/null || return 0
  kept=$(cd "$ARTIFACTS" && pwd)/$(basename "${0%.sh}")-$1-$(date +%Y%m%d-%H%M%S)-$$.png
  cp "$WORK/.$1.png" "$kept" && echo "$kept"
}

sway_windows() {
  sway_msg -r -t get_tree |
    jq -r '[recurse(.nodes[]?, .floating_nodes[]?) | select(.pid != null)] | .[] | "\(.pid) \(.app_id) \(.name)"'
}
