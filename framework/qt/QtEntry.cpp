// The process entry of the Linux program: hands control to the framework's shared entry.
#include "Runtime.h"

int main() { return backend::RunProgram(); }
