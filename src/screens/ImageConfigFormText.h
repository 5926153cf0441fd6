// Which character set a text of the settings dialog is stored in.
//
// The settings file and the read-me file come from a Windows program, so their bytes may be UTF-8
// or an 8-bit Windows encoding. The form's labels are drawn in its own font, whose character set
// is Windows-1252; the read-me box's font has the GB2312 character set, so an 8-bit read-me is
// Chinese text. Every view decides the same way, here, and only converts with its own toolkit.
#pragma once

#include <string_view>

namespace tavrel {

enum class TextEncoding { Utf8, Windows1252, Gb2312 };

struct StoredText {
  std::string_view Bytes;  // without a leading UTF-8 byte-order mark
  TextEncoding Encoding;
};

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// A text of the settings file (the title, the author, the addresses): UTF-8 when it is valid
// UTF-8, otherwise Windows-1252.
StoredText LabelText(std::string_view bytes);
// The read-me file: UTF-8 when it is valid UTF-8, otherwise GB2312.
StoredText ReadmeText(std::string_view bytes);

}  // namespace tavrel
