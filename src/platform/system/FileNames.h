// The parts of a file name every folder of the system reads the same way. Listed paths are
// written the Windows way, so "\" and ":" end a folder or a drive as "/" does, on every system.
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// The extension of a file name upper-cased: the text from the last dot of the last path
// component ("/", "\" or ":" end a component), dot included ("photo.Jpg" -> ".JPG"); empty when
// that component has no dot. It decides which reader opens a picture and which player plays a
// piece of music.
std::string UpperCaseExtension(std::string_view fileName);

}  // namespace tavrel
