/*
 * Checks, case by case, that add_default_extension appends the extension in place only when the
 * name holds no point or its first point is its first character; any other point, even in a
 * directory part, keeps the name.
 */
#include "model/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace rv {
namespace {

TEST(AddDefaultExtensionTest, AppendsOnlyWhenTheFirstPointIsMissingOrLeading) {
  const std::pair<const char*, const char*> cases[] = {
      {"LETTER", "LETTER.DOC"},
      {"../LETTER", "../LETTER.DOC"},
      {"./LETTER", "./LETTER.DOC"},
      {"LETTER.TXT", "LETTER.TXT"},
      {"V1.0/LETTER", "V1.0/LETTER"},  // a point in a directory counts
      {"letter.", "letter."},
      {"", ".DOC"},
      {"/home/me/letter", "/home/me/letter.DOC"},
  };
  for (auto [given, want] : cases) {
    std::string name = given;
    add_default_extension(name, ".DOC");
    EXPECT_EQ(name, want) << given;
  }
}

}  // namespace
}  // namespace rv
