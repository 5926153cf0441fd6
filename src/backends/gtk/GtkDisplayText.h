// Texts for GTK widgets, which take UTF-8 only.
//
// Which character set a stored text is in is decided for every view in screens/
// ImageConfigFormText.h; here it is converted with GLib. The form's own texts mark mnemonics the
// Windows way ("&OK"), GTK marks them with "_".
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// A text of the settings file as UTF-8: unchanged when it already is valid UTF-8 (a leading
// byte-order mark dropped), otherwise read as Windows-1252, whose undefined bytes are read as
// Latin-1.
std::string DisplayText(std::string_view bytes);
// The read-me file as UTF-8: unchanged when it already is valid UTF-8, otherwise read as GB2312
// (in its Windows form, code page 936); bytes that are not GB2312 either are read as Latin-1.
std::string ReadmeDisplayText(std::string_view bytes);

// "&x" marks x as the mnemonic and "&&" stands for one "&"; returns the text with GTK's
// "_x" mark, every "_" of the text doubled so that it shows as itself.
std::string GtkMnemonicText(std::string_view ampersandText);

}  // namespace tavrel
