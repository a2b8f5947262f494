// How many more file descriptors the process may open, for a check before the toolkit starts.
#pragma once

namespace linuxsys {

// The descriptors free under the process's limit (RLIMIT_NOFILE's soft limit): the limit less
// the open ones below it.
long FreeDescriptors() noexcept;

// The limit itself.
long DescriptorLimit() noexcept;

}  // namespace linuxsys
