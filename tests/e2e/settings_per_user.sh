#!/bin/bash
# A saver installed for all users keeps each user's settings in the user's own folder: the
# settings store's tests for a folder the user cannot write, run as a plain user (root writes
# into read-only folders, so they skip themselves under root).
set -euo pipefail
BIN=${1:?usage: $0 <build bin folder>}
USER_NAME=tavrel-e2e
fail() { echo "FAIL: $*" >&2; exit 1; }
if [[ $(id -u) -eq 0 ]]; then
  id -u "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME" ||
    fail "cannot add the test user $USER_NAME"
  run=(runuser -u "$USER_NAME" -- env HOME=/tmp TMPDIR=/tmp)
else
  run=(env)
fi
out=$("${run[@]}" "$BIN/tavrel_test_settings" --gtest_filter='Settings_.*User*' 2>&1) || { echo "$out" >&2; fail "the per-user settings tests failed"; }
grep -q '\[  SKIPPED \]' <<<"$out" && { echo "$out" >&2; fail "the per-user settings tests skipped themselves"; }
grep -q '\[  PASSED  \] 3 tests' <<<"$out" || { echo "$out" >&2; fail "the per-user settings tests did not run"; }
echo "PASS settings_per_user"
