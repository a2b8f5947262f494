// The C library's locale data, for toolkit back ends on Linux.
#include "LocaleData.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "Utf8.h"

namespace linuxsys {

std::string NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment no longer changes once threads run.
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

std::string DecimalSeparatorOf(const std::string& LocaleName) {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, LocaleName.c_str(), nullptr);
  if (numeric == nullptr) return {};
  std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  return utf8::IsValid(separator) ? separator : std::string();
}

}  // namespace linuxsys
