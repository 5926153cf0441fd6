// The command line of the tools (tavrel-render's sub-commands, tavrel-frame): options of the form
// "--name value", checked against what a command accepts, and the numbers, sizes and times they
// carry. Every fault is a UsageError whose message is the one line the tool prints.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::tool {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Picture sizes the tool accepts, per side.
inline constexpr std::int32_t kMaxSide = 8192;

struct Size {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// True when "--help" or "-h" is among `arguments`: the command's usage is printed instead of
// running it, whatever else is there.
bool AsksForHelp(const std::vector<std::string>& arguments);

class Options {
 public:
  // Reads "--name value" pairs; refuses names outside `known`, a name without its value and a
  // name given twice; then checks that every name of `required` is there.
  Options(const std::vector<std::string>& arguments, std::initializer_list<const char*> known,
          std::initializer_list<const char*> required);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  const std::string& Text(const std::string& name) const;
  std::optional<std::string> Optional(const std::string& name) const;

  // A whole number from `min` to `max`, or `fallback` when the option is absent.
  std::uint64_t Number(const std::string& name, std::uint64_t min, std::uint64_t max, std::uint64_t fallback) const;
  // "WxH" with both sides 1..kMaxSide, or `fallback` when the option is absent.
  Size PictureSize(const std::string& name, std::optional<Size> fallback = std::nullopt) const;
  // Seconds with up to three decimals ("8", "2.5"), in milliseconds, more than 0 and at most `maxSeconds`.
  std::uint64_t Milliseconds(const std::string& name, std::uint64_t maxSeconds) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace tavrel::tool
