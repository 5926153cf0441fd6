/*
 * Converts stored texts to UTF-8 for GTK widgets. LabelText and ReadmeText pick each text's
 * character set, Utf8Of converts the bytes with GLib and falls back to Latin-1 when that fails,
 * and GtkMnemonicText rewrites ampersand mnemonics in GTK's underscore form.
 */
#include "backends/gtk/GtkDisplayText.h"

#include <glib.h>

#include "screens/ImageConfigFormText.h"

namespace tavrel {

namespace {

std::string Converted(std::string_view bytes, const char* fromEncoding) {
  gsize written = 0;
  gchar* utf8 =
      g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", fromEncoding, nullptr, &written, nullptr);
  // A failed conversion returns an empty string, which Utf8Of takes as its cue to retry.
  if (utf8 == nullptr) return {};
  std::string text(utf8, written);
  g_free(utf8);
  return text;
}

// GLib's names of the stored character sets. Code page 936 (GBK) is what Windows reads for a
// font of the GB2312 character set; it holds GB2312 whole.
const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Windows1252:
      return "WINDOWS-1252";
    case TextEncoding::Gb2312:
      return "GBK";
    case TextEncoding::Utf8:
      break;
  }
  return "UTF-8";
}

std::string Utf8Of(StoredText stored) {
  if (stored.Encoding == TextEncoding::Utf8) return std::string(stored.Bytes);
  std::string text = Converted(stored.Bytes, IconvName(stored.Encoding));
  // Empty means the conversion failed, or the input was empty and Latin-1 gives empty too; Latin-1
  // gives every byte a character.
  if (text.empty()) text = Converted(stored.Bytes, "ISO-8859-1");
  return text;
}

}  // namespace

std::string DisplayText(std::string_view bytes) { return Utf8Of(LabelText(bytes)); }

std::string ReadmeDisplayText(std::string_view bytes) { return Utf8Of(ReadmeText(bytes)); }

std::string GtkMnemonicText(std::string_view ampersandText) {
  std::string text;
  for (std::size_t i = 0; i < ampersandText.size(); ++i) {
    const char c = ampersandText[i];
    if (c == '_') {
      text += "__";
    } else if (c == '&' && i + 1 < ampersandText.size()) {
      ++i;
      text += ampersandText[i] == '&' ? "&" : std::string("_") + ampersandText[i];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace tavrel
