# What every end-to-end script shares: the processes it starts end with it, a free display
# number, and waiting for something to come true. Sourced by the scripts' support files.

# Processes started by the script, ended in reverse order on exit; WORK is removed with them.
PIDS=()
cleanup() {
  local pid
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    pid=${PIDS[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [[ -n ${WORK:-} ]] && rm -rf "$WORK"
}
trap cleanup EXIT

# A display number from our pid, moved on while its lock file says it is taken.
free_display() {
  local n=$((300 + $$ % 600))
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  echo ":$n"
}

# Runs a command until it succeeds, for at most $1 seconds: windows redraw when the machine gets
# round to it, so what a test looks for on screen may come a little later.
eventually() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A virtual screen of 1280x720 with openbox on it, in DISPLAY; its logs go to WORK. Ready once
# the window manager announces what it supports.
start_display() {
  export DISPLAY
  DISPLAY=$(free_display)
  Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  eventually 10 window_manager_ready || fail "openbox did not start on $DISPLAY"
}
window_manager_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }
