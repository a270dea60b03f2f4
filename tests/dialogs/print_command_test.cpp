#include "dialogs/print_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ports/printer_ports.h"

#include "print/print_helpers.h"
#include "support/test_program.h"

namespace rv {
namespace {

using namespace rv::testing;

constexpr char kPrompt[] = "Ready To PRINT.  Are You SURE? (Y/N) ";

// A one-line document under the worked example settings, and its bytes.
struct OneLine {
  TempDir dir;
  std::string path = dir.write("doc.txt", "x\r\n");
  std::string page =
      blanks(2) + line(10, "x") + line(10, "") + blanks(58) + blanks(1) + number_line(72, 1) + "\f";
};

TEST(ConfirmPrintTest, NoDocumentRingsTwiceAndTouchesNoPrinter) {
  for (bool print_now : {false, true}) {
    TestProgram t;
    t.p.settings = worked_example();
    t.p.print_now = print_now;
    EXPECT_FALSE(confirm_print(t.p));
    EXPECT_EQ(t.display.bells(), 2);
    EXPECT_EQ(testing::row_text(t.con, 25),
              sp(19) + " You Must select a FILE to print FIRST! " + sp(21));
    EXPECT_EQ(testing::row_colors(t.con, 25).substr(38, 80), repeat("4f", 40));
    EXPECT_EQ(t.ports.ports[0].initialises, 0);
    EXPECT_TRUE(t.ports.ports[0].bytes.empty());
  }
}

TEST(ConfirmPrintTest, AnyKeyButYRefusesWithOneBell) {
  OneLine doc;
  const std::vector<int> refusals[] = {{'n'}, {'N'}, {13}, {27}, {0, 59}};
  for (const auto& keys : refusals) {
    SCOPED_TRACE(keys[0]);
    TestProgram t;
    t.p.settings = worked_example();
    t.p.doc_path = doc.path;
    for (int k : keys)
      t.keys.key(k);
    std::string prompt_row, prompt_colors;
    t.con.set_before_wait([&] {
      prompt_row = testing::row_text(t.con, 17);
      prompt_colors = testing::row_colors(t.con, 17);
    });
    EXPECT_FALSE(confirm_print(t.p));
    EXPECT_EQ(prompt_row, sp(21) + kPrompt + sp(22));
    EXPECT_EQ(prompt_colors.substr(42, 74), repeat("0c", 37));
    EXPECT_EQ(t.display.bells(), 1);
    EXPECT_EQ(t.ports.ports[0].initialises, 0);
    EXPECT_TRUE(t.ports.ports[0].bytes.empty());
    EXPECT_EQ(testing::row_text(t.con, 17), sp(80));
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
}

TEST(ConfirmPrintTest, YEchoesThenSetsUpBeforeAnyDocumentByte) {
  OneLine doc;
  for (int yes : {'y', 'Y'}) {
    TestProgram t;
    t.p.settings = worked_example();
    t.p.doc_path = doc.path;
    t.keys.key(yes).key(' ').hold(1 << 30);
    // A printer error on the first byte lets the test look at the screen
    // while the set-up is under way.
    t.ports.ports[0].status_script = {0x11};
    std::vector<std::string> rows17, rows18;
    t.con.set_before_wait([&] {
      rows17.push_back(testing::row_text(t.con, 17));
      rows18.push_back(testing::row_text(t.con, 18));
    });
    EXPECT_TRUE(confirm_print(t.p));
    ASSERT_EQ(rows17.size(), 2u);  // the question, the printer error
    EXPECT_EQ(rows17[1], sp(21) + kPrompt + static_cast<char>(yes) + sp(21));
    EXPECT_EQ(rows18[1].substr(28, 23), " Initalizing Printer.. ");
    EXPECT_EQ(t.ports.ports[0].initialises, 1);
    EXPECT_EQ(t.printed(), kSetup11 + doc.page);
    EXPECT_EQ(t.display.bells(), 1);  // the printer error's
    for (int row = 16; row <= 23; ++row)
      EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
  }
}

TEST(ConfirmPrintTest, PrintNowAsksNothing) {
  OneLine doc;
  TestProgram t;
  t.p.settings = worked_example();
  t.p.doc_path = doc.path;
  t.p.print_now = true;
  EXPECT_TRUE(confirm_print(t.p));  // no key is scripted: any question would throw
  EXPECT_EQ(t.printed(), kSetup11 + doc.page);
  EXPECT_EQ(t.ports.ports[0].job_ends, std::vector<size_t>{t.printed().size()});
  EXPECT_EQ(t.display.bells(), 0);
  for (int row = 16; row <= 23; ++row)
    EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
}

// A range whose first page the document does not have prints nothing, not
// even the set-up or the leader page, and says so; its last page is enough.
TEST(ConfirmPrintTest, ARangeBeyondTheDocumentSendsNothingAndSaysSo) {
  TempDir dir;
  struct Case {
    std::string document;
    const char* range;
    std::string said;  // empty: printed
  };
  const Case cases[] = {
      {doc_lines(1, 700), "13-",
       " Nothing printed: the document ends at page 12, before page 13. "},
      {doc_lines(1, 700), "20-30",
       " Nothing printed: the document ends at page 12, before page 20. "},
      {doc_lines(1, 720), "13", " Nothing printed: the document ends at page 12, before page 13. "},
      {"", "2", " Nothing printed: the document ends at page 1, before page 2. "},
      {doc_lines(1, 700), "12-20", ""},
      {doc_lines(1, 721), "13", ""},
      {doc_lines(1, 720) + "\f", "13", ""},  // a form feed begins a page of blank lines
  };
  for (const Case& c : cases) {
    for (bool double_sided : {false, true}) {
      SCOPED_TRACE(std::string(c.range) + (double_sided ? " double sided" : " single sided"));
      TestProgram t;
      t.p.settings = double_sided ? worked_example_double() : worked_example();
      t.p.settings.leader_page = 1;
      t.p.doc_path = dir.write("doc.txt", c.document);
      t.p.pages = *parse_page_range(c.range);
      t.p.print_now = true;
      if (double_sided)
        t.keys.key(' ').hold(1 << 30);
      EXPECT_EQ(confirm_print(t.p), c.said.empty());
      if (c.said.empty()) {
        EXPECT_NE(t.printed(), "");
        continue;
      }
      EXPECT_EQ(t.printed(), "");
      EXPECT_EQ(t.ports.ports[0].initialises, 0);
      EXPECT_TRUE(t.ports.ports[0].job_ends.empty());
      const size_t lead = 1 + (78 - c.said.size()) / 2;
      EXPECT_EQ(testing::row_text(t.con, 25), sp(lead) + c.said + sp(80 - lead - c.said.size()));
      EXPECT_EQ(t.display.bells(), 1);
      for (int row = 16; row <= 23; ++row)
        EXPECT_EQ(testing::row_text(t.con, row), sp(80)) << "row " << row;
    }
  }
}

// No key can come (the keys have ended): a double-sided print would stop at
// the turn-over with half a job sent, so it is refused before a byte; a
// single-sided one needs no key.
TEST(ConfirmPrintTest, DoubleSidedIsRefusedWhenNoKeyCanComeForTheTurnOver) {
  OneLine doc;
  for (bool double_sided : {true, false}) {
    SCOPED_TRACE(double_sided ? "double sided" : "single sided");
    TestProgram t;
    t.p.settings = double_sided ? worked_example_double() : worked_example();
    t.p.doc_path = doc.path;
    t.p.print_now = true;
    EXPECT_EQ(confirm_print(t.p), !double_sided);
    if (!double_sided) {
      EXPECT_EQ(t.printed(), kSetup11 + doc.page);
      continue;
    }
    EXPECT_EQ(t.printed(), "");
    EXPECT_EQ(t.ports.ports[0].initialises, 0);
    const std::string said = " No key can come for the turn-over: double-sided print refused. ";
    const size_t lead = 1 + (78 - said.size()) / 2;
    EXPECT_EQ(testing::row_text(t.con, 25), sp(lead) + said + sp(80 - lead - said.size()));
    EXPECT_EQ(t.display.bells(), 1);
  }
}

TEST(ConfirmPrintTest, SpoolFileThatIsTheDocumentIsRefusedBeforeAnyByte) {
  OneLine doc;
  std::string link = doc.dir.path("LPT2.PRN");
  ASSERT_EQ(::link(doc.path.c_str(), link.c_str()), 0);  // the same file by another name
  std::string other = doc.dir.path("OTHER.PRN");
  MapEnvironment env(
      {{"RECTOVER_LPT1", doc.path}, {"RECTOVER_LPT2", link}, {"RECTOVER_LPT3", other}});
  struct Case {
    int port;
    const char* message;  // empty: printed
  } cases[] = {
      {0, " LPT1 prints INTO this FILE! Choose another Port. "},
      {1, " LPT2 prints INTO this FILE! Choose another Port. "},
      {2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    TestProgram t;
    SystemPrinterPorts ports(env);
    ScreenAttendant attendant(t.con, ports);
    Program p{t.con, ports, env, attendant};
    p.settings = worked_example();
    p.settings.printer_port = static_cast<int16_t>(c.port);
    p.doc_path = doc.path;
    p.print_now = true;
    EXPECT_EQ(confirm_print(p), !*c.message);
    EXPECT_EQ(doc.dir.read("doc.txt"), "x\r\n");  // the document is untouched
    if (*c.message) {
      EXPECT_EQ(testing::row_text(t.con, 25), sp(15) + c.message + sp(15));
      EXPECT_EQ(testing::row_colors(t.con, 25).substr(30, 100), repeat("4f", 50));
      EXPECT_EQ(t.display.bells(), 1);
    } else {
      EXPECT_EQ(doc.dir.read("OTHER.PRN"), kSetup11 + doc.page);
      const std::string said = " 1 page on 1 sheet printed on LPT3, file: " + other + " ";
      ASSERT_LE(said.size(), 78u);
      EXPECT_EQ(testing::text_at(t.con, 25, 2, 79).find(said), (78 - said.size()) / 2);
    }
  }
}

// A file target holds one whole job: two prints in a row leave the second
// alone in it, and a second copy of the program printing meanwhile (here in
// the turn-over of a double-sided print) shows the printer error and waits,
// and never writes into the job under way.
TEST(ConfirmPrintTest, AFileHoldsOneWholeJobAndJobsNeverMix) {
  OneLine doc;
  const std::string spool = doc.dir.path("LPT1.PRN");
  MapEnvironment env({{"RECTOVER_LPT1", spool}});
  auto print_copy = [&](TestProgram& t, SystemPrinterPorts& ports, bool double_sided) {
    ScreenAttendant attendant(t.con, ports);
    Program p{t.con, ports, env, attendant};
    p.settings = double_sided ? worked_example_double() : worked_example();
    p.doc_path = doc.path;
    p.print_now = true;
    return confirm_print(p);
  };
  const std::string single = kSetup11 + doc.page;

  TestProgram first;
  SystemPrinterPorts first_ports(env);
  ASSERT_TRUE(print_copy(first, first_ports, false));
  ASSERT_EQ(doc.dir.read("LPT1.PRN"), single);

  // A double-sided job; at its turn-over another copy tries a single-sided
  // one: the printer error, a key tries again, the error again, no more keys.
  TestProgram second, other;
  SystemPrinterPorts second_ports(env), other_ports(env);
  std::vector<std::string> other_saw;
  other.keys.key('k');
  other.con.set_before_wait([&] { other_saw.push_back(testing::text_at(other.con, 25, 10, 69)); });
  std::string during_turn_over;
  second.keys.key(' ').hold(1 << 30);
  second.con.set_before_wait([&] {
    during_turn_over = doc.dir.read("LPT1.PRN");
    EXPECT_THROW(print_copy(other, other_ports, false), InputEnded);
  });
  ASSERT_TRUE(print_copy(second, second_ports, true));
  const std::string error = " Printer ERROR, Check Printer then hit any key to Continue. ";
  EXPECT_EQ(other_saw, (std::vector<std::string>{error, error}));
  const std::string front = kSetup11 + blanks(2) + line(4, "x") + line(4, "") + blanks(58) +
                            blanks(1) + number_line(66, 1) + "\f";
  EXPECT_EQ(during_turn_over, front);  // emptied, the first side out, nothing of the other copy
  EXPECT_EQ(doc.dir.read("LPT1.PRN"), front + kSetup11);

  // Once that job has ended, the other copy's next print replaces it.
  EXPECT_TRUE(print_copy(other, other_ports, false));
  EXPECT_EQ(doc.dir.read("LPT1.PRN"), single);
}

}  // namespace
}  // namespace rv
