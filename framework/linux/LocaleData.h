// The C library's locale data, for toolkit back ends on Linux.
#pragma once

#include <string>

namespace linuxsys {

// The locale that numbers are formatted for: the first of LC_ALL, LC_NUMERIC and LANG that is
// set, as the C library reads them for LC_NUMERIC; empty where none is.
std::string NumericLocaleName();

// The decimal separator of the named locale in the C library's data, which the desktop's other
// programs show; empty where that locale is not installed or its separator is not UTF-8 (a
// legacy character set), so that the toolkit's own data can stand in. The process's own
// numeric locale is left as it is.
std::string DecimalSeparatorOf(const std::string& LocaleName);

}  // namespace linuxsys
