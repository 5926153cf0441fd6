#include "XscreensaverList.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tavrel::make {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && (Blank(text[end - 1]) || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool EndsInBackslash(const std::string& line) {
  const std::string t = Trim(line);
  return !t.empty() && t.back() == '\\';
}

// The resource name of a line ("programs" for "programs:" or "*programs:"), empty for none.
bool IsResource(const std::string& line, const std::string& name) {
  std::string t = Trim(line);
  if (!t.empty() && t.front() == '*') t.erase(0, 1);
  if (t.compare(0, name.size(), name) != 0) return false;
  std::size_t at = name.size();
  while (at < t.size() && Blank(t[at])) ++at;
  return at < t.size() && t[at] == ':';
}

// The lines [first, last] of the programs resource; nothing when the file has none.
std::optional<std::pair<std::size_t, std::size_t>> ProgramsBlock(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsResource(lines[i], "programs")) continue;
    std::size_t last = i;
    while (EndsInBackslash(lines[last]) && last + 1 < lines.size()) ++last;
    return std::make_pair(i, last);
  }
  return std::nullopt;
}

// The command of one entry: without "-", a visual, a label, and blanks at the ends.
std::string CommandOf(std::string entry) {
  entry = Trim(entry);
  if (!entry.empty() && entry.front() == '-') entry = Trim(entry.substr(1));
  // A visual: a word of letters and digits followed by ":".
  std::size_t at = 0;
  while (at < entry.size() && (std::isalnum(static_cast<unsigned char>(entry[at])) || entry[at] == '-')) ++at;
  if (at > 0 && at < entry.size() && entry[at] == ':') entry = Trim(entry.substr(at + 1));
  if (!entry.empty() && entry.front() == '"') {
    const std::size_t close = entry.find('"', 1);
    if (close != std::string::npos) entry = Trim(entry.substr(close + 1));
  }
  // Blanks inside the command are one blank each, as the shell reads them.
  std::string command;
  for (char c : entry) {
    if (Blank(c)) {
      if (!command.empty() && command.back() != ' ') command += ' ';
    } else {
      command += c;
    }
  }
  while (!command.empty() && command.back() == ' ') command.pop_back();
  return command;
}

// The entries a line of the block holds, each as its text between the "\n" marks.
std::vector<std::string> EntriesOf(std::string line, bool first) {
  if (first) line = line.substr(line.find(':') + 1);
  std::string t = Trim(line);
  if (!t.empty() && t.back() == '\\') t.pop_back();
  std::vector<std::string> entries;
  std::size_t at = 0;
  for (;;) {
    const std::size_t mark = t.find("\\n", at);
    const std::string piece = t.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
    if (!Trim(piece).empty()) entries.push_back(piece);
    if (mark == std::string::npos) break;
    at = mark + 2;
  }
  return entries;
}

}  // namespace

std::string ProgramsEntry(const std::string& label, const std::string& command) {
  std::string clean;
  for (char c : label) {
    if (c != '"' && c != '\\' && c != '\n') clean += c;
  }
  return "\"" + clean + "\"  " + command;
}

std::string ProgramsOfAppDefaults(const std::string& appDefaults) {
  const std::vector<std::string> lines = Lines(appDefaults);
  const auto block = ProgramsBlock(lines);
  if (!block) return {};
  std::vector<std::string> out(lines.begin() + static_cast<std::ptrdiff_t>(block->first),
                               lines.begin() + static_cast<std::ptrdiff_t>(block->second) + 1);
  const std::size_t star = out.front().find('*');
  if (star != std::string::npos && Trim(out.front().substr(0, star)).empty()) out.front().erase(star, 1);
  return Join(out);
}

ListChange AddProgram(const std::string& file, const std::string& label, const std::string& command,
                      const std::string& defaults) {
  std::vector<std::string> lines = Lines(file);
  auto block = ProgramsBlock(lines);
  if (!block) {
    // Without a list of its own the user sees the system's list: start from it, so adding this
    // saver takes no other away.
    std::vector<std::string> start = Lines(defaults.empty() ? std::string("programs:\n") : defaults);
    lines.insert(lines.end(), start.begin(), start.end());
    block = ProgramsBlock(lines);
  }
  for (std::size_t i = block->first; i <= block->second; ++i) {
    for (const std::string& entry : EntriesOf(lines[i], i == block->first)) {
      if (CommandOf(entry) == CommandOf(command)) {
        const std::string state =
            Trim(entry).front() == '-' ? " (turned off there; turn it on in xscreensaver-settings)" : "";
        return {file, false, "xscreensaver's list names " + command + " already" + state};
      }
    }
  }
  std::string& last = lines[block->second];
  const std::string lastTrimmed = Trim(last);
  const bool emptyHeader = block->first == block->second && Trim(last.substr(last.find(':') + 1)).empty();
  while (!last.empty() && (last.back() == '\r')) last.pop_back();
  if (emptyHeader) {
    last += "\t\t\t\t\t\t\\";
  } else if (lastTrimmed.size() >= 2 && lastTrimmed.compare(lastTrimmed.size() - 2, 2, "\\n") == 0) {
    last += "\\";
  } else {
    last += " \\n\\";
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(block->second) + 1,
               "\t\t\t\t" + ProgramsEntry(label, command) + " \\n");
  return {Join(lines), true, "added to xscreensaver's list: " + ProgramsEntry(label, command)};
}

ListChange RemoveProgram(const std::string& file, const std::string& command) {
  std::vector<std::string> lines = Lines(file);
  const auto block = ProgramsBlock(lines);
  if (!block) return {file, false, "xscreensaver's list does not name " + command};
  std::vector<std::size_t> removedIndexes;  // entry numbers, counted from 0
  std::size_t entryNumber = 0;
  std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(block->first));
  std::size_t keptLast = 0;  // index in `kept` of the block's last line kept
  for (std::size_t i = block->first; i <= block->second; ++i) {
    const bool first = i == block->first;
    const std::vector<std::string> entries = EntriesOf(lines[i], first);
    bool ours = false;
    for (const std::string& entry : entries) {
      if (CommandOf(entry) == CommandOf(command)) {
        ours = true;
        removedIndexes.push_back(entryNumber);
      }
      ++entryNumber;
    }
    if (!ours) {
      kept.push_back(lines[i]);
      keptLast = kept.size() - 1;
    } else if (first) {
      // The header keeps its name; what followed on its line goes with the entry.
      kept.push_back(lines[i].substr(0, lines[i].find(':') + 1) + (EndsInBackslash(lines[i]) ? "\t\t\t\t\t\t\\" : ""));
      keptLast = kept.size() - 1;
    } else if (entries.size() != 1) {
      // A line with other entries too is left whole: those entries stay.
      kept.push_back(lines[i]);
      keptLast = kept.size() - 1;
      removedIndexes.pop_back();
    }
  }
  if (removedIndexes.empty()) return {file, false, "xscreensaver's list does not name " + command};
  // The list now ends at the last line kept: it must not go on into the lines after it.
  if (!EndsInBackslash(lines[block->second]) && EndsInBackslash(kept[keptLast])) {
    std::string& line = kept[keptLast];
    line.erase(line.find_last_of('\\'));
    while (!line.empty() && Blank(line.back())) line.pop_back();
  }
  kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(block->second) + 1, lines.end());

  // "selected:" counts entries: one removed before it moves it down.
  for (std::string& line : kept) {
    if (!IsResource(line, "selected")) continue;
    const std::size_t colon = line.find(':');
    const std::string value = Trim(line.substr(colon + 1));
    char* end = nullptr;
    const long selected = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || selected < 0) break;
    long before = 0;
    for (std::size_t removed : removedIndexes) before += static_cast<long>(removed) < selected ? 1 : 0;
    if (before > 0) line = line.substr(0, colon + 1) + "\t" + std::to_string(selected - before);
    break;
  }
  return {Join(kept), true, "removed from xscreensaver's list: " + command};
}

}  // namespace tavrel::make
