#include "files/file_dialog.h"

#include <gtest/gtest.h>

#include "app/menu.h"
#include "files/settings_file.h"
#include "model/settings.h"
#include "screen/settings_panel.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace rv {
namespace {

using testing::CurrentDirectory;
using testing::TempDir;
using testing::TestProgram;

const std::string kReport =
    "A short report.\r\nIts longest line is this one, of fifty-five characters.\r\n";
const int kReportLongest = 55;

// A user in an empty working directory, with documents and settings files
// in a library directory listed in RECTOVER, and the main menu on screen.
class FileDialogTest : public ::testing::Test {
 protected:
  FileDialogTest() : work_(tmp_.mkdir("work")), lib_(tmp_.mkdir("lib")), cwd_(work_) {
    tmp_.write("lib/REPORT.DOC", kReport);
    apply_default_settings(t_.p.settings);
    t_.env.set("RECTOVER", lib_);
    draw_main_menu(t_.p);
    show_settings_panel(t_.p);
    t_.con.set_before_wait([this] { waits_.push_back(t_.con.frame()); });
  }

  // Columns first..last of a row at key wait `wait`.
  std::string text_at(size_t wait, int row, int first, int last) const {
    return frame_text(waits_.at(wait), row, first, last);
  }
  bool message_area_blank() const {
    for (int row = 16; row <= 23; ++row) {
      if (testing::text_at(t_.con, row, 2, 79) != std::string(78, ' '))
        return false;
    }
    return true;
  }

  TempDir tmp_;
  std::string work_, lib_;
  CurrentDirectory cwd_;
  TestProgram t_;
  std::vector<Frame> waits_;
};

TEST_F(FileDialogTest, PromptsForADocumentAndFindsItInTheCurrentDirectory) {
  tmp_.write("work/LETTER.DOC", "Dear reader,\r\n");
  t_.keys.type("letter\r").type("n");
  ask_file_name(t_.p, FileKind::kDocument);

  EXPECT_EQ(t_.p.doc_path, work_ + "/LETTER.DOC");
  // The prompt as the user typed the first key.
  EXPECT_EQ(text_at(0, 17, 10, 55), "Enter the name for the ASCII DOC File to read.");
  EXPECT_EQ(text_at(0, 18, 15, 52), "(Drive names and paths ARE permitted.)");
  EXPECT_EQ(waits_[0].cells[16][9].attr, make_attr(0, 14));
  EXPECT_EQ(waits_[0].cursor_row, 19);
  EXPECT_EQ(waits_[0].cursor_col, 17);
  // The MLL question.
  const size_t q = waits_.size() - 1;
  EXPECT_EQ(text_at(q, 16, 34, 48), "File was Found.");
  EXPECT_EQ(text_at(q, 17, 8, 72),
            "Would you like to run MLL and have RectoVER use the values? (Y/N)");
  EXPECT_EQ(text_at(q, 17, 2, 7), "      ");  // the prompt was cleared first
  EXPECT_EQ(waits_[q].cursor_row, 18);
  EXPECT_EQ(waits_[q].cursor_col, 40);
  // N declines: no scan, the area cleared.
  EXPECT_EQ(t_.p.settings.chars_per_line, 80);
  EXPECT_TRUE(message_area_blank());
}

TEST_F(FileDialogTest, DocumentFoundThroughRectoverAndTheMllQuestion) {
  struct Case {
    const char* name;
    std::vector<int> answer;
    bool scanned;
    int bells;
  };
  const Case cases[] = {
      {"y", {'y'}, true, 1},  // the scan's centring message rings once
      {"Y", {'Y'}, true, 1},
      {"n", {'n'}, false, 0},
      {"N", {'N'}, false, 0},
      {"Esc rings, then N", {27, 'N'}, false, 1},
      {"a cursor key and a digit ring, then Y", {0, 72, '1', 'Y'}, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    apply_default_settings(t.p.settings);
    t.env.set("RECTOVER", lib_);
    draw_main_menu(t.p);
    t.keys.type("report\r");
    for (int k : c.answer)
      t.keys.key(k);
    ask_file_name(t.p, FileKind::kDocument);
    EXPECT_EQ(t.p.doc_path, lib_ + "/REPORT.DOC");
    EXPECT_EQ(t.p.settings.chars_per_line, c.scanned ? kReportLongest : 80);
    EXPECT_EQ(t.display.bells(), c.bells);
    EXPECT_EQ(t.keys.remaining(), 0u);
    if (c.scanned) {
      EXPECT_EQ(t.p.settings.left_margin, (85 - kReportLongest) / 2);
    }
  }
}

TEST_F(FileDialogTest, NotFoundAsksAgainAndAnEmptyLineKeepsTheOldName) {
  t_.p.doc_path = "/old/OLD.DOC";
  t_.keys.type("a-rather-longer-name\r").type("memo\r").type("\r");
  ask_file_name(t_.p, FileKind::kDocument);

  ASSERT_EQ(waits_.size(), 21u + 5u + 1u);  // one wait per typed key
  // At the second attempt: the name tried with its extension, the message,
  // and the prompt again with an empty field.
  const size_t second = std::string("a-rather-longer-name\r").size();
  EXPECT_EQ(text_at(second, 21, 10, 79), "a-rather-longer-name.DOC" + std::string(46, ' '));
  EXPECT_EQ(text_at(second, 22, 10, 62), "Was NOT found, please try again or hit ENTER to abort");
  EXPECT_EQ(text_at(second, 17, 10, 55), "Enter the name for the ASCII DOC File to read.");
  EXPECT_EQ(text_at(second, 19, 17, 79), std::string(63, ' '));
  // At the third: the shorter name leaves no tail of the longer one.
  const size_t third = second + std::string("memo\r").size();
  EXPECT_EQ(text_at(third, 21, 10, 79), "memo.DOC" + std::string(62, ' '));
  EXPECT_EQ(text_at(third, 21, 80, 80), "│");
  // The empty line ends it: the old name stays, the area is cleared.
  EXPECT_EQ(t_.p.doc_path, "/old/OLD.DOC");
  EXPECT_TRUE(message_area_blank());
  EXPECT_EQ(t_.keys.remaining(), 0u);
}

TEST_F(FileDialogTest, ANameLongerThanTheFieldScrollsAndIsTriedInFull) {
  std::string name;
  for (int i = 0; i < 64; ++i)
    name += static_cast<char>('a' + i % 26);
  t_.keys.type(name + "\r").type("\r");
  ask_file_name(t_.p, FileKind::kDocument);
  // Typed to the capacity: the end of the name up to column 78, the cursor
  // in column 79, the frame intact.
  EXPECT_EQ(text_at(64, 19, 17, 79), name.substr(2) + " ");
  EXPECT_EQ(text_at(64, 19, 80, 80), "│");
  EXPECT_EQ(waits_.at(64).cursor_row, 19);
  EXPECT_EQ(waits_.at(64).cursor_col, 79);
  // The whole name was looked for, and the field is blank again to the frame.
  EXPECT_EQ(text_at(65, 21, 10, 79), name + ".DOC  ");
  EXPECT_EQ(text_at(65, 19, 17, 79), std::string(63, ' '));
  EXPECT_EQ(text_at(65, 19, 80, 80), "│");
}

TEST_F(FileDialogTest, OnlyARegularFileIsADocumentOrASettingsFile) {
  tmp_.mkdir("work/FOLDER.DOC");
  tmp_.fifo("work/PIPE.DOC");
  tmp_.fifo("work/PIPE.DPS", "1 12 9 8 90 1 3 0 70 5 1 4 1 0\n");
  for (const char* typed : {"folder\r", "pipe\r", "/dev/zero\r"}) {
    SCOPED_TRACE(typed);
    waits_.clear();
    t_.keys.type(typed).type("\r");
    ask_file_name(t_.p, FileKind::kDocument);
    EXPECT_EQ(t_.p.doc_path, "");
    EXPECT_EQ(text_at(waits_.size() - 1, 22, 10, 62),
              "Was NOT found, please try again or hit ENTER to abort");
  }
  waits_.clear();
  t_.keys.type("pipe\r").type("\r");
  ask_file_name(t_.p, FileKind::kSettings);
  EXPECT_EQ(t_.p.settings_path, "");
  EXPECT_EQ(text_at(waits_.size() - 1, 22, 10, 62),
            "Was NOT found, please try again or hit ENTER to abort");
}

TEST_F(FileDialogTest, EscLeavesAsAnEmptyLineDoes) {
  t_.p.doc_path = "/old/OLD.DOC";
  t_.keys.type("memo\r").type("REPORT\x1b");
  ask_file_name(t_.p, FileKind::kDocument);
  EXPECT_EQ(t_.p.doc_path, "/old/OLD.DOC");
  EXPECT_TRUE(message_area_blank());
  EXPECT_EQ(t_.keys.remaining(), 0u);
  EXPECT_EQ(t_.display.bells(), 0);
}

TEST_F(FileDialogTest, TypedCodePage437ReachesTheFileSystemAsUtf8) {
  tmp_.write("work/r\xC3\xA9sum\xC3\xA9.DOC", kReport);  // résumé.DOC
  t_.keys.type("r\x82sum\x82\r").type("n");              // é is 0x82 in code page 437
  ask_file_name(t_.p, FileKind::kDocument);
  EXPECT_EQ(t_.p.doc_path, work_ + "/r\xC3\xA9sum\xC3\xA9.DOC");
  show_settings_panel(t_.p);
  EXPECT_NE(testing::row_text(t_.con, 2).find("résumé.DOC"), std::string::npos);
}

TEST_F(FileDialogTest, DReadsASettingsFileAndLeavesItsPromptShown) {
  const PrintSettings mine{1, 12, 9.5, 8, 90, 1, 3, 0, 70, 5, 1, 4, 1, 0};
  tmp_.write("lib/MINE.DPS", format_settings_line(mine));
  t_.keys.type("nothere\r").type("mine\r");
  ask_file_name(t_.p, FileKind::kSettings);

  EXPECT_EQ(t_.p.settings_path, lib_ + "/MINE.DPS");
  EXPECT_EQ(t_.p.settings, mine);
  EXPECT_EQ(text_at(0, 17, 10, 52), "Enter the name of the Settings File to read");
  EXPECT_EQ(text_at(8, 21, 10, 24), "nothere.DPS    ");
  // The dialog's lines stay in the message area.
  EXPECT_EQ(testing::text_at(t_.con, 17, 10, 52), "Enter the name of the Settings File to read");
  EXPECT_EQ(testing::text_at(t_.con, 22, 10, 62),
            "Was NOT found, please try again or hit ENTER to abort");
  EXPECT_EQ(t_.keys.remaining(), 0u);
}

}  // namespace
}  // namespace rv
