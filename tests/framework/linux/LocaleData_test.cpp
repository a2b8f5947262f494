// Tests of what the Linux system layer tells toolkits of the C library's locale data.
#include "LocaleData.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

TEST(LocaleData, NumericLocaleIsTheFirstSetOfLcAllLcNumericAndLang) {
  const struct {
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8"},
      {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"},
      {"", "de_DE.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"},
      {"", "", "ja_JP.UTF-8", "ja_JP.UTF-8"},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    const ScopedVariable all("LC_ALL", c.lc_all), numeric("LC_NUMERIC", c.lc_numeric),
        lang("LANG", c.lang);
    EXPECT_EQ(linuxsys::NumericLocaleName(), c.expected)
        << (c.lc_all ? c.lc_all : "unset") << " / " << (c.lc_numeric ? c.lc_numeric : "unset")
        << " / " << (c.lang ? c.lang : "unset");
  }
}

// Says the separator of the locale between brackets on standard error, and ends the process.
[[noreturn]] void TellSeparator(const char* name) {
  std::fprintf(stderr, "[%s]", linuxsys::DecimalSeparatorOf(name).c_str());
  std::_Exit(0);
}

TEST(LocaleData, DecimalSeparatorIsTheCLibrarysOrNoneWhereTheLocaleIsMissing) {
  // A German locale compiled from its source into a folder of our own, which LOCPATH points
  // the C library at: German writes a decimal comma.
  std::string folder = (fs::path(testing::TempDir()) / "locale_data_test.XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const fs::path locales = folder;
  const std::string compile =
      "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  const int status = std::system(compile.c_str());
  // localedef warns with exit status 1 and still writes the locale.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << compile;
  const ScopedVariable path("LOCPATH", locales.c_str());

  // The C library keeps a little memory for good at each look-up under LOCPATH, which the leak
  // checker would report at the end: each one runs in a child process that ends without it.
  const struct {
    const char* name;
    const char* said;
  } cases[] = {
      {"de_DE.UTF-8", "^\\[,\\]$"},
      {"C", "^\\[\\.\\]$"},
      {"xx_XX.UTF-8", "^\\[\\]$"},  // not there: no separator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(TellSeparator(c.name), testing::ExitedWithCode(0), c.said);
  }
  fs::remove_all(locales);
}

}  // namespace
