// The small rules of the settings dialog's controls: spin box clamping and text reading, the
// colour box's table, and which link addresses may be opened.
#include <gtest/gtest.h>

#include "screens/ImageConfigFormColours.h"
#include "screens/ImageConfigFormLinks.h"
#include "screens/ImageConfigFormSpin.h"

namespace tavrel {
namespace {

// Each case pairs an input with the value Clamp must give; the int64 extremes check that values
// far outside int range still land on the nearest bound and do not wrap.
TEST(SpinRangeTest, ClampsValuesToTheRange) {
  const SpinRange interval{1, 1000};
  struct Case {
    std::int64_t value;
    int shown;
  };
  for (Case c : {Case{3, 3}, Case{1, 1}, Case{1000, 1000}, Case{5000, 1000}, Case{0, 1}, Case{-7, 1},
                 Case{INT64_MAX, 1000}, Case{INT64_MIN, 1}}) {
    EXPECT_EQ(interval.Clamp(c.value), c.shown) << c.value;
  }
}

// Only optional surrounding blanks, an optional sign and decimal digits are read; "3x", "1.5",
// "0x4" or "2 3" give the minimum, while a number too long for any integer still clamps by its
// sign, so the 26 nines give 5.
TEST(SpinRangeTest, ReadsTypedTextAsAClampedNumberOrTheMinimum) {
  const SpinRange speed{1, 5};
  struct Case {
    const char* text;
    int value;
  };
  for (Case c : {Case{"4", 4}, Case{" 2 ", 2}, Case{"+3", 3}, Case{"9", 5}, Case{"0", 1}, Case{"-2", 1}, Case{"", 1},
                 Case{"   ", 1}, Case{"abc", 1}, Case{"3x", 1}, Case{"1.5", 1}, Case{"0x4", 1}, Case{"-", 1},
                 Case{"2 3", 1}, Case{"99999999999999999999999999", 5}, Case{"-99999999999999999999999", 1}}) {
    EXPECT_EQ(speed.ValueOfText(c.text), c.value) << '"' << c.text << '"';
  }
  // Leading zeros are plain decimal here, not an octal mark: "0999" reads as 999.
  EXPECT_EQ((SpinRange{1, 1000}.ValueOfText("0999")), 999);
}

TEST(ColourTableTest, HoldsTheSixteenColoursInTheirOrderThenCustom) {
  const char* names[] = {"Black",  "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
                         "Silver", "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
  const Colour values[] = {0,        128, 32768, 32896, 8388608,  8388736,  8421376,  8421504,
                           12632256, 255, 65280, 65535, 16711680, 16711935, 16776960, 16777215};
  ASSERT_EQ(kStandardColours.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(kStandardColours[i].Name, names[i]);
    EXPECT_EQ(kStandardColours[i].Value, values[i]) << names[i];
    // StandardColourEntry must invert the table: each value maps back to its own index.
    EXPECT_EQ(StandardColourEntry(values[i]), i) << names[i];
  }
  EXPECT_EQ(kCustomColourName, "Custom");
  // The custom entry sits right after the sixteen standard ones, at index 16.
  EXPECT_EQ(kCustomColourEntry, 16);
  EXPECT_EQ(StandardColourEntry(0x123456), std::nullopt);
  // The whole value counts: 0xFF000000u has the same low 24 bits as Black's 0 yet finds no entry.
  EXPECT_EQ(StandardColourEntry(0xFF000000u), std::nullopt);
}

// Only http, https and mailto pass, in any letter case, and only with text after the scheme; a
// leading blank or a line break inside the address rejects it.
TEST(OpenableAddressTest, OpensOnlyWebPagesAndMails) {
  struct Case {
    const char* address;
    bool openable;
  };
  for (Case c :
       {Case{"http://www.example.com/", true}, Case{"HTTPS://example.com", true}, Case{"Http://x", true},
        Case{"mailto:me@example.com", true}, Case{"MAILTO:me@example.com", true}, Case{"", false},
        Case{"http://", false}, Case{"mailto:", false}, Case{"www.example.com", false},
        Case{"file:///etc/passwd", false}, Case{"C:\\Windows\\system32\\calc.exe", false},
        Case{"/usr/bin/xterm", false}, Case{"javascript:alert(1)", false}, Case{"ftp://example.com", false},
        Case{" http://example.com", false}, Case{"http://example.com/\nrm", false}, Case{"smb://host/share", false}}) {
    EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << '"' << c.address << '"';
  }
}

TEST(OpenableAddressTest, ABareWebHostOpensAsAWebPage) {
  struct Case {
    const char* address;
    std::optional<std::string> opened;
  };
  for (const Case& c :
       {Case{"www.example.com", "http://www.example.com"}, Case{"WWW.Example.com/a?b", "http://WWW.Example.com/a?b"},
        Case{"https://www.example.com", "https://www.example.com"},
        Case{"mailto:me@example.com", "mailto:me@example.com"}, Case{"www.example.com\n", std::nullopt},
        Case{"wwwexample.com", std::nullopt}, Case{" www.example.com", std::nullopt},
        Case{"file:///etc/passwd", std::nullopt}}) {
    EXPECT_EQ(AddressToOpen(c.address), c.opened) << '"' << c.address << '"';
  }
}

}  // namespace
}  // namespace tavrel
