/*
 * Tests load_start_files, which checks the document and settings paths held in the program state
 * at start-up. The first test walks six settings cases (no path, a readable short file, a missing
 * file, each with and without configuration values loaded) and checks the resulting settings,
 * whether the path is kept, and whether a red message with one bell appears and message_pending is
 * set. The second test checks that a readable document passes quietly, and that unreadable paths
 * show both failure messages together. message_at checks each message's text, colour and position.
 */
#include "files/load.h"

#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::TempDir;
using testing::TestProgram;

constexpr char kProgramSettings[] = "Setting file NOT found. Using program settings.";
constexpr char kConfigSettings[] = "Setting file NOT found. Using Config Settings.";
constexpr char kNoDocument[] = "The Document file was NOT found, please reenter the filename.";

// The configuration values of the rows that have one.
const PrintSettings kConfig{2, 12, 9.5, 8, 90, 1, 3, 0, 70, 5, 1, 4, 1, 0};

// True when `text` stands at row, col in red on black, nothing in the cell
// before it.
bool message_at(const Console& con, int row, int col, const std::string& text) {
  // The last column is inclusive: kProgramSettings at column 16 has 47 characters, so it ends at
  // column 62.
  int last = col + static_cast<int>(text.size()) - 1;
  std::string colors;
  // row_colors gives two characters per cell, so this text's cells start at offset 2*(col-1), and
  // each must read "04".
  for (size_t i = 0; i < text.size(); ++i)
    colors += "04";
  // The blank cell before `col` shows the message starts exactly there rather than being the tail
  // of longer text.
  return testing::text_at(con, row, col, last) == text &&
         testing::text_at(con, row, col - 1, col - 1) == " " &&
         testing::row_colors(con, row).substr(2 * (col - 1), 2 * text.size()) == colors;
}

TEST(LoadStartFilesTest, OutcomeForTheSettings) {
  TempDir tmp;
  // A short settings file: five values, so what lies under it shows.
  const std::string named = tmp.write("MINE.DPS", "1 12.5 9 6 70");
  const std::string missing = tmp.path("NONE.DPS");
  // Without configuration, the file's five values lie over zeros, with the ninth field at 80.
  PrintSettings over_zero{1, 12.5, 9, 6, 70, 0, 0, 0, 80, 0, 0, 0, 0, 0};
  // With configuration, the short file replaces only the first five fields of kConfig.
  PrintSettings over_config = kConfig;
  over_config.printer_port = 1;
  over_config.form_length = 12.5;
  over_config.form_width = 9;
  over_config.lines_per_inch = 6;
  over_config.body_lines = 70;
  struct Row {
    std::string settings_path;
    bool config_loaded;
    PrintSettings want;
    const char* message;  // at row 20, column 16; null: none
    std::string path_after;
  };
  const Row rows[] = {
      {"", false, default_settings(), nullptr, ""},
      {"", true, kConfig, nullptr, ""},
      {named, false, over_zero, nullptr, named},
      {named, true, over_config, nullptr, named},
      {missing, false, default_settings(), kProgramSettings, ""},
      {missing, true, kConfig, kConfigSettings, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.settings_path + (r.config_loaded ? " with configuration" : " without"));
    TestProgram t;
    t.p.settings_path = r.settings_path;
    t.p.config_loaded = r.config_loaded;
    if (r.config_loaded)
      t.p.settings = kConfig;
    t.p.video_mode = 3;
    load_start_files(t.p);
    // Comparing the formatted lines makes a failure print every field.
    EXPECT_EQ(format_settings_line(t.p.settings), format_settings_line(r.want));
    EXPECT_EQ(t.p.settings_path, r.path_after);
    EXPECT_EQ(t.p.video_mode, 3);
    if (r.message) {
      EXPECT_TRUE(message_at(t.con, 20, 16, r.message)) << testing::row_text(t.con, 20);
      EXPECT_EQ(t.display.bells(), 1);
      EXPECT_TRUE(t.p.message_pending);
    } else {
      // Without a message, the screen holds nothing but blanks.
      EXPECT_EQ(testing::screen_text(t.con).find_first_not_of(" \n"), std::string::npos);
      EXPECT_EQ(t.display.bells(), 0);
      EXPECT_FALSE(t.p.message_pending);
    }
  }
}

TEST(LoadStartFilesTest, DocumentIsTestedAndBothFailuresShowTogether) {
  TempDir tmp;
  {
    TestProgram t;
    t.p.doc_path = tmp.write("REPORT.DOC", "text\r\n");
    load_start_files(t.p);
    EXPECT_EQ(t.p.doc_path, tmp.path("REPORT.DOC"));
    EXPECT_FALSE(t.p.message_pending);
    EXPECT_EQ(t.display.bells(), 0);
  }
  // Missing; a directory; a FIFO (which must not hold up the start) and a
  // device, neither a file that can be read twice.
  const std::string fifo = tmp.fifo("PIPE", "1 12 9 8 90 1 3 0 70 5 1 4 1 0\n");
  // Each pair is a document path and a settings path, and both paths fail to load.
  const std::pair<std::string, std::string> named[] = {
      {tmp.path("NONE.DOC"), tmp.path("NONE.DPS")},
      {tmp.path(), tmp.path()},
      {fifo, fifo},
      {"/dev/zero", "/dev/null"},
  };
  for (const auto& [doc, settings] : named) {
    SCOPED_TRACE(doc);
    TestProgram t;
    t.p.doc_path = doc;
    t.p.settings_path = settings;
    load_start_files(t.p);
    EXPECT_TRUE(message_at(t.con, 18, 10, kNoDocument)) << testing::row_text(t.con, 18);
    EXPECT_TRUE(message_at(t.con, 20, 16, kProgramSettings)) << testing::row_text(t.con, 20);
    EXPECT_EQ(t.display.bells(), 2);
    EXPECT_TRUE(t.p.message_pending);
    // After the failures both paths are cleared, and with no configuration the settings return to
    // the defaults.
    EXPECT_EQ(t.p.doc_path, "");
    EXPECT_EQ(t.p.settings_path, "");
    EXPECT_EQ(t.p.settings, default_settings());
  }
}

}  // namespace
}  // namespace rv
