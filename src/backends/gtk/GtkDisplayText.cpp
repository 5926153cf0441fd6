#include "backends/gtk/GtkDisplayText.h"

#include <glib.h>

namespace tavrel {

namespace {

std::string Converted(std::string_view bytes, const char* fromEncoding) {
  gsize written = 0;
  gchar* utf8 =
      g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", fromEncoding, nullptr, &written, nullptr);
  if (utf8 == nullptr) return {};
  std::string text(utf8, written);
  g_free(utf8);
  return text;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  std::string text = Converted(bytes, "WINDOWS-1252");
  if (text.empty()) text = Converted(bytes, "ISO-8859-1");
  return text;
}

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
