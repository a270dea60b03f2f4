// The names the program gives its files: the default extensions of documents
// and settings files, and the rule that adds them to a name.
#pragma once

#include <string>
#include <string_view>

namespace rv {

constexpr std::string_view kDocumentExtension = ".DOC";
constexpr std::string_view kSettingsExtension = ".DPS";

// Appends `extension` (with its point, e.g. ".DOC") when the name has no
// point, or only one as its very first character; otherwise leaves it alone,
// even when the first point lies in a directory part.
void add_default_extension(std::string& name, std::string_view extension);

}  // namespace rv
