// The executable's own versions of replaceable functions of the C++ standard library, defined
// for the statically linked executable so that the library's own versions, and what they bring
// with them, stay out of it.
//
// The library's terminate handler prints the escaped exception's demangled type name, which
// brings in the demangler. Its functions that throw the standard errors with a message build
// std::logic_error and its kin, whose messages are copy-on-write strings: a second complete
// std::string implementation. Here the terminate handler is the framework's one-line report,
// the errors with a message are the framework's Exception with the same text (every handler
// catches std::exception and reports its message), and the others are the standard's own.
//
// The library keeps all these functions in one file: should the program come to need one not
// defined here (std::stoi's, say, or any std::runtime_error), that file is linked as well and
// the link fails on the duplicates, so define that one here too.
#include <cstdarg>
#include <cstdio>
#include <new>

#include "Framework.h"
#include "Runtime.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { backend::ReportTermination(); }
}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_logic_error(const char* message) { throw Exception(message); }
void __throw_length_error(const char* message) { throw Exception(message); }

void __throw_out_of_range_fmt(const char* format, ...) {
  char message[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  throw Exception(message);
}

}  // namespace std
