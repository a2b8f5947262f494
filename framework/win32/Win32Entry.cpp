// The Windows executable's process entry: hands over to the framework's shared entry.
#include <windows.h>

#include "Runtime.h"

int WINAPI wWinMain(HINSTANCE /*Instance*/, HINSTANCE /*Previous*/, PWSTR /*CommandLine*/,
                    int /*Show*/) {
  return common::RunProgram();
}
