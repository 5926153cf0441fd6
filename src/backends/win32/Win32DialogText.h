// Texts for the settings dialog's Windows controls, which take UTF-16. Which character set a
// stored text is in is decided in screens/ImageConfigFormText.h; here it is converted with the
// system's code pages: 1252 for Windows-1252, 936 for GB2312.
#pragma once

#include <string>
#include <string_view>

#include "screens/ImageConfigFormText.h"

namespace tavrel {

std::wstring WideOf(StoredText text);
// A text of the settings file (title, author, addresses) and the read-me file, as the dialog
// shows them.
std::wstring LabelWide(std::string_view bytes);
std::wstring ReadmeWide(std::string_view bytes);
// The form's own texts, which are ASCII.
std::wstring AsciiWide(std::string_view ascii);

}  // namespace tavrel
