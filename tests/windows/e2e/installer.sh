#!/bin/bash
# The setup program tavrel-make --installer makes, run silently as Windows people run it:
#   - for all users (/ALLUSERS /SETCURRENT) a saver named in Cyrillic with a picture named in
#     Cyrillic and a music file: NAME.scr, NAME.002 and mpegdll.dll land in the system folder, the
#     picture and the music under %ProgramData%\Tavrel\NAME\sample\, HKLM\Software\Pellumar\NAME
#     names that folder, Apps & features lists it (HKLM ...\Uninstall), SharedDLLs counts the
#     library and SCRNSAVE.EXE names the saver; started as Windows starts it (/s from the system
#     folder, the current folder elsewhere) it shows the picture from %ProgramData%;
#   - for the current user (/CURRENTUSER /SETCURRENT) a saver named in Chinese and Latin with a
#     picture named in Chinese: everything under %LOCALAPPDATA%\Programs\Tavrel\NAME\, listed
#     under HKCU, nothing in HKLM, and it shows its picture when started as SCRNSAVE.EXE names it;
#     its settings dialog (/c) saves beside it, in a folder the user may write.
# Each uninstaller (/S) leaves no file and no key of ours and gives back the screen saver chosen
# before: a named one in the first case, none at all in the second; a saver chosen after the
# install stays. Installed again over itself with other pictures, nothing of the first stays.
source "$(dirname "$0")/common.sh"
MAKE=${TAVREL_MAKE:-$(cd "$BIN/../.." && pwd)/build/bin/tavrel-make}
[[ -x $MAKE ]] || fail "no tavrel-make at $MAKE (set TAVREL_MAKE, or build the target tavrel-make in build/)"
command -v makensis >/dev/null || fail "makensis is missing (scripts/build-windows installs nsis)"
saver_setup

C=$WINEPREFIX/drive_c
DESKTOP='HKCU\Control Panel\Desktop'
USERS_DIR=$C/users/$(id -un)

# The text of a registry key and the keys below it, as UTF-8; fails when the key is missing.
reg_text() {
  local file=$WORK/key.reg
  rm -f "$file"
  wine reg export "$1" 'Z:'"${file//\//\\}" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
has_key() { reg_text "$1" >/dev/null; }
# The value NAME of KEY (@ for its default value) as the .reg text writes it ("text" with \\ for
# \), or nothing.
reg_value() {
  local name="\"$2\""
  [[ $2 == @ ]] && name=@
  reg_text "$1" | sed -n "s/^$name=//p" | head -n 1
}
quoted() { local s=${1//\\/\\\\}; echo "\"$s\""; }

make_saver() {
  local name=$1 colour=$2 picture=$3
  shift 3
  mkdir -p "$WORK/pictures-$colour"
  convert -size 1280x720 xc:"$colour" -quality 95 "$WORK/pictures-$colour/$picture"
  "$MAKE" --installer --windows-program "$SCR" --name "$name" --out "$WORK/made-$colour" --screen 1280x720 \
    "$@" "$WORK/pictures-$colour" >"$WORK/make.log" 2>&1 || { cat "$WORK/make.log" >&2; fail "tavrel-make failed"; }
  [[ -f "$WORK/made-$colour/$name-setup.exe" ]] || fail "tavrel-make wrote no $name-setup.exe"
}

# A value as the .reg text writes it, read back: "C:\\a \\"b\\"" is C:\a "b".
reg_unquoted() {
  local text=${1#\"}
  text=${text%\"}
  text=${text//\\\"/\"}
  echo "${text//\\\\/\\}"
}
# The file a C: path names in the prefix.
unix_path() { local rest=${1#C:\\}; echo "$C/${rest//\\//}"; }

# Runs the uninstaller silently as Apps & features does, by the quiet command its Uninstall key
# gives, and waits for the copy of itself that does the work (it runs from the temporary folder so
# that it can remove itself) to have removed the folder it was in.
uninstall() {
  local key=$1 command folder
  command=$(reg_unquoted "$(reg_value "$key" QuietUninstallString)")
  folder=$(unix_path "$(reg_unquoted "$(reg_value "$key" InstallLocation)")")
  [[ $command =~ ^\"(.*)\"\ /S$ ]] || fail "the quiet uninstall command is '$command'"
  [[ -f $(unix_path "${BASH_REMATCH[1]}") ]] || fail "no uninstaller at ${BASH_REMATCH[1]}"
  wine "${BASH_REMATCH[1]}" /S >>"$WORK/setup.log" 2>&1 || fail "the uninstaller failed"
  eventually 60 test ! -e "$folder" || fail "the uninstaller left $folder: $(find "$folder" | tr '\n' ' ')"
}

# Starts a saver as Windows starts it: its full Windows path, /s (or the switch given), the current
# folder elsewhere.
start_installed() {
  (cd "$WORK" && exec wine "$1" "${2:-/s}") >>"$WORK/saver.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}

show_then_key() {
  wait_for_show
  eventually 30 screen_is_near "$1" 640 360 || fail "the installed saver did not show its picture ($1)"
  press a
  ends_within 10
}

# --- for all users ---------------------------------------------------------------------------------
ALL="Отпуск"
sox -n -r 22050 -c 1 -b 16 "$WORK/tune.wav" synth 0.5 sine 440 2>/dev/null || fail "cannot make the music"
make_saver "$ALL" '#ff0000' "красный.jpg" --music "$WORK/tune.wav"
wine reg add "$DESKTOP" /v SCRNSAVE.EXE /d 'C:\windows\system32\previous.scr' /f >/dev/null 2>&1
wine "$(windows_path "$WORK/made-#ff0000")\\$ALL-setup.exe" /S /ALLUSERS /SETCURRENT >>"$WORK/setup.log" 2>&1 ||
  fail "the all-users install failed"

DATA=$C/ProgramData/Tavrel/$ALL
for file in "$C/windows/system32/$ALL.scr" "$C/windows/system32/$ALL.002" "$C/windows/system32/mpegdll.dll" \
  "$DATA/sample/красный.jpg" "$DATA/sample/tune.wav" "$DATA/uninstall.exe"; do
  [[ -f $file ]] || fail "the all-users install did not write $file"
done
[[ $(reg_value "HKLM\\Software\\Pellumar\\$ALL" @) == "$(quoted "C:\\ProgramData\\Tavrel\\$ALL")" ]] ||
  fail "HKLM\\Software\\Pellumar\\$ALL does not name the data folder: $(reg_text "HKLM\\Software\\Pellumar\\$ALL")"
UNINSTALL_ALL="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrel $ALL"
[[ $(reg_value "$UNINSTALL_ALL" QuietUninstallString) == *uninstall.exe* ]] || fail "Apps & features does not list $ALL"
SHARED='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
[[ $(reg_text "$SHARED") == *'mpegdll.dll"=dword:00000001'* ]] || fail "SharedDLLs does not count mpegdll.dll once"
[[ $(reg_value "$DESKTOP" SCRNSAVE.EXE) == "$(quoted "C:\\windows\\system32\\$ALL.scr")" ]] ||
  fail "SCRNSAVE.EXE is $(reg_value "$DESKTOP" SCRNSAVE.EXE), not the saver installed"

start_installed "C:\\windows\\system32\\$ALL.scr"
show_then_key "255,0,0"

[[ $(unix_path "$(reg_unquoted "$(reg_value "$UNINSTALL_ALL" InstallLocation)")") == "$DATA" ]] ||
  fail "the Uninstall key names another folder"
uninstall "$UNINSTALL_ALL"
# The uninstaller's copy of itself removes the shared Tavrel folder after its own: a moment later.
for file in "$C/windows/system32/$ALL.scr" "$C/windows/system32/$ALL.002" "$C/windows/system32/mpegdll.dll" \
  "$C/ProgramData/Tavrel"; do
  eventually 30 test ! -e "$file" || fail "the uninstaller left $file"
done
! has_key "HKLM\\Software\\Pellumar\\$ALL" || fail "the uninstaller left HKLM\\Software\\Pellumar\\$ALL"
! has_key "$UNINSTALL_ALL" || fail "the uninstaller left its Apps & features entry"
[[ $(reg_text "$SHARED" 2>/dev/null) != *mpegdll* ]] || fail "the uninstaller left mpegdll.dll in SharedDLLs"
[[ $(reg_value "$DESKTOP" SCRNSAVE.EXE) == '"C:\\windows\\system32\\previous.scr"' ]] ||
  fail "the uninstaller did not give back the previous saver: SCRNSAVE.EXE is $(reg_value "$DESKTOP" SCRNSAVE.EXE)"

# --- for the current user --------------------------------------------------------------------------
ONE="假期 Blue"
make_saver "$ONE" '#0000ff' "蓝色.png"
wine reg delete "$DESKTOP" /v SCRNSAVE.EXE /f >/dev/null 2>&1
wine "$(windows_path "$WORK/made-#0000ff")\\$ONE-setup.exe" /S /CURRENTUSER /SETCURRENT >>"$WORK/setup.log" 2>&1 ||
  fail "the current-user install failed"
OWN=$USERS_DIR/AppData/Local/Programs/Tavrel/$ONE
for file in "$OWN/$ONE.scr" "$OWN/$ONE.002" "$OWN/蓝色.png" "$OWN/uninstall.exe"; do
  [[ -f $file ]] || fail "the current-user install did not write $file"
done
[[ ! -e "$C/windows/system32/$ONE.scr" ]] || fail "the current-user install wrote into the system folder"
! has_key "HKLM\\Software\\Pellumar\\$ONE" || fail "the current-user install wrote HKLM\\Software\\Pellumar"
UNINSTALL_ONE="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrel $ONE"
has_key "$UNINSTALL_ONE" || fail "Apps & features does not list $ONE for this user"
chosen=$(reg_value "$DESKTOP" SCRNSAVE.EXE)
[[ $chosen == *"\\\\Programs\\\\Tavrel\\\\$ONE\\\\$ONE.scr\"" ]] || fail "SCRNSAVE.EXE is $chosen, not the saver installed"

start_installed "$(reg_unquoted "$chosen")"
show_then_key "0,0,255"

# Its settings dialog, opened as the screen-saver settings open it (/c), saves beside the
# installed program, which the user may write: the interval typed is in the installed settings.
start_installed "$(reg_unquoted "$chosen")" /c
WIN=""
eventually 30 dialog_up_or_saver_ended || true
[[ -n $WIN ]] || fail "the installed saver's /c opened no settings dialog"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
xdotool windowfocus --sync "$WIN"
press Tab Tab 1 2 Return
ends_within 20
grep -q $'^ImageInterval=12\r$' "$OWN/$ONE.002" ||
  fail "OK in the installed saver's dialog did not save beside it: $(grep ImageInterval "$OWN/$ONE.002")"
[[ ! -e $USERS_DIR/AppData/Roaming/tavrel ]] || fail "the dialog saved to the user's own file, not beside the saver"

uninstall "$UNINSTALL_ONE"
eventually 30 test ! -e "$USERS_DIR/AppData/Local/Programs/Tavrel" || fail "the uninstaller left the Tavrel folder"
! has_key "$UNINSTALL_ONE" || fail "the uninstaller left its Apps & features entry"
[[ -z $(reg_value "$DESKTOP" SCRNSAVE.EXE) ]] ||
  fail "no saver was chosen before, yet SCRNSAVE.EXE is $(reg_value "$DESKTOP" SCRNSAVE.EXE)"

# Installed again, with another picture, over the install before: none of that one's files stay.
# A saver chosen after the install stays chosen when the uninstaller runs.
make_saver "$ONE" '#00ff00' "green.png"
for made in '#0000ff' '#00ff00'; do
  wine "$(windows_path "$WORK/made-$made")\\$ONE-setup.exe" /S /CURRENTUSER /SETCURRENT >>"$WORK/setup.log" 2>&1 ||
    fail "the current-user install over another failed"
done
[[ -f "$OWN/green.png" && ! -e "$OWN/蓝色.png" ]] || fail "installed over, the saver holds $(ls "$OWN" | tr '\n' ' ')"
wine reg add "$DESKTOP" /v SCRNSAVE.EXE /d 'C:\windows\system32\chosen since.scr' /f >/dev/null 2>&1
uninstall "$UNINSTALL_ONE"
[[ $(reg_value "$DESKTOP" SCRNSAVE.EXE) == '"C:\\windows\\system32\\chosen since.scr"' ]] ||
  fail "the uninstaller changed a saver chosen after the install: $(reg_value "$DESKTOP" SCRNSAVE.EXE)"
echo "PASS windows installer"
