#!/bin/bash
# "/p HWND": the preview becomes a child window of the host that fills its client area, follows
# the host's size, and the program ends when the host window goes away. The host is a small
# Windows program (tests/windows/host_window.c) that reports its child's size.
source "$(dirname "$0")/common.sh"
saver_setup
settings_with 0 0 1 0 0
HOST_DIR=$WORK/host
mkdir -p "$HOST_DIR"
wine "$BIN/tavrel_test_host_window.exe" "$(windows_path "$HOST_DIR")" 152 112 >>"$WORK/host.log" 2>&1 &
PIDS+=($!)
eventually 30 test -s "$HOST_DIR/handle.txt" || fail "the host window did not start"
HANDLE=$(tr -d '\r\n' <"$HOST_DIR/handle.txt")
start_saver /p "$HANDLE"
child_is() { [[ -s $HOST_DIR/child.txt && $(tr -d '\r\n' <"$HOST_DIR/child.txt") == "$1" ]]; }
eventually 30 child_is "152 112" || fail "the preview does not fill the host (child: $(cat "$HOST_DIR/child.txt" 2>/dev/null))"
echo "300 200" >"$HOST_DIR/resize.txt"
eventually 30 child_is "300 200" || fail "the preview did not follow the host's size (child: $(cat "$HOST_DIR/child.txt"))"
still_running || fail "the preview ended early"
touch "$HOST_DIR/close.txt"
ends_within 20
echo "PASS windows preview_host"
