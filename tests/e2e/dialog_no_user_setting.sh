#!/bin/bash
# NoUserSetting hides the option pages: with a "readme.txt" in the install folder only the
# read-me page shows, without one no page at all. OK still saves what the hidden controls were
# given: the interval clamped to 1000, no music, no caption.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup

for readme in yes no; do
  write_settings <<'S'
[Set]
NoUserSetting=1
ImageInterval=5000
PlayMusic=1
MouseMove=1
[Caption]
ForceHide=0
S
  if [[ $readme == yes ]]; then
    printf 'Read me first.\r\nThe second line.\r\n' >"$INSTALL/readme.txt"
  else
    rm -f "$INSTALL/readme.txt"
  fi
  start_dialog /c
  screenshot "dialog_no_user_setting_readme_$readme"
  shot=$WORK/dialog_no_user_setting_readme_$readme.png
  page=$(pixel_of "$shot" 220 190)
  form=$(pixel_of "$shot" 5 5)
  if [[ $readme == yes ]]; then
    [[ $page == "255,255,255" ]] || fail "the read-me page is not showing (page pixel $page)"
    # Clicking where the Exit Conditions tab would be changes nothing: that page is gone.
    click_form "${TAB_EXIT[@]}"
    click_form "${MOUSE_MOVE_CHECK[@]}"
    screenshot dialog_no_user_setting_after_clicks
    [[ $(pixel_of "$WORK/dialog_no_user_setting_after_clicks.png" 220 190) == "255,255,255" ]] ||
      fail "the read-me page went away"
  else
    [[ $page == "$form" ]] || fail "a page is showing although there is nothing to show ($page, form $form)"
  fi
  click_form "${OK_BUTTON[@]}"
  wait_for_exit
  for key in ImageInterval=1000 PlayMusic=0 ForceHide=1 MouseMove=1 NoUserSetting=1; do
    grep -q "^$key"$'\r'"\$" "$SAVER/tavrel.002" || fail "readme $readme: expected $key after OK"
  done
done
echo "PASS dialog_no_user_setting"
