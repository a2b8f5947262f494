// The Windows executable's process entry: hands over to the framework's shared entry.
// Backend.h first: windows.h defines some of the framework's names as macros.
#include "Backend.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE /*Instance*/, HINSTANCE /*Previous*/, PWSTR /*CommandLine*/,
                    int /*Show*/) {
  return backend::RunProgram();
}
