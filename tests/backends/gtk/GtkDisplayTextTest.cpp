// Texts handed to GTK: settings and read-me bytes in UTF-8 or a Windows encoding, and the form's
// "&" mnemonics.
#include <gtest/gtest.h>

#include "backends/gtk/GtkDisplayText.h"

namespace tavrel {
namespace {

TEST(DisplayTextTest, KeepsUtf8AndReadsOtherBytesAsWindows1252) {
  struct Case {
    std::string bytes, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"plain ASCII\r\n", "plain ASCII\r\n"},
           {"Caf\xC3\xA9", "Caf\xC3\xA9"},              // UTF-8 stays
           {"\xEF\xBB\xBFwith a mark", "with a mark"},  // the byte-order mark goes
           {"Caf\xE9", "Caf\xC3\xA9"},                  // Windows-1252 e acute
           {"\x80 and \x93quoted\x94", "\xE2\x82\xAC and \xE2\x80\x9Cquoted\xE2\x80\x9D"},
           {"odd \x81 byte", "odd \xC2\x81 byte"},  // undefined in 1252: Latin-1
           {"", ""},
       }) {
    EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
  }
}

TEST(DisplayTextTest, ReadsAReadmeThatIsNotUtf8AsGb2312) {
  struct Case {
    std::string bytes, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"\xC4\xE3\xBA\xC3\r\n", "\xE4\xBD\xA0\xE5\xA5\xBD\r\n"},  // "ni hao", not "Ä ãºÃ"
           {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD"},  // UTF-8 stays
           {"\xEF\xBB\xBFmark", "mark"},
           {"GB \xFF", "GB \xC3\xBF"},  // no GB2312 character: read as Latin-1
       }) {
    EXPECT_EQ(ReadmeDisplayText(c.bytes), c.shown) << c.bytes;
  }
}

TEST(GtkMnemonicTextTest, TurnsAmpersandMarksIntoUnderscores) {
  struct Case {
    const char* ampersand;
    const char* gtk;
  };
  for (Case c : {Case{"&OK", "_OK"}, Case{"&Cancel", "_Cancel"},
                 Case{"Show mouse cursor && Ignore mouse events", "Show mouse cursor & Ignore mouse events"},
                 Case{"Exit only when press ESC key ", "Exit only when press ESC key "},
                 Case{"snake_case", "snake__case"}, Case{"trailing &", "trailing &"}}) {
    EXPECT_EQ(GtkMnemonicText(c.ampersand), c.gtk) << c.ampersand;
  }
}

}  // namespace
}  // namespace tavrel
