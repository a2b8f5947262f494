// The C library's decimal point set for a test on Linux: LC_NUMERIC of a locale of the test's
// own, the C locale but for its decimal point, in a folder that LOCPATH points the C library at.
#include "CLibraryDecimalPoint.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kLocaleName[] = "decimal_point_test";

std::uint32_t WordAt(const std::string& data, std::size_t at) {
  std::uint32_t word = 0;
  std::memcpy(&word, data.data() + at, sizeof word);
  return word;
}

// A compiled LC_NUMERIC is a magic number, the count of its items, each item's offset from the
// start of the file, then the items, the decimal point first. localedef takes one character for
// the point, but the C library reads whatever the file holds: the file is written anew with the
// point replaced, each item aligned to four bytes as the wide characters among them need.
std::string WithDecimalPoint(const std::string& compiled, const std::string& point) {
  const auto fail = [] { throw std::runtime_error("localedef wrote no LC_NUMERIC this can read"); };
  if (compiled.size() < 8) fail();
  const std::uint32_t count = WordAt(compiled, 4);
  const std::size_t items_start = 8 + std::size_t{4} * count;
  if (count == 0 || items_start > compiled.size()) fail();
  std::vector<std::string> items;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t begin = WordAt(compiled, 8 + 4 * i);
    const std::size_t end = i + 1 < count ? WordAt(compiled, 12 + 4 * i) : compiled.size();
    if (begin < items_start || begin > end || end > compiled.size()) fail();
    items.push_back(compiled.substr(begin, end - begin));
  }
  items[0] = point + '\0';
  std::string header = compiled.substr(0, 8);
  std::string body;
  for (const std::string& item : items) {
    body.append((4 - body.size() % 4) % 4, '\0');
    const auto offset = static_cast<std::uint32_t>(items_start + body.size());
    header.append(reinterpret_cast<const char*>(&offset), sizeof offset);
    body += item;
  }
  return header + body;
}

// Runs a program found on PATH with its output discarded, and gives its wait status; no shell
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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  const fs::path base = saved_->folder / "C.UTF-8";
  // localedef warns with exit status 1 and still writes the locale.
  const int status = RunQuietly({"localedef", "-i", "C", "-f", "UTF-8", base.string()});
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    throw std::runtime_error("localedef could not compile the C locale");
  }
  const fs::path locale = saved_->folder / kLocaleName;
  fs::create_directory(locale);
  std::ofstream(locale / "LC_NUMERIC", std::ios::binary)
      << WithDecimalPoint(ReadFile(base / "LC_NUMERIC"), Point);

  if (const char* old = std::getenv("LOCPATH")) saved_->locpath = old;
  saved_->locpath_set = true;
  setenv("LOCPATH", saved_->folder.c_str(), 1);
  if (std::setlocale(LC_NUMERIC, kLocaleName) == nullptr) {
    throw std::runtime_error("the C library did not take the test's locale");
  }
}

CLibraryDecimalPoint::~CLibraryDecimalPoint() = default;
