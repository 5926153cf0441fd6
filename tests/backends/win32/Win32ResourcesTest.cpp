// The built program's own resources, read back from tavrel.scr as Explorer reads them: the icon
// it shows for the file, the version information of the file's properties, which is the
// project's one version, and the manifest the system starts the program with.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <sstream>
#include <string>
#include <vector>

#include "backends/win32/Win32Resources.h"

namespace tavrel {
namespace {

const std::wstring kProgram = [] {
  const std::string path = std::string(TAVREL_BIN_DIR) + "/tavrel.scr";
  return std::wstring(path.begin(), path.end());
}();

// The project's version as four numbers, missing parts 0: "0.1" is 0, 1, 0, 0.
std::vector<WORD> ProjectVersion() {
  std::vector<WORD> parts;
  std::stringstream text(TAVREL_VERSION_FOR_TESTS);
  for (std::string part; std::getline(text, part, '.');) parts.push_back(static_cast<WORD>(std::stoi(part)));
  parts.resize(4, 0);
  return parts;
}

TEST(Win32Resources, TheProgramFileHasTheIconExplorerShows) {
  // The icons Explorer can take from the file, and the first of them, as it shows the file.
  EXPECT_GE(ExtractIconExW(kProgram.c_str(), -1, nullptr, nullptr, 0), 1u);
  HICON large = nullptr, titleBar = nullptr;
  ASSERT_EQ(ExtractIconExW(kProgram.c_str(), 0, &large, &titleBar, 1), 2u);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(titleBar, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(large, &info));
  BITMAP colour{};
  ASSERT_TRUE(info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof colour, &colour));
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(large);
  DestroyIcon(titleBar);

  // The windows load it by its number; every size the file holds is there.
  HMODULE program =
      LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(TAVREL_ICON), MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
  for (int side : {16, 24, 32, 48, 256}) {
    HICON icon =
        static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(TAVREL_ICON), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << side;
    if (icon) DestroyIcon(icon);
  }
  FreeLibrary(program);
}

TEST(Win32Resources, TheProgramFileCarriesTheProjectsVersion) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof *fixed);
  const std::vector<WORD> version = ProjectVersion();
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD(version[0]) << 16 | version[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD(version[2]) << 16 | version[3]);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

  const std::string text = TAVREL_VERSION_FOR_TESTS;
  struct Case {
    const wchar_t* name;
    std::wstring value;
  };
  const Case cases[] = {{L"FileVersion", std::wstring(text.begin(), text.end())},
                        {L"ProductVersion", std::wstring(text.begin(), text.end())},
                        {L"ProductName", L"Tavrel"},
                        {L"OriginalFilename", L"tavrel.scr"}};
  for (const Case& c : cases) {
    wchar_t* value = nullptr;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + c.name;
    ASSERT_TRUE(VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << c.name;
    EXPECT_EQ(std::wstring(value), c.value) << c.name;
  }
}

// The manifest, read by the system's own parser as it starts the program: the settings the
// system takes the program's display scaling from. A manifest the parser refuses would start the
// program without version 6 of the common controls, and without these.
TEST(Win32Resources, TheProgramDeclaresItselfAwareOfEachMonitorsScale) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = kProgram.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);  // the manifest a process is created with
  HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the system refuses the program's manifest: " << GetLastError();
  struct Case {
    const wchar_t* space;
    const wchar_t* name;
    const wchar_t* value;
  };
  const Case cases[] = {
      // Per-monitor, version 2 where the system has it, else version 1 (Windows 10 1607 and later).
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
      // Older systems: per-monitor on Windows 8.1, system-aware before it.
      {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
  };
  for (const Case& c : cases) {
    wchar_t value[64]{};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, c.space, c.name, value, 64, &written)) << c.space;
    EXPECT_EQ(std::wstring(value), c.value) << c.name;
  }
  ReleaseActCtx(context);
}

}  // namespace
}  // namespace tavrel
