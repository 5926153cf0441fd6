#!/bin/bash
# Windows starts a screen saver on the idle timeout by its short 8.3 name. Started so, a saver
# named with blanks, and one named in Cyrillic, still read the settings file of the name the user
# gave them: the show covers the screen with the first picture that file lists.
source "$(dirname "$0")/common.sh"
saver_setup
settings_with 0 0 1 0 0
for name in "My Holiday Saver" "Фото с моря"; do
  cp "$SCR" "$SAVER/$name.scr"
  cp "$SAVER/Holiday.002" "$SAVER/$name.002"
  short=$(wine "$BIN/tavrel_test_short_name.exe" "$(windows_path "$SAVER/$name.scr")" 2>/dev/null | tr -d '\r')
  [[ $short == *"~"* ]] || fail "no short name for \"$name.scr\" (got \"$short\")"
  (cd "$SAVER" && exec wine "$short" /s) >>"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
  wait_for_show
  eventually 30 screen_is_near "255,0,0" 640 360 || fail "\"$name\" started as $short did not show its pictures"
  press a
  ends_within 20
done
echo "PASS windows show_short_name"
