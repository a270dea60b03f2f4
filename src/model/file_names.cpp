/*
 * Adds a default extension to a name without a usable point.
 */
#include "model/file_names.h"

namespace rv {

void add_default_extension(std::string& name, std::string_view extension) {
  size_t point = name.find('.');
  if (point == std::string::npos || point == 0)
    name += extension;
}

}  // namespace rv
