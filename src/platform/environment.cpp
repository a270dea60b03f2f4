/*
 * Reads, sets and lists the process environment. set overwrites an existing value, and entries
 * copies each NAME=value string from environ.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <cstdlib>

namespace rv {

std::optional<std::string> SystemEnvironment::get(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  // An unset variable gives nothing, unlike an empty value.
  if (!v)
    return std::nullopt;
  return std::string(v);
}

void SystemEnvironment::set(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

std::vector<std::string> SystemEnvironment::entries() const {
  std::vector<std::string> out;
  for (char** v = environ; *v != nullptr; ++v)
    out.emplace_back(*v);
  return out;
}

}  // namespace rv
