// Run-time library loading: a library named the way the system names it ("mpegdll.dll", or with
// a folder, "plugins\mpegdll.dll") is found and loaded as the platform's shared library.
//
// On Linux the file name maps to the shared-library form: folders written with "\" use "/", a
// final ".dll" (any case) is dropped, and the rest becomes "lib<rest>.so":
//   "mpegdll.dll"            -> "libmpegdll.so"
//   "/opt/saver\mpegdll.dll" -> "/opt/saver/libmpegdll.so"
//   "libmpegdll.so"          -> "libmpegdll.so" (already in the platform's form)
// A name with a folder loads that one file. A bare name is searched in the running program's
// folder, then in that folder's ../lib (a build puts programs in bin/ and libraries in lib/),
// then by the system's own search (LD_LIBRARY_PATH, the program's run path, the system folders).
//
// Handles are reference-counted by the system: every successful OpenLibrary needs one
// CloseLibrary. Safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

using LibraryHandle = void*;

// The platform's file name for `name`, folder kept ("mpegdll.dll" -> "libmpegdll.so").
std::string SharedLibraryName(const std::string& name);

// The paths OpenLibrary tries for `name`, in order. The last entry of a bare name is the bare
// shared-library name, which the system's search resolves.
std::vector<std::string> LibraryCandidates(const std::string& name);

// Loads the library; nullptr when no candidate loads (LastLibraryError says why).
LibraryHandle OpenLibrary(const std::string& name);
// The address of the export `symbol`; nullptr when the library lacks it.
void* FindSymbol(LibraryHandle library, const char* symbol);
// Loads the library `name` (a file name without a folder: "MPR.DLL") from the system's own
// libraries and from nowhere else, so that a file of that name beside the program or in the
// current folder is never picked up: on Windows the system folder (GetSystemDirectory), itself
// and the libraries it needs; on POSIX the dynamic loader's own search of the shared-library name
// (its configured folders; never the program's folder). A name with a folder loads nothing.
// nullptr when it does not load (LastLibraryError says why). OpenLibrary's last candidate for a
// bare name is loaded so.
LibraryHandle OpenSystemLibrary(const std::string& name);
// Releases one load of the library; false when the handle was not valid.
bool CloseLibrary(LibraryHandle library);
// The system's description of the last failure of OpenLibrary on this thread.
std::string LastLibraryError();

}  // namespace tavrel
