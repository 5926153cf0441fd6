// Texts for GTK widgets, which take UTF-8 only.
//
// Settings files and read-me files are written by a Windows program, so their text may be UTF-8
// or an 8-bit Windows encoding. The form's own texts mark mnemonics the Windows way ("&OK"),
// GTK marks them with "_".
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// `bytes` as UTF-8: unchanged when it already is valid UTF-8 (a leading byte-order mark
// dropped), otherwise read as Windows-1252, whose undefined bytes are read as Latin-1.
std::string DisplayText(std::string_view bytes);

// "&x" marks x as the mnemonic and "&&" stands for one "&"; returns the text with GTK's
// "_x" mark, every "_" of the text doubled so that it shows as itself.
std::string GtkMnemonicText(std::string_view ampersandText);

}  // namespace tavrel
