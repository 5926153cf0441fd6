# The plain user of the end-to-end scripts whose host refuses root (xscreensaver launches no saver
# as root) or whose case needs someone who cannot write everywhere. Sourced after processes.sh.
#
#   plain_user NAME      makes the system user NAME when it is missing (only root can) and sets
#                        USER_NAME to it
#   as_user CMD...       runs CMD as that user (as it is, when the script already runs as them)

plain_user() {
  USER_NAME=$1
  id -u "$USER_NAME" >/dev/null 2>&1 && return 0
  [[ $(id -u) -eq 0 ]] || fail "the test user $USER_NAME is missing, and only root can add it"
  # Another script may add it at the same moment: what counts is that it is there afterwards.
  useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME" 2>/dev/null || id -u "$USER_NAME" >/dev/null ||
    fail "cannot add the test user $USER_NAME"
}

as_user() {
  if [[ $(id -un) == "$USER_NAME" ]]; then "$@"; else runuser -u "$USER_NAME" -- "$@"; fi
}
