/*
 * Keeps an INI-style settings file as raw lines, grouped into a headerless lead section and one
 * section per bracketed header, so that untouched lines are written back byte for byte. Parse
 * builds case-folded indexes of the first section of each name and, within each section, the first
 * line of each key; lookups and writes use only those. Writes edit or insert raw lines and keep
 * the indexes valid; Text joins the lines and Save replaces the file atomically.
 */
#include "platform/system/ProfileFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/WholeFile.h"

#include <utility>

namespace tavrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The line without its ending ("\n" and a "\r" before it).
// A "\r" counts as part of the ending only before a "\n"; a stray one is a blank.
std::string_view Content(std::string_view raw) {
  // A line without a final line feed, such as a file's unterminated last line, is all content,
  // even when it ends in a carriage return.
  if (raw.empty() || raw.back() != '\n') return raw;
  raw.remove_suffix(1);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  return raw;
}

std::string_view Ending(std::string_view raw) { return raw.substr(Content(raw).size()); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

// Only ASCII letters are folded, so names match case-insensitively in ASCII while all other bytes
// must match exactly.
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Accepts an optional sign, then decimal digits, or hex digits after "0x", "0X" or "$"; a blank or
// any other character fails and leaves out untouched.
bool ParseProfileInteger(std::string_view text, std::int32_t& out) {
  bool hex = false;
  bool negative = false;
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (text.size() > 2 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    hex = true;
    digits.remove_prefix(2);
  } else if (!digits.empty() && digits.front() == '$') {
    hex = true;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    // Checking at every step keeps the sum within 64 bits: a value above 32 bits, such as
    // $100000000 or 4294967296, fails.
    if (value > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    // Hexadecimal text names the 32 bits themselves: $FFFFFFFF is -1.
    auto bits = static_cast<std::uint32_t>(value);
    // A sign negates the bits modulo 2^32: "-$1" gives -1 and "-$FFFFFFFF" gives 1.
    if (negative) bits = 0u - bits;
    out = static_cast<std::int32_t>(bits);
    return true;
  }
  // Decimal text must fit the signed range: "-2147483648" is accepted and "2147483648" is refused.
  if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return false;
  out = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value)) : static_cast<std::int32_t>(value);
  return true;
}

// Parsing empty text creates the lead section that the other methods rely on and sets crlf_ as it
// would for a text with no line break.
ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) { Parse({}); }

// A folder, a device or pipe, an unreadable file or a read error mid-way gives an empty store,
// since only what was read whole is certain.
ProfileFile ProfileFile::Open(const std::string& path) {
  const WholeFile file = ReadWholeFile(path);
  return FromText(path, std::string_view(reinterpret_cast<const char*>(file.Bytes.data()), file.Bytes.size()));
}

ProfileFile ProfileFile::FromText(std::string path, std::string_view bytes) {
  ProfileFile file(std::move(path));
  file.Parse(bytes);
  return file;
}

void ProfileFile::Parse(std::string_view bytes) {
  sections_.clear();
  firstSection_.clear();
  // sections_ always starts with this lead section, even when the file opens with a header; the
  // lead section is never indexed by name.
  sections_.emplace_back();  // the lines before the first header
  const auto firstBreak = bytes.find('\n');
  // Only the first line break decides: a text with no break counts as CR LF, and one whose first
  // line ends in a bare LF counts as LF, whatever later lines use.
  crlf_ = firstBreak == std::string_view::npos || (firstBreak > 0 && bytes[firstBreak - 1] == '\r');

  std::size_t at = 0;
  bool first = true;
  while (at < bytes.size()) {
    const auto next = bytes.find('\n', at);
    const std::size_t end = next == std::string_view::npos ? bytes.size() : next + 1;
    std::string raw(bytes.substr(at, end - at));
    at = end;

    std::string_view content = Content(raw);
    // The mark is skipped only so that a header on the first line is recognised; the raw line
    // keeps it, so Text writes it back.
    if (first && content.substr(0, kUtf8Mark.size()) == kUtf8Mark) content.remove_prefix(kUtf8Mark.size());
    first = false;
    const std::string_view trimmed = Trim(content);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // The last "]" closes the name and any text after it is ignored: "[ Main ] ;x" names "Main".
      // A "[" line with no "]" falls through and becomes an entry.
      const auto close = trimmed.rfind(']');
      if (close != std::string_view::npos) {
        Section section;
        section.name = std::string(Trim(trimmed.substr(1, close - 1)));
        section.hasHeader = true;
        Line header;
        header.raw = std::move(raw);
        section.lines.push_back(std::move(header));
        // try_emplace keeps the first section of each name; a later duplicate section stays in the
        // text but is never read or written.
        firstSection_.try_emplace(FoldCase(section.name), sections_.size());
        sections_.push_back(std::move(section));
        continue;
      }
    }
    AddLine(sections_.back(), std::move(raw));
  }
}

void ProfileFile::AddLine(Section& section, std::string raw) {
  Line line;
  std::string_view content = Content(raw);
  if (&section == &sections_.front() && section.lines.empty() && content.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    content.remove_prefix(kUtf8Mark.size());
  }
  const std::size_t contentAt = static_cast<std::size_t>(content.data() - raw.data());
  const std::string_view trimmed = Trim(content);
  // Blank lines and lines starting with ";" are kept but are not entries; any other line is an
  // entry, with or without "=".
  if (!trimmed.empty() && trimmed.front() != ';') {
    line.entry = true;
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) {
      line.key = std::string(trimmed);
      line.valueAt = std::string::npos;
    } else {
      line.key = std::string(Trim(content.substr(0, equals)));
      // The value starts just past the first "=", so "a=b=c" has key "a" and value "b=c".
      line.valueAt = contentAt + equals + 1;
    }
  }
  line.raw = std::move(raw);
  const std::size_t index = section.lines.size();
  if (line.entry) {
    // A line such as "=x" is an entry with an empty key: it is never indexed, but it still moves
    // lastEntry.
    if (!line.key.empty()) section.firstKey.try_emplace(FoldCase(line.key), index);
    section.lastEntry = index;
  }
  section.lines.push_back(std::move(line));
}

bool ProfileFile::SectionExists(std::string_view section) const { return firstSection_.count(FoldCase(section)) != 0; }

bool ProfileFile::KeyExists(std::string_view section, std::string_view key) const {
  return FindLine(section, key) != nullptr;
}

const ProfileFile::Line* ProfileFile::FindLine(std::string_view section, std::string_view key) const {
  const auto found = firstSection_.find(FoldCase(section));
  if (found == firstSection_.end()) return nullptr;
  const Section& s = sections_[found->second];
  const auto line = s.firstKey.find(FoldCase(key));
  return line == s.firstKey.end() ? nullptr : &s.lines[line->second];
}

std::vector<std::string> ProfileFile::ReadSectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  std::size_t used = 0;
  for (std::string& key : ReadAllSectionKeys(section)) {
    // The key list has room for 16384 bytes; a key that does not fit whole ends the list.
    if (used + key.size() + 1 > kKeyListBytes) break;
    used += key.size() + 1;
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> ProfileFile::ReadAllSectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto found = firstSection_.find(FoldCase(section));
  if (found == firstSection_.end()) return keys;
  for (const Line& line : sections_[found->second].lines) {
    if (line.entry && !line.key.empty()) keys.push_back(line.key);
  }
  return keys;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const Line* line = FindLine(section, key);
  if (line == nullptr) return std::string(def.substr(0, kMaxValueLength));
  if (line->valueAt == std::string::npos) return {};
  std::string_view value = Trim(Content(std::string_view(line->raw).substr(line->valueAt)));
  // One pair of matching quotes around the value is removed, so "'a b'" reads as "a b"; a lone
  // quote or a mismatched pair stays.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, kMaxValueLength));
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  const std::string text = ReadString(section, key, "");
  std::int32_t value = 0;
  // An empty or unparsable value, such as "1 2", or a key without "=", gives def.
  return ParseProfileInteger(text, value) ? value : def;
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer reads as true; a value such as "yes" is not a number and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view name = Trim(section);
  const std::string_view keyName = Trim(key);
  if (name.empty() || HasLineBreak(name) || name.find(']') != std::string_view::npos) {
    throw ProfileError("cannot write to section \"" + std::string(section) + "\" of " + path_ +
                       ": a section name must be one line without \"]\"");
  }
  // A key holding "=" would be cut at it on reading, one starting with "[" could read back as a
  // header, and one starting with ";" as a comment.
  if (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
      keyName.front() == '[' || keyName.front() == ';') {
    throw ProfileError("cannot write key \"" + std::string(key) + "\" in [" + std::string(name) + "] of " + path_ +
                       ": a key must be one line without \"=\", not starting with \"[\" or \";\"");
  }
  if (HasLineBreak(value)) {
    throw ProfileError("cannot write key " + std::string(keyName) + " in [" + std::string(name) + "] of " + path_ +
                       ": the value holds a line break");
  }

  const auto found = firstSection_.find(FoldCase(name));
  if (found != firstSection_.end()) {
    Section& s = sections_[found->second];
    const auto existing = s.firstKey.find(FoldCase(keyName));
    if (existing != s.firstKey.end()) {
      Line& line = s.lines[existing->second];
      const std::string ending(Ending(line.raw));
      // A key written without "=" gets one after its content, and the ending saved above is
      // restored after the value.
      if (line.valueAt == std::string::npos) {
        line.raw = std::string(Content(line.raw)) + "=";
        line.valueAt = line.raw.size();
      }
      // Everything up to valueAt stays, including blanks before "=", so "Key = old" becomes "Key
      // =new". An unterminated last line is given the file's line ending.
      line.raw = line.raw.substr(0, line.valueAt) + std::string(value) + (ending.empty() ? LineEnding() : ending);
      return;
    }
    // A new key goes after the last entry, before any comments or blank lines that follow it.
    const std::size_t at = s.lastEntry == 0 ? 1 : s.lastEntry + 1;
    Line& before = s.lines[at - 1];
    // The line before may be the file's unterminated last line; without an ending, the new key
    // would be joined onto it.
    if (Ending(before.raw).empty()) before.raw += LineEnding();
    Line line;
    line.entry = true;
    line.key = std::string(keyName);
    line.raw = line.key + "=";
    line.valueAt = line.raw.size();
    line.raw += std::string(value) + LineEnding();
    // Every indexed line lies at or before the old lastEntry, so inserting after it shifts no
    // index held in firstKey.
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    s.firstKey.emplace(FoldCase(keyName), at);
    s.lastEntry = at;
    return;
  }

  // A new section goes at the end of the file; the last line gets its ending first.
  for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
    // The lead section may be empty, so the search walks back to the last section that holds
    // lines.
    if (s->lines.empty()) continue;
    if (Ending(s->lines.back().raw).empty()) s->lines.back().raw += LineEnding();
    break;
  }
  Section added;
  added.name = std::string(name);
  added.hasHeader = true;
  Line header;
  header.raw = "[" + added.name + "]" + LineEnding();
  added.lines.push_back(std::move(header));
  firstSection_.emplace(FoldCase(name), sections_.size());
  sections_.push_back(std::move(added));
  // The section now exists with only its header, so this call inserts the key right after it.
  WriteString(name, keyName, value);
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
  std::size_t size = 0;
  for (const Section& s : sections_)
    for (const Line& line : s.lines) size += line.raw.size();
  std::string text;
  text.reserve(size);
  for (const Section& s : sections_)
    for (const Line& line : s.lines) text += line.raw;
  return text;
}

void ProfileFile::Save() const {
  const std::string failure = WriteFileAtomically(path_, Text());
  // Save is const, so a failure leaves the store as it was, ready for a retry.
  if (!failure.empty()) throw ProfileError("cannot save the settings: " + failure);
}

}  // namespace tavrel
