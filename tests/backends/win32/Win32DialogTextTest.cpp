// Texts handed to the settings dialog's Windows controls: settings and read-me bytes in UTF-8 or
// a Windows encoding, converted with the system's code pages.
#include <gtest/gtest.h>

#include "backends/win32/Win32DialogText.h"

namespace tavrel {
namespace {

TEST(Win32DialogTextTest, ReadsLabelsAsUtf8ThenWindows1252) {
  struct Case {
    std::string bytes;
    std::wstring shown;
  };
  for (const Case& c : std::vector<Case>{
           {"plain", L"plain"},
           {"Caf\xC3\xA9", L"Caf\u00E9"},
           {"\xEF\xBB\xBFmark", L"mark"},
           {"Caf\xE9 \x80", L"Caf\u00E9 \u20AC"},
           {"", L""},
       }) {
    EXPECT_EQ(LabelWide(c.bytes), c.shown) << c.bytes;
  }
}

TEST(Win32DialogTextTest, ReadsTheReadmeAsUtf8ThenGb2312) {
  struct Case {
    std::string bytes;
    std::wstring shown;
  };
  for (const Case& c : std::vector<Case>{
           {"\xC4\xE3\xBA\xC3\r\n", L"\u4F60\u597D\r\n"},  // "ni hao", not four Latin letters
           {"\xE4\xBD\xA0\xE5\xA5\xBD", L"\u4F60\u597D"},  // UTF-8 stays
           {"Read me", L"Read me"},
       }) {
    EXPECT_EQ(ReadmeWide(c.bytes), c.shown) << c.bytes;
  }
}

}  // namespace
}  // namespace tavrel
