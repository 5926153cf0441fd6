// The saver's line in xscreensaver's list of screen savers: the "programs" resource of the
// user's ~/.xscreensaver. Each entry of that resource ends with a literal backslash-n, and its
// lines are joined by a backslash at their ends (the resource's header line, then one line per
// entry such as `"Tavrel"  /home/me/Savers/Trips/Trips --root` followed by those marks).
// A "-" before an entry turns it off, a word and ":" before the command names a visual, and a
// quoted text names the entry. The daemon and its settings program count the entries to find the
// one selected ("selected:"), so a new entry goes at the end, and removing an entry before the
// selected one moves that number down by one: the user's choice stays the same saver.
#pragma once

#include <string>

namespace tavrel::make {

// The entry for `command` (a saver's command line, "--root" included) under the label `label`.
std::string ProgramsEntry(const std::string& label, const std::string& command);

struct ListChange {
  std::string text;  // the file's new text
  bool changed = false;
  std::string said;  // what happened, in one line
};

// `file` (the text of ~/.xscreensaver; empty when there is none) with `entry` added at the end of
// its programs list, every other line as it was; unchanged when an entry runs `command` already.
// `defaults` is the programs list to start from when the file has none (the system's own list,
// so the user keeps every other saver).
ListChange AddProgram(const std::string& file, const std::string& label, const std::string& command,
                      const std::string& defaults);
// `file` without the entries that run `command`; "selected:" follows the entry it named.
ListChange RemoveProgram(const std::string& file, const std::string& command);

// The programs resource's lines of the system's list (app-defaults "*programs:"), as a user file
// writes them ("programs:"); empty when `appDefaults` has none.
std::string ProgramsOfAppDefaults(const std::string& appDefaults);

}  // namespace tavrel::make
