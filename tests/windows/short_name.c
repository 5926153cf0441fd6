/* The short 8.3 name of a file, as the system starts a screen saver on the idle timeout: prints
 * the file-name part of GetShortPathNameW's answer for the given Windows path, in UTF-8, on
 * standard output.
 *
 *   short_name.exe PATH
 */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t **argv) {
  if (argc < 2) return 2;
  wchar_t shortPath[32768];
  const DWORD length = GetShortPathNameW(argv[1], shortPath, 32768);
  if (length == 0 || length >= 32768) return 3;
  const wchar_t *name = wcsrchr(shortPath, L'\\');
  name = name ? name + 1 : shortPath;
  char text[4 * MAX_PATH];
  if (!WideCharToMultiByte(CP_UTF8, 0, name, -1, text, sizeof text, NULL, NULL)) return 4;
  printf("%s\n", text);
  return 0;
}
