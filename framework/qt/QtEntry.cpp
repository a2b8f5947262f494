// The process entry of the Linux program: hands control to the framework's shared entry.
#include "Runtime.h"
#include "StandardStreams.h"

int main() {
  backend::ProtectStandardStreams();
  return backend::RunProgram();
}
