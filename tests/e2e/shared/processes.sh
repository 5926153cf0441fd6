# Processes and waiting, shared by the end-to-end scripts, scripts/demo and scripts/measure-show.
# Sourced, never run on its own; display.sh sources it, so a script normally sources only that.
#
#   PIDS+=(PID)                  a process the script started: ended, in reverse order, on exit
#   cleanup [STATUS]             what the exit does; a script with an exit trap of its own calls it
#                                last, with the status the script is ending with
#   WORK                         a scratch folder, removed on exit when set
#   stop_process PID             ends one of them now (TERM, then waits for it)
#   eventually SECONDS CMD...    runs CMD until it succeeds; fails after SECONDS (tenths allowed)
#   holds_for SECONDS CMD...     CMD stays true for SECONDS: the observation window of a check that
#                                something does NOT happen; never a way to wait for something
#   process_ends_within SECONDS PID   the process ends in time; its status is left in $ENDED_STATUS
#   fail MESSAGE                 defined here unless the script has its own

PIDS=()
cleanup() {
  local status=${1:-$?} i
  # A script that failed without saying so (a command under set -e) keeps its screen too.
  if [[ $status -ne 0 && -z ${FAILURE_SHOT:-} ]] && declare -F failure_screenshot >/dev/null; then
    failure_screenshot
    [[ -n $FAILURE_SHOT ]] && echo "the screen at the failure (status $status): $FAILURE_SHOT" >&2
  fi
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[i]}" 2>/dev/null || true
    wait "${PIDS[i]}" 2>/dev/null || true
  done
  if [[ -n ${WORK:-} ]]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

declare -F fail >/dev/null || fail() {
  if declare -F failure_message >/dev/null; then failure_message "$@" >&2; else echo "FAIL: $*" >&2; fi
  exit 1
}

stop_process() {
  local pid=$1 i kept=()
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for i in "${PIDS[@]}"; do [[ $i == "$pid" ]] || kept+=("$i"); done
  PIDS=("${kept[@]}")
}

# Seconds (tenths allowed) since some point, as a monotonic count of milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_to_ms() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'; }

# Runs a command until it succeeds, for at most $1 seconds. The limit is a deadline, not an
# expectation: on a busy machine windows map and redraw when the machine gets round to it.
eventually() {
  local deadline
  deadline=$(($(now_ms) + $(seconds_to_ms "$1")))
  shift
  while :; do
    "$@" && return 0
    (($(now_ms) < deadline)) || return 1
    sleep 0.05
  done
}

holds_for() {
  local until
  until=$(($(now_ms) + $(seconds_to_ms "$1")))
  shift
  while (($(now_ms) < until)); do
    "$@" || return 1
    sleep 0.05
  done
  "$@"
}

ENDED_STATUS=
# shellcheck disable=SC2034  # ENDED_STATUS is read by the scripts
process_ends_within() {
  local seconds=$1 pid=$2
  if eventually "$seconds" process_gone "$pid"; then
    ENDED_STATUS=0
    wait "$pid" 2>/dev/null || ENDED_STATUS=$?
    return 0
  fi
  return 1
}
# A child that has ended but is not yet reaped is a zombie: gone as far as the test cares.
process_gone() { ! kill -0 "$1" 2>/dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }
