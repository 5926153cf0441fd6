// Which character set the settings dialog reads a stored text in: UTF-8 first, then the
// character set of the control that shows it.
#include <gtest/gtest.h>

#include "screens/ImageConfigFormText.h"

namespace tavrel {
namespace {

TEST(StoredTextTest, ValidUtf8IsReadAsUtf8AndEverythingElseInTheControlsCharacterSet) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  for (const Case& c : std::vector<Case>{
           {"", true},
           {"plain ASCII\r\n", true},
           {"Caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80", true},  // Latin, Chinese, an emoji
           {"Caf\xE9", false},                                               // Windows-1252 e acute
           {"\xC4\xE3\xBA\xC3", false},                                      // GB2312 "ni hao"
           {"\xC3", false},                                                  // cut short
           {"\x80", false},                                                  // a stray continuation byte
           {"\xC0\xAF", false},                                              // an overlong "/"
           {"\xE0\x80\xAF", false},                                          // an overlong "/" in three bytes
           {"\xED\xA0\x80", false},                                          // a surrogate
           {"\xF4\x90\x80\x80", false},                                      // above U+10FFFF
           {"\xF5\x80\x80\x80", false},
       }) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
    const StoredText label = LabelText(c.bytes);
    const StoredText readme = ReadmeText(c.bytes);
    EXPECT_EQ(label.Encoding, c.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252) << c.bytes;
    EXPECT_EQ(readme.Encoding, c.utf8 ? TextEncoding::Utf8 : TextEncoding::Gb2312) << c.bytes;
    EXPECT_EQ(label.Bytes, c.bytes);
    EXPECT_EQ(readme.Bytes, c.bytes);
  }
}

TEST(StoredTextTest, AByteOrderMarkIsDroppedOnlyFromUtf8) {
  EXPECT_EQ(ReadmeText("\xEF\xBB\xBFwith a mark").Bytes, "with a mark");
  EXPECT_EQ(LabelText("\xEF\xBB\xBF").Bytes, "");
  // Not UTF-8 as a whole: the three bytes are characters of the 8-bit text and stay.
  const StoredText eightBit = ReadmeText("\xEF\xBB\xBF\xC4\xE3");
  EXPECT_EQ(eightBit.Encoding, TextEncoding::Gb2312);
  EXPECT_EQ(eightBit.Bytes, "\xEF\xBB\xBF\xC4\xE3");
}

}  // namespace
}  // namespace tavrel
