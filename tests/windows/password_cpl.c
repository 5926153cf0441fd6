/* A stand-in for the system folder's PASSWORD.CPL, the screen-saver password check of the systems
 * that left it to the saver: VerifyScreenSavePwd appends a line to FOLDER\asked.txt and answers
 * that the password is right only while FOLDER\allow.txt exists, FOLDER being the Windows path in
 * the environment variable TAVREL_TEST_PASSWORD_FOLDER. It shows no dialog, so a test can count
 * the checks an exit attempt makes and decide their outcome.
 */
#include <windows.h>
#include <stdio.h>

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
  (void)window;
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  if (!GetEnvironmentVariableW(L"TAVREL_TEST_PASSWORD_FOLDER", folder, MAX_PATH)) return FALSE;
  swprintf(path, MAX_PATH, L"%ls\\asked.txt", folder);
  FILE *log = _wfopen(path, L"a");
  if (log) {
    fputs("asked\n", log);
    fclose(log);
  }
  swprintf(path, MAX_PATH, L"%ls\\allow.txt", folder);
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}
