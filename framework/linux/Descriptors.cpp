// Counts the file descriptors the process may still open.
#include "Descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>

namespace linuxsys {

long DescriptorLimit() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<long>(limit.rlim_cur);
}

long FreeDescriptors() noexcept {
  const long limit = DescriptorLimit();
  if (limit < 0) return -1;  // no limit to speak of
  // Descriptors at or above the limit, inherited from before it was lowered, take no place
  // below it.
  long open_below = 0;
  if (DIR* listing = opendir("/proc/self/fd")) {
    const int own = dirfd(listing);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): at the process's entry, before any other thread.
    while (const dirent* entry = readdir(listing)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd != own && fd < limit) ++open_below;
    }
    closedir(listing);
  } else if (errno == EMFILE) {
    return 0;  // not even the listing could be opened
  } else {
    // Without /proc: every descriptor below the limit is asked, up to a sane number.
    for (long fd = 0; fd < limit && fd < 65536; ++fd)
      if (fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open_below;
  }
  return limit - open_below;
}

}  // namespace linuxsys
