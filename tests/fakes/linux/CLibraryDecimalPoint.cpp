// The C library's decimal point set for a test on Linux: a locale of the test's own, the C locale
// but for its decimal point, in a folder that LOCPATH points the C library at.
#include "CLibraryDecimalPoint.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kLocaleName[] = "decimal_point_test";

// Runs a program with its output discarded, and gives its wait status; no shell
// reads the arguments, so a temporary folder's name may hold any character.
int RunQuietly(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(child, &status, 0) != child) {
    throw std::runtime_error(arguments[0] + " could not be run");
  }
  return status;
}

}  // namespace

// What the test changed, put back when it ends, also when setting the point failed halfway.
struct CLibraryDecimalPoint::Saved {
  Saved() = default;
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  ~Saved() {
    std::setlocale(LC_NUMERIC, locale.c_str());
    if (locpath_set) {
      if (locpath) {
        setenv("LOCPATH", locpath->c_str(), 1);
      } else {
        unsetenv("LOCPATH");
      }
    }
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  std::string locale = std::setlocale(LC_NUMERIC, nullptr);
  std::optional<std::string> locpath;
  bool locpath_set = false;
  fs::path folder;
};

CLibraryDecimalPoint::CLibraryDecimalPoint(const std::string& Point) : saved_(new Saved) {
  std::string folder = (fs::temp_directory_path() / "decimal_point_test.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no folder for the locale");
  saved_->folder = folder;
  // The locale is written by the same script the end-to-end tests write theirs with.
  const int status = RunQuietly({"/usr/bin/python3", DECIMAL_POINT_LOCALE_SCRIPT,
                                 saved_->folder.string(), kLocaleName, Point});
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the locale with the test's decimal point could not be written");
  }

  if (const char* old = std::getenv("LOCPATH")) saved_->locpath = old;
  saved_->locpath_set = true;
  setenv("LOCPATH", saved_->folder.c_str(), 1);
  if (std::setlocale(LC_NUMERIC, kLocaleName) == nullptr) {
    throw std::runtime_error("the C library did not take the test's locale");
  }
}

CLibraryDecimalPoint::~CLibraryDecimalPoint() = default;
