/*
 * Checks JSON output of settings: first JsonString's quoting and byte handling on single strings,
 * then SettingsJson's whole document, built from a settings file loaded through the saver fixture
 * and checked for key order and closing text.
 */
#include "settings/SettingsJson.h"

#include <gtest/gtest.h>

#include "support/SaverFixture.h"

namespace tavrel {
namespace {

TEST(SettingsJson, StringsKeepUtf8AndReadOtherBytesAsLatin1) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"Caf\xC3\xA9", "\"Caf\xC3\xA9\""},  // UTF-8 passes through
      {"Caf\xE9", "\"Caf\xC3\xA9\""},      // a Latin-1 byte becomes its character
      {"\x80\xFF", "\"\xC2\x80\xC3\xBF\""},
      {"\xC3", "\"\xC3\x83\""},                          // a cut sequence: its byte as Latin-1
      {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},              // the euro sign in UTF-8
      {"\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},              // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},  // a surrogate is not UTF-8
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {std::string("n\0l\n\x7F", 5), "\"n\\u0000l\\u000a\\u007f\""},
      {"C:\\Pics\\", "\"C:\\\\Pics\\\\\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

using SettingsJson_ = test::SaverFixture;

TEST_F(SettingsJson_, PrintsFoldersThenSettingsInTableOrderThenStylesAndLists) {
  folder_.Write("a.jpg", "x");
  // ScrName holds a lone Latin-1 byte, so the JSON below must show it as UTF-8.
  Load("[Set]\nScrName=Caf\xE9\nImageInterval=6\n[Transitions]\n3=0\n[Pictures]\n" + folder_.Path() +
       "a.jpg=1\n[Music]\nhttp://radio.invalid/=1\n");
  const std::string json = SettingsJson();
  const std::vector<std::string> inOrder = {
      "\"ExeFolder\": \"" + folder_.Path() + "\"",
      "\"SaverBaseName\": \"tavrel\"",
      "\"SettingsFileName\": \"" + folder_ / "tavrel.002" + "\"",
      "\"InstallFolder\": ",
      "\"TempImageFile\": \"" + folder_ / "tempimagefile" + "\"",
      "\"settings\": {",
      "\"ImageSize\": 0,",
      "\"RandomImage\": true,",
      "\"ImageInterval\": 6,",
      "\"FontColor\": 16777215,",
      "\"ScrName\": \"Caf\xC3\xA9\",",
      "\"ScrEmail\": \"\",",
      "\"EnabledStyles\": [2, 3, ",
      "\"PictureList\": [\"" + folder_ / "a.jpg" + "\"]",
      "\"MusicList\": [\"http://radio.invalid/\"]",
      "\"FlashList\": []",
      "\"VideoList\": []",
      "\"WebList\": []",
  };
  // Each part is searched from just past the previous match, so parts must appear in this order,
  // with any text between them.
  std::size_t at = 0;
  for (const std::string& part : inOrder) {
    const auto found = json.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\nin\n" << json;
    at = found + part.size();
  }
  // TempImageFile may appear only before the settings object.
  EXPECT_EQ(json.find("TempImageFile", json.find("\"settings\"")), std::string::npos);
  // The last eight characters close the final list, the settings object and the top-level object.
  EXPECT_EQ(json.substr(json.size() - 8), "]\n  }\n}\n");
}

}  // namespace
}  // namespace tavrel
