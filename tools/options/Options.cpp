/*
 * Reads tool arguments as name and value pairs, then parses each value on request. The constructor
 * stores the raw text of each pair in values_ after rejecting unknown, valueless, repeated or
 * missing required names. Text, Optional, Number, PictureSize and Milliseconds turn that text into
 * values and throw UsageError naming the option and its text. The constructor rejects --help as
 * unknown unless it is listed in known, so AsksForHelp is the way to find it first.
 */
#include "options/Options.h"

#include <charconv>

namespace tavrel::tool {
namespace {

// Accepts digits only, and only if they fill the whole text: "007" gives 7, while "12a", "-1" and
// a number past the uint64 range fail.
bool parseWhole(const std::string& text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

Options::Options(const std::vector<std::string>& arguments, std::initializer_list<const char*> known,
                 std::initializer_list<const char*> required) {
  // Each name takes the next argument as its value whatever it looks like, so "--out --size" gives
  // --out the value "--size".
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || name == k;
    if (!isKnown) throw UsageError("unknown option \"" + name + "\" (see --help)");
    if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
    if (values_.count(name)) throw UsageError(name + " is given twice");
    values_[name] = arguments[++i];
  }
  for (const char* name : required) {
    if (!values_.count(name)) throw UsageError(std::string("missing ") + name + " (see --help)");
  }
}

const std::string& Options::Text(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) throw UsageError("missing " + name + " (see --help)");
  if (found->second.empty()) throw UsageError(name + " is empty");
  return found->second;
}

std::optional<std::string> Options::Optional(const std::string& name) const {
  if (!Has(name)) return std::nullopt;
  return Text(name);
}

// An absent option returns fallback without the min and max check; a present one, even empty, must
// parse and lie within both bounds, inclusive.
std::uint64_t Options::Number(const std::string& name, std::uint64_t min, std::uint64_t max,
                              std::uint64_t fallback) const {
  if (!Has(name)) return fallback;
  const std::string& text = values_.at(name);
  std::uint64_t value = 0;
  if (!parseWhole(text, value) || value < min || value > max) {
    throw UsageError(name + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                     ", not \"" + text + "\"");
  }
  return value;
}

// Splits at the first 'x': "640x480" gives 640 by 480, while "640x480x2" and "640X480" fail.
Size Options::PictureSize(const std::string& name, std::optional<Size> fallback) const {
  if (!Has(name)) {
    if (fallback) return *fallback;
    throw UsageError("missing " + name + " (see --help)");
  }
  const std::string& text = values_.at(name);
  const auto bad = [&] {
    return UsageError(name + " must be WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide) + ", not \"" + text + "\"");
  };
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw bad();
  std::uint64_t w = 0, h = 0;
  if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) throw bad();
  if (w < 1 || h < 1 || w > std::uint64_t(kMaxSide) || h > std::uint64_t(kMaxSide)) throw bad();
  return {std::int32_t(w), std::int32_t(h)};
}

// The option is required, since Text throws when it is absent. "1.5" gives 1500, while "2.", ".5",
// "1.2345" and "0" fail. Checking seconds against maxSeconds before the multiplication keeps
// seconds * 1000 within the range maxSeconds * 1000 allows.
std::uint64_t Options::Milliseconds(const std::string& name, std::uint64_t maxSeconds) const {
  const std::string& text = Text(name);
  const auto bad = [&] {
    return UsageError(name + " must be a number of seconds above 0 and at most " + std::to_string(maxSeconds) +
                      " (up to three decimals), not \"" + text + "\"");
  };
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (fraction.size() > 3 || (dot != std::string::npos && fraction.empty())) throw bad();
  std::uint64_t seconds = 0, thousandths = 0;
  if (!parseWhole(whole, seconds)) throw bad();
  if (!fraction.empty()) {
    // Padding makes "5" mean 500 ms, not 5.
    fraction.resize(3, '0');
    if (!parseWhole(fraction, thousandths)) throw bad();
  }
  if (seconds > maxSeconds) throw bad();
  const std::uint64_t ms = seconds * 1000 + thousandths;
  if (ms == 0 || ms > maxSeconds * 1000) throw bad();
  return ms;
}

}  // namespace tavrel::tool
