// The executable's own versions of replaceable functions of the C++ standard library, defined
// for the statically linked executable so that the library's own versions, and what they bring
// with them, stay out of it.
//
// The library's terminate handler prints the escaped exception's demangled type name, which
// brings in the demangler. Its functions that throw the standard errors with a message build
// std::logic_error and its kin, whose messages are copy-on-write strings: a second complete
// std::string implementation. Here the terminate handler is the framework's one-line report,
// the errors with a message are the framework's Exception with the same text (every handler
// catches std::exception and reports its message), and the others are the standard's own. The
// range checks' messages are put together here too, from the only conversions the library's
// patterns use (%s, %zu, %%): the C library's vsnprintf would bring in its whole printf, with a
// second float formatter beside the framework's Format.
//
// The library keeps all these functions in one file: should the program come to need one not
// defined here (std::stoi's, say, or any std::runtime_error), that file is linked as well and
// the link fails on the duplicates, so define that one here too.
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "Framework.h"
#include "Runtime.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { common::ReportTermination(); }
}  // namespace __gnu_cxx

namespace {

// The library's message pattern with its arguments in place. Any other conversion is left as
// written, its argument unread, so that a pattern a later library brings shows in the message
// where this needs to learn it.
std::string LibraryMessage(const char* Pattern, va_list Arguments) {
  std::string message;
  for (const char* at = Pattern; *at != '\0'; ++at) {
    if (at[0] == '%' && at[1] == 's') {
      message += va_arg(Arguments, const char*);
      ++at;
    } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
      char digits[24];
      const auto converted =
          std::to_chars(digits, digits + sizeof digits, va_arg(Arguments, std::size_t));
      message.append(digits, converted.ptr);
      at += 2;
    } else if (at[0] == '%' && at[1] == '%') {
      message += '%';
      ++at;
    } else {
      message += *at;
    }
  }
  return message;
}

}  // namespace

// The library's own declarations, defined here in its namespace: that is what replaces them.
// NOLINTNEXTLINE(cert-dcl58-cpp)
namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_logic_error(const char* Message) { throw Exception(Message); }
void __throw_length_error(const char* Message) { throw Exception(Message); }

// Variadic as the library declares it.
// NOLINTNEXTLINE(cert-dcl50-cpp)
void __throw_out_of_range_fmt(const char* Pattern, ...) {
  va_list arguments;
  va_start(arguments, Pattern);
  std::string message = LibraryMessage(Pattern, arguments);
  va_end(arguments);
  throw Exception(std::move(message));
}

}  // namespace std
