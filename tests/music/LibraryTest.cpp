// Run-time library loading: the name mapping, the search order and the failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestAudio.h"
#include "platform/system/Library.h"

namespace tavrel {
namespace {

// The rows show the mapping: a ".dll" ending in any case is dropped while the name keeps its case,
// a bare name gets "lib" and ".so" around it, backslashes become slashes, and a name already
// shaped like a shared library passes unchanged.
TEST(LibraryNames, SystemNamesMapToSharedLibraries) {
  struct Row {
    const char* name;
    const char* file;
  };
  const Row rows[] = {
      {"mpegdll.dll", "libmpegdll.so"},
      {"MPEGDLL.DLL", "libMPEGDLL.so"},
      {"mpegdll", "libmpegdll.so"},
      {"/opt/saver\\mpegdll.dll", "/opt/saver/libmpegdll.so"},
      {"plugins\\sub\\mpegdll.dll", "plugins/sub/libmpegdll.so"},
      {"libmpegdll.so", "libmpegdll.so"},
      {"/usr/lib/libz.so.1", "/usr/lib/libz.so.1"},
  };
  for (const Row& row : rows) EXPECT_EQ(SharedLibraryName(row.name), row.file) << row.name;
}

// A bare name gives three candidates in order: the canonical program folder, its sibling lib
// folder, then the plain file name for the system loader's own search. A name with a folder gives
// only its mapped path.
TEST(LibraryNames, BareNamesSearchTheProgramFolderThenLibThenTheSystem) {
  std::vector<std::string> candidates = LibraryCandidates("mpegdll.dll");
  ASSERT_EQ(candidates.size(), 3u);
  namespace fs = std::filesystem;
  const fs::path bin = fs::canonical(TAVREL_BIN_DIR);
  EXPECT_EQ(fs::path(candidates[0]).parent_path(), bin);
  EXPECT_EQ(fs::path(candidates[0]).filename(), "libmpegdll.so");
  // Both sides go through weakly_canonical, so "bin/../lib" matches however the candidate spells
  // that folder, even where the file is absent.
  EXPECT_EQ(fs::weakly_canonical(fs::path(candidates[1])), fs::weakly_canonical(bin / ".." / "lib" / "libmpegdll.so"));
  EXPECT_EQ(candidates[2], "libmpegdll.so");
  EXPECT_EQ(LibraryCandidates("/opt\\mpegdll.dll"), std::vector<std::string>{"/opt/libmpegdll.so"});
}

// Loads the real decoder through that search, so the built library must sit in the lib folder
// beside the program's.
TEST(LibraryLoading, FindsTheDecoderBesideTheProgramsLibFolder) {
  LibraryHandle library = OpenLibrary("mpegdll.dll");
  ASSERT_NE(library, nullptr) << LastLibraryError();
  EXPECT_NE(FindSymbol(library, "Play"), nullptr);
  EXPECT_NE(FindSymbol(library, "LastError"), nullptr);
  EXPECT_EQ(FindSymbol(library, "NoSuchExport"), nullptr);
  EXPECT_TRUE(CloseLibrary(library));
}

// "broken.dll" maps to the 64-byte "libbroken.so", which exists but cannot load; each failure must
// leave a message.
TEST(LibraryLoading, FailuresSayWhy) {
  test::TempFolder folder;
  test::WriteBytes(folder.File("libbroken.so"), std::vector<char>(64, 'x'));
  for (const std::string& name : {std::string("/nonexistent\\mpegdll.dll"), folder.File("broken.dll")}) {
    EXPECT_EQ(OpenLibrary(name), nullptr) << name;
    EXPECT_FALSE(LastLibraryError().empty()) << name;
  }
  EXPECT_EQ(FindSymbol(nullptr, "Play"), nullptr);
  EXPECT_FALSE(CloseLibrary(nullptr));
}

}  // namespace
}  // namespace tavrel
