// The order of the Qt back end's start: every change the program makes to the process's
// environment comes before the first thread starts. Seen through this program's own versions of
// the C library's functions that start a thread or change the environment: defined here, they
// stand in for the library's for every library of the process, Qt and the C++ library among
// them, and hand each call on to the library's own.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Backend.h"

namespace {

std::mutex calls_lock;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void Record(std::string Call) {
  const std::lock_guard<std::mutex> locked(calls_lock);
  Calls().push_back(std::move(Call));
}

std::vector<std::string> TakeCalls() {
  const std::lock_guard<std::mutex> locked(calls_lock);
  return std::exchange(Calls(), {});
}

// The C library's own version of a function this program stands in for.
template <class Function>
Function Library(Function /*Self*/, const char* Name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Start)(void*),
                   void* Argument) noexcept {
  Record("a thread");
  static const auto library = Library(&pthread_create, "pthread_create");
  return library(Thread, Attributes, Start, Argument);
}

// Each stands in for the library's own and records a call that changes the environment: one
// that sets what is already set changes nothing.
int setenv(const char* Name, const char* Value, int Overwrite) noexcept {
  const char* now = std::getenv(Name);
  if (now == nullptr || (Overwrite != 0 && std::strcmp(now, Value) != 0))
    Record(std::string("setenv ") + Name);
  static const auto library = Library(&setenv, "setenv");
  return library(Name, Value, Overwrite);
}

int unsetenv(const char* Name) noexcept {
  if (std::getenv(Name) != nullptr) Record(std::string("unsetenv ") + Name);
  static const auto library = Library(&unsetenv, "unsetenv");
  return library(Name);
}

int putenv(char* Assignment) noexcept {
  Record(std::string("putenv ") + Assignment);
  static const auto library = Library(&putenv, "putenv");
  return library(Assignment);
}

char* setlocale(int Category, const char* Locale) noexcept {
  static const auto library = Library(&setlocale, "setlocale");
  if (Locale == nullptr) return library(Category, Locale);  // a question
  const std::string before = library(LC_ALL, nullptr);
  char* const set = library(Category, Locale);
  if (library(LC_ALL, nullptr) != before) Record("setlocale");
  return set;
}

}  // extern "C"

namespace {

TEST(StartupOrder, TheEnvironmentIsSettledBeforeAnyThreadStarts) {
  TakeCalls();
  backend::InitializePlatform();
  const std::vector<std::string> calls = TakeCalls();
  backend::FinalizePlatform();

  const auto first_thread = std::find(calls.begin(), calls.end(), "a thread");
  ASSERT_NE(first_thread, calls.end()) << "no thread started: the order cannot be seen";
  ASSERT_NE(first_thread, calls.begin()) << "no change of the environment before it";
  for (auto call = first_thread; call != calls.end(); ++call)
    EXPECT_EQ(*call, "a thread") << "the environment changed after a thread started";
  std::string order;
  for (const std::string& call : calls) order += call + "; ";
  std::printf("%s\n", order.c_str());
}

}  // namespace
