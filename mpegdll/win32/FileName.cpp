/*
 * Turns 8-bit file names into UTF-16 for Windows: strict UTF-8 first, the ANSI code page when that
 * fails.
 */
#include "FileName.h"

#include <windows.h>

namespace tavrel::mpegdll {

namespace {

// Sizes, then converts; empty input or a failed conversion gives an empty string.
std::wstring Widen(const std::string& text, UINT codePage, DWORD flags) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring WideFileName(const std::string& name) {
  std::wstring wide = Widen(name, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() ? Widen(name, CP_ACP, 0) : wide;
}

}  // namespace tavrel::mpegdll
