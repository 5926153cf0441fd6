// Loading a library from the system's own libraries: found there, and never beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system/FileSystem.h"
#include "platform/system/Library.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kSystemLibrary = "KERNEL32.DLL";
constexpr const char* kSystemSymbol = "GetTickCount";
const fs::path kBuiltLibrary = fs::path(TAVREL_BIN_DIR) / "mpegdll.dll";
constexpr const char* kBesideFile = "tavrelbeside.dll";
#else
constexpr const char* kSystemLibrary = "libm.so.6";
constexpr const char* kSystemSymbol = "cos";
const fs::path kBuiltLibrary = fs::path(TAVREL_LIB_DIR) / "libmpegdll.so";
constexpr const char* kBesideFile = "libtavrelbeside.so";
#endif

TEST(SystemLibrary, LoadsTheSystemsOwnLibrary) {
  const LibraryHandle library = OpenSystemLibrary(kSystemLibrary);
  ASSERT_NE(library, nullptr) << LastLibraryError();
  EXPECT_NE(FindSymbol(library, kSystemSymbol), nullptr);
  EXPECT_TRUE(CloseLibrary(library));
}

// A library placed beside the program under a name no system library has loads by OpenLibrary,
// which looks there first, and never by OpenSystemLibrary; nor does a name with a folder.
TEST(SystemLibrary, NeverLoadsALibraryBesideTheProgramOrWithAFolder) {
  const fs::path beside = fs::path(RunningProgramPath()).parent_path() / kBesideFile;
  fs::copy_file(kBuiltLibrary, beside, fs::copy_options::overwrite_existing);
  const LibraryHandle program = OpenLibrary("tavrelbeside.dll");
  EXPECT_NE(program, nullptr) << LastLibraryError();
  EXPECT_EQ(OpenSystemLibrary("tavrelbeside.dll"), nullptr);
  EXPECT_FALSE(LastLibraryError().empty());
  EXPECT_EQ(OpenSystemLibrary(beside.string()), nullptr);
  EXPECT_NE(LastLibraryError().find("without a folder"), std::string::npos) << LastLibraryError();
  if (program) CloseLibrary(program);
  std::error_code ignored;
  fs::remove(beside, ignored);
}

}  // namespace
}  // namespace tavrel
