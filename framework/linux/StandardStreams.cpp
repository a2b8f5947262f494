// Standard streams that whoever started the process cannot turn against the program.
#include "StandardStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace linuxsys {

void ProtectStandardStreams() noexcept {
  // A closed standard error would otherwise go to the display connection, the first descriptor
  // opened, and a message would be written into its protocol stream.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // open() takes the lowest free descriptor, which is this one: those below it are open.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)open("/dev/null", O_RDWR);
  }
  // A message to a reader that has gone then fails with EPIPE and is dropped.
  (void)std::signal(SIGPIPE, SIG_IGN);
  // A pipe whose reader has stopped reading would block the main thread in a message once it
  // is full. Opening the pipe again gives a file description of our own, so it can be made
  // non-blocking without changing the one that others who write to the same pipe share.
  struct stat status {};
  if (fstat(STDERR_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)) {
    const int own = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (own != -1) {
      dup2(own, STDERR_FILENO);
      close(own);
    }
  }
}

}  // namespace linuxsys
