// The executable on Linux, for every toolkit back end: its name, and the resources built into it.
#include <errno.h>

#include <map>
#include <string>
#include <string_view>

#include "Backend.h"

namespace backend {
namespace {

std::map<std::string, std::string_view, std::less<>>& Resources() {
  static std::map<std::string, std::string_view, std::less<>> resources;
  return resources;
}

}  // namespace

// The C library's record of the name the process was started by, without its folder.
std::string ExecutableTitle() { return program_invocation_short_name; }

void RegisterResource(std::string_view Name, std::string_view Data) {
  Resources().emplace(std::string(Name), Data);
}

std::string_view FindResourceData(std::string_view Name) {
  const auto found = Resources().find(Name);
  return found == Resources().end() ? std::string_view() : found->second;
}

}  // namespace backend
