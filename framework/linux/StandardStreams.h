// Standard streams that whoever started the process cannot turn against the program.
#pragma once

namespace linuxsys {

// Makes the standard streams safe to write messages to, whatever the process was given: closed
// descriptors 0 to 2 are opened on /dev/null, so that no later file or connection takes their
// number; a reader that has gone raises no SIGPIPE; and a pipe on standard error drops what it
// cannot take at once rather than hold the window. Call it first, before anything opens a file.
void ProtectStandardStreams() noexcept;

}  // namespace linuxsys
