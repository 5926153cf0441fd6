/*
 * Converts between the program's UTF-8 strings and the UTF-16 strings the Windows wide calls take,
 * and turns system error codes into UTF-8 messages. Each conversion first asks the Win32 converter
 * for the needed length with a null buffer, then sizes the string and converts into it. An empty
 * input, or a length query that fails, gives an empty string.
 */
#include "platform/os/win32/WideText.h"

#include <windows.h>

namespace tavrel::win32 {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // This call only measures. MB_ERR_INVALID_CHARS makes it return 0 on any byte sequence that is
  // not UTF-8, and that result selects the fallback below.
  int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  UINT codePage = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  if (count <= 0) {
    // Not UTF-8: the text comes from an 8-bit file of the system's own code page.
    codePage = CP_ACP;
    flags = 0;
    count = MultiByteToWideChar(codePage, flags, utf8.data(), length, nullptr, 0);
    // If even the system code page cannot convert the text, the result is empty rather than
    // partial.
    if (count <= 0) return {};
  }
  // The length was passed explicitly, so the count covers exactly the input characters and no
  // terminator is included.
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, flags, utf8.data(), length, wide.data(), count);
  return wide;
}

std::wstring WidePath(std::string_view utf8) {
  std::wstring path = Wide(utf8);
  // Only "/" is rewritten; any "\" already present stays, so mixed separators come out uniform.
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return {};
  std::string text(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), count, nullptr, nullptr);
  return text;
}

std::string ErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
  // through the buffer argument, hence the cast of &buffer; that memory must be released with
  // LocalFree.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer) text = Utf8(std::wstring_view(buffer, length));
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // If the code has no system message or the conversion failed, the number is used instead; for
  // example, code 0x12345678 gives "system error 0x12345678".
  if (text.empty()) {
    char hex[16];
    wsprintfA(hex, "0x%08lX", code);
    text = std::string("system error ") + hex;
  }
  return text;
}

}  // namespace tavrel::win32
