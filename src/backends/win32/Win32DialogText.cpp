/*
 * Converts the bytes of the settings form's stored texts to the UTF-16 that Windows controls take,
 * choosing the code page from each text's encoding.
 */
#include "backends/win32/Win32DialogText.h"

#include <windows.h>

namespace tavrel {

namespace {

struct CodePageOf {
  TextEncoding Encoding;
  UINT CodePage;
};

// Code page 936 is what Windows reads for a font of the GB2312 character set; it holds GB2312
// whole.
constexpr CodePageOf kCodePages[] = {
    {TextEncoding::Utf8, CP_UTF8},
    {TextEncoding::Windows1252, 1252},
    {TextEncoding::Gb2312, 936},
};

UINT CodePage(TextEncoding encoding) {
  for (const CodePageOf& entry : kCodePages) {
    if (entry.Encoding == encoding) return entry.CodePage;
  }
  // An encoding missing from kCodePages is read as UTF-8.
  return CP_UTF8;
}

}  // namespace

std::wstring WideOf(StoredText text) {
  if (text.Bytes.empty()) return {};
  const UINT codePage = CodePage(text.Encoding);
  const int length = static_cast<int>(text.Bytes.size());
  // The first call only measures; a count of 0 means the bytes could not be converted, and an
  // empty string is returned.
  const int count = MultiByteToWideChar(codePage, 0, text.Bytes.data(), length, nullptr, 0);
  if (count <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, text.Bytes.data(), length, wide.data(), count);
  return wide;
}

std::wstring LabelWide(std::string_view bytes) { return WideOf(LabelText(bytes)); }

std::wstring ReadmeWide(std::string_view bytes) { return WideOf(ReadmeText(bytes)); }

// Each byte is widened as it stands, which is right for ASCII only.
std::wstring AsciiWide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace tavrel
