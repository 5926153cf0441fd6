#!/bin/bash
# Every request to close the show goes through the exit rules and the password check, as input
# does: with a password asked for and a check that refuses (a stand-in for the system's
# PASSWORD.CPL that counts its calls), the system command SC_CLOSE, another program's WM_CLOSE and
# Alt+F4 each ask once and leave the show running; once the check lets the user go, a close
# request ends it. With every exit switch off a close request neither asks nor ends the show, and
# the end of the session still ends it at once, password or not.
source "$(dirname "$0")/common.sh"
saver_setup
SYSTEM32=$WINEPREFIX/drive_c/windows/system32
ASKED=$WORK/password/asked.txt
mkdir -p "$WORK/password"
export TAVREL_TEST_PASSWORD_FOLDER
TAVREL_TEST_PASSWORD_FOLDER=$(windows_path "$WORK/password")
desktop_password() { wine reg add 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /t REG_SZ /d "$1" /f >/dev/null 2>&1; }
# The prefix may serve other tests after this one: it is left without the check and the password.
restore_prefix() {
  rm -f "$SYSTEM32/PASSWORD.CPL"
  desktop_password 0 || true
}
trap 'restore_prefix; wineserver -k 2>/dev/null || true; cleanup' EXIT
[[ -n ${TAVREL_WINE_PREFIX:-} ]] && trap 'restore_prefix; cleanup' EXIT
cp "$BIN/PASSWORD.CPL" "$SYSTEM32/PASSWORD.CPL"
desktop_password 1 || fail "cannot ask for the screen-saver password in the registry"

asked() { [[ -f $ASKED ]] && wc -l <"$ASKED" || echo 0; }
asked_times() { [[ $(asked) -eq $1 ]]; }
asked_at_least() { [[ $(asked) -ge $1 ]]; }
request() { wine "$BIN/tavrel_test_close_request.exe" "Screen Show" "$1" >>"$WORK/requests.log" 2>&1 || fail "the show did not take the request $1"; }
show_up() { still_running && window_named '^Screen Show$' >/dev/null; }
show_is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$WIN" ]]; }

settings_with 0 0 1 0 0
start_saver /s
wait_for_show
request sysclose
asked_times 1 || fail "SC_CLOSE asked for the password $(asked) times, not once"
request close
asked_times 2 || fail "WM_CLOSE asked for the password $(asked) times in all, not twice"
show_up || fail "a close request ended the show although the password was refused"
# Alt+F4 as the user types it: Alt is a key like any other, and the window manager turns F4 into
# a close request.
eventually 30 show_is_active || fail "the show did not take the keyboard focus"
xdotool key alt+F4
eventually 30 asked_at_least 4 || fail "Alt+F4 did not ask for the password"
request close  # taken after the window manager's close request
asked_times 5 || fail "Alt+F4 asked for the password $(($(asked) - 1)) times in all, not four"
show_up || fail "Alt+F4 ended the show although the password was refused"
# Alt+F4 where no window manager takes it: the key reaches the show, which asks once for it and
# does not let the system turn it into a close request that would ask again. That would happen
# while the key is handled, before the next request is taken.
request altf4
eventually 30 asked_at_least 6 || fail "the key Alt+F4 did not ask for the password"
request close
asked_times 7 || fail "the key Alt+F4 asked for the password more than once: $(asked) in all, not seven"
show_up || fail "the key Alt+F4 ended the show although the password was refused"
touch "$WORK/password/allow.txt"
request close
ends_within 20
rm -f "$WORK/password/allow.txt" "$ASKED"

settings_with 0 0 0 0 0
start_saver /s
wait_for_show
request close
request sysclose
asked_times 0 || fail "with every exit switch off a close request asked for the password"
show_up || fail "a close request ended the show with every exit switch off"
request endsession
ends_within 20
asked_times 0 || fail "the end of the session asked for the password"
echo "PASS windows show_close_requests"
