#!/bin/bash
# The author's and the maker's links open with the desktop's default handler: the web line opens
# the full web address, the author's name a new mail. An address that is no web page or mail
# (a local file, a program) is never handed to the desktop, so a settings file cannot make a
# click run anything.
source "$(dirname "$0")/dialog_support/common.sh"
dialog_setup

# A stand-in for the browser and the mail program: it writes down what it was asked to open.
# It is also the handler of local files and scripts, so that opening one would show up here.
cat >"$WORK/recorder" <<R
#!/bin/sh
printf '%s\n' "\$1" >>"$WORK/opened.txt"
R
chmod +x "$WORK/recorder"
mkdir -p "$XDG_DATA_HOME/applications"
types="x-scheme-handler/http x-scheme-handler/https x-scheme-handler/mailto x-scheme-handler/file"
types="$types text/plain application/x-shellscript application/x-executable application/octet-stream"
{
  echo "[Desktop Entry]"
  echo "Type=Application"
  echo "Name=Recorder"
  echo "Exec=$WORK/recorder %u"
  echo "MimeType=$(tr ' ' ';' <<<"$types");"
  echo "NoDisplay=true"
} >"$XDG_DATA_HOME/applications/recorder.desktop"
{
  echo "[Default Applications]"
  for type in $types; do echo "$type=recorder.desktop"; done
} >"$XDG_CONFIG_HOME/mimeapps.list"

# The handler runs on its own; wait until it has written `count` lines.
opened_count_reached() { [[ -f $WORK/opened.txt && $(wc -l <"$WORK/opened.txt") -ge $1 ]]; }
only_one_opened() { [[ $(wc -l <"$WORK/opened.txt") -eq 1 ]]; }
wait_for_opened() {
  eventually 20 opened_count_reached "$1" || fail "expected $1 opened addresses, got: $(cat "$WORK/opened.txt" 2>/dev/null)"
}

write_settings <<'S'
[Set]
Author=Ann Example
Website=HTTP://www.example.com/ann
ScrEmail=ann@example.com
S
start_dialog /c
screenshot dialog_links
click_form "${WEBSITE_LABEL[@]}"
wait_for_opened 1
click_form "${AUTHOR_LABEL[@]}"
wait_for_opened 2
click_form "${MAKER_LINK[@]}"
wait_for_opened 3
click_form "${CANCEL_BUTTON[@]}"
wait_for_exit
expected=$'HTTP://www.example.com/ann\nmailto:ann@example.com\nhttps://www.ondrix.example/'
[[ $(cat "$WORK/opened.txt") == "$expected" ]] || fail "opened: $(cat "$WORK/opened.txt")"

# A web line that names a program or a local file: clicks open nothing.
cat >"$WORK/evil.sh" <<R
#!/bin/sh
touch "$WORK/ran"
R
chmod +x "$WORK/evil.sh"
rm -f "$WORK/opened.txt"
for website in "file://$WORK/evil.sh" "$WORK/evil.sh"; do
  write_settings <<S
[Set]
Author=Mallory
Website=$website
ScrEmail=mallory@example.com
S
  start_dialog /c
  click_form "${WEBSITE_LABEL[@]}"
  click_form "${AUTHOR_LABEL[@]}"  # the mail address still opens
  wait_for_opened 1
  # The dialog handled the web line's click before the author's: anything it handed on has been
  # started by now. A handler gets a second to write; nothing more may come.
  holds_for 1 only_one_opened || fail "$website: opened $(cat "$WORK/opened.txt")"
  click_form "${CANCEL_BUTTON[@]}"
  wait_for_exit
  [[ $(cat "$WORK/opened.txt") == "mailto:mallory@example.com" ]] ||
    fail "$website: opened $(cat "$WORK/opened.txt")"
  [[ ! -e $WORK/ran ]] || fail "$website: the program ran"
  rm -f "$WORK/opened.txt"
done
echo "PASS dialog_links"
