// The standard library functions the Windows executable defines itself: its library errors
// and the terminate handler it starts with. A program of its own rather than a GoogleTest one:
// the test framework uses more of the library's throwing functions, whose own definitions would
// then clash with these at link time.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Framework.h"
#include "Identity.h"
#include "support/win32/PlainChecks.h"

// After the framework's headers, which name font charsets that windows.h defines as macros.
#include <windows.h>

namespace {

using plain_checks::Check;

// What the library's checks throw, with their own messages, for the handlers to report.
void LibraryErrorsAreFrameworkErrorsWithTheLibrarysMessage() {
  const std::string text = "abc";
  const std::vector<int> numbers(2);
  struct Case {
    const char* message;
    void (*fail)(const std::string&, const std::vector<int>&);
  };
  const Case cases[] = {
      {"basic_string::at: __n (which is 7) >= this->size() (which is 3)",
       [](const std::string& s, const std::vector<int>&) { (void)s.at(7); }},
      {"vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)",
       [](const std::string&, const std::vector<int>& v) { (void)v.at(5); }},
      {"basic_string::_M_create",
       [](const std::string& s, const std::vector<int>&) {
         std::string(s).reserve(s.max_size() + 1);
       }},
  };
  for (const Case& c : cases) {
    try {
      c.fail(text, numbers);
      Check(false, c.message, "nothing was thrown");
    } catch (const Exception& e) {
      Check(std::strcmp(e.what(), c.message) == 0, c.message, std::string("got: ") + e.what());
    } catch (...) {
      Check(false, c.message, "something other than an Exception was thrown");
    }
  }
  bool bad_alloc = false;
  try {
    std::allocator<int> allocator;
    (void)allocator.allocate(std::allocator_traits<std::allocator<int>>::max_size(allocator) + 1);
  } catch (const std::bad_alloc&) {
    bad_alloc = true;
  } catch (...) {
  }
  Check(bad_alloc, "asking for more than memory can hold gives std::bad_alloc");
}

// The range checks' patterns put together without the C library's printf: each conversion the
// library's patterns use, the largest size, a message longer than any fixed buffer, and a
// conversion no pattern of the library has, which stays as written.
void RangeMessagesAreFilledIn() {
  const std::string long_name(300, 'x');
  struct Case {
    const char* expected;
    void (*fail)(const std::string&);
  };
  const Case cases[] = {
      {"at: 7 of 3",
       [](const std::string&) {
         std::__throw_out_of_range_fmt("%s: %zu of %zu", "at", std::size_t{7}, std::size_t{3});
       }},
      {"4294967295 is 100%",
       [](const std::string&) {
         std::__throw_out_of_range_fmt("%zu is 100%%", std::size_t{4294967295U});
       }},
      // Not a literal, which the compiler would check against the arguments.
      {"%d and %",
       [](const std::string&) {
         const std::string other = "%d and %";
         std::__throw_out_of_range_fmt(other.c_str());
       }},
      {nullptr,
       [](const std::string& name) { std::__throw_out_of_range_fmt("%s!", name.c_str()); }},
  };
  for (const Case& c : cases) {
    const std::string expected = c.expected != nullptr ? c.expected : long_name + "!";
    try {
      c.fail(long_name);
      Check(false, expected.c_str(), "nothing was thrown");
    } catch (const Exception& e) {
      Check(e.what() == expected, expected.c_str(), std::string("got: ") + e.what());
    }
  }
}

// Throws through a boundary that lets nothing pass.
void ThrowThroughNoexcept(void (*action)()) noexcept { action(); }

// No handler installed: the one the executable starts with is the framework's report. Run as
// a second process of this program, whose error output and exit code are read here.
void TheDefaultTerminateHandlerReportsInOneLine() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" terminate";
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Check(false, "the second process starts");
    return;
  }
  CloseHandle(write_end);
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0)
    output.append(buffer, got);
  WaitForSingleObject(process.hProcess, 30000);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(read_end);
  Check(exit_code == 1, "the process ends with exit code 1", std::to_string(exit_code));
  Check(output == std::string(identity::kMessagePrefix) +
                      "An unexpected error stopped the program: boom\n",
        "one line reports it", "got: " + output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "terminate") == 0)
    ThrowThroughNoexcept([] { throw Exception("boom"); });
  LibraryErrorsAreFrameworkErrorsWithTheLibrarysMessage();
  RangeMessagesAreFilledIn();
  TheDefaultTerminateHandlerReportsInOneLine();
  return plain_checks::Outcome();
}
