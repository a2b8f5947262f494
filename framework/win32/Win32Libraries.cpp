// Libraries the program loads by name at run time, from the system's folder only.
#include "Win32Backend.h"

namespace win32 {

HMODULE LoadSystemLibrary(const wchar_t* Name) {
  // A full path, since a bare name is looked for beside the program and in the current folder
  // too, where anyone may have put a library of that name (a Windows 7 without shcore, say).
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += Name;
  return LoadLibraryW(path.c_str());
}

}  // namespace win32
