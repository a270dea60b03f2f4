#include "escp/escp.h"

#include <gtest/gtest.h>

#include "escp/escp_helpers.h"
#include "escp/sheets.h"

namespace rv::preview {
namespace {

using rv::testing::interpret;
using rv::testing::Interpreted;

using namespace std::string_literals;

const std::string kEsc = "\x1b";

// The line whose top is `y` points down, on page `page`.
std::string text(const Interpreted& r, size_t page, double y) {
  return page < r.pages.size() ? line_text(r.pages[page], y) : "<no page>";
}

TEST(EscpInterpreterTest, TakesTheSetUpSequencesOfThePrintRun) {
  struct Case {
    int lines_per_inch;
    double form_length;
    int font_style;
    double page_height;  // points
    double line_height;
    double cell;
    bool near_letter;
  };
  const Case cases[] = {
      {6, 11.0, 0, 792, 12, 7.2, false},  // DFT10
      {8, 12.0, 9, 864, 9, 3.6, true},    // NLQ20: condensed elite
      {6, 11.5, 7, 828, 12, 4.8, true},   // NLQ15: 69 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font_style);
    testing::TestProgram t;
    t.p.settings = default_settings();
    t.p.settings.lines_per_inch = c.lines_per_inch;
    t.p.settings.form_length = c.form_length;
    t.p.settings.font_style = c.font_style;
    printer_setup(t.p);
    Interpreted r = interpret(t.printed() + "AB\r\nC\r\n\f");
    ASSERT_EQ(r.pages.size(), 1u);
    const Page& page = r.pages[0];
    EXPECT_DOUBLE_EQ(page.height, c.page_height);
    EXPECT_DOUBLE_EQ(page.width, 612);
    ASSERT_EQ(page.glyphs.size(), 3u);
    EXPECT_NEAR(page.glyphs[1].x, c.cell, 1e-9);
    EXPECT_DOUBLE_EQ(page.glyphs[1].width, c.cell);
    EXPECT_DOUBLE_EQ(page.glyphs[2].y, c.line_height);
    EXPECT_EQ(page.glyphs[2].near_letter, c.near_letter);
    EXPECT_EQ(r.passes.size(), 1u);
    EXPECT_EQ(r.passes[0].skipped, 0);
    EXPECT_EQ(r.passes[0].lines, 2);
  }
}

TEST(EscpInterpreterTest, SixtySixLinesFillAnElevenInchForm) {
  std::string lines;
  for (int i = 1; i <= 67; ++i)
    lines += "L" + std::to_string(i) + "\r\n";
  // With the form length sent, and without it (11 inches from the start).
  for (const std::string& setup : {testing::kSetup11, std::string()}) {
    SCOPED_TRACE(setup.size());
    Interpreted r = interpret(setup + lines);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(r.pages[0].height, 792);
    EXPECT_EQ(text(r, 0, 0), "L1");
    EXPECT_EQ(text(r, 0, 65 * 12), "L66");
    EXPECT_EQ(text(r, 1, 0), "L67");
    EXPECT_EQ(r.pages[1].number, 2);
    EXPECT_EQ(r.passes[0].lines, 67);
  }
}

TEST(EscpInterpreterTest, EachPitchHasItsLineWidth) {
  struct Case {
    const char* name;
    std::string commands;
    double ten_cells;  // points across ten characters
  };
  const Case cases[] = {
      {"pica", "", 72},
      {"elite", kEsc + "M", 60},
      {"15 per inch", kEsc + "g", 48},
      {"condensed pica", "\x0f", 42},  // 17.14 per inch
      {"condensed elite", kEsc + "M\x0f", 36},
      {"ESC SI", kEsc + "M" + kEsc + "\x0f", 36},
      {"DC2 ends condensed", kEsc + "M\x0f\x12", 60},
      {"15 per inch is never condensed", kEsc + "g\x0f", 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.commands + "0123456789ABC");
    ASSERT_EQ(r.pages.size(), 1u);
    const std::vector<Glyph>& g = r.pages[0].glyphs;
    ASSERT_EQ(g.size(), 13u);
    EXPECT_NEAR(g[9].x + g[9].width, c.ten_cells, 1e-9);
    EXPECT_NEAR(g[10].x, c.ten_cells, 1e-9);
    EXPECT_EQ(r.passes[0].skipped, 0);
  }
}

TEST(EscpInterpreterTest, MovesTheHeadAsTheControlCodesSay) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // the lines from the top, 12 points apart
  };
  const Case cases[] = {
      {"CR overprints from the left edge", "abc\rX", {"aXbc"}},
      {"BS overprints the column before", "ab\bX", {"abX"}},
      {"BS at the left edge stays there", "\bX", {"X"}},
      {"LF goes to the next line at the left edge", "ab\ncd", {"ab", "cd"}},
      {"tab stops every 8 columns", "a\tb\tc", {"a       b       c"}},
      {"a tab counts in the pitch in force", kEsc + "M12345678\tx", {"12345678        x"}},
      {"a line longer than the paper goes on in the next",
       std::string(87, '-'),
       {std::string(85, '-'), "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.bytes);
    ASSERT_EQ(r.pages.size(), 1u);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(text(r, 0, 12.0 * i), c.lines[i]) << "line " << i;
    EXPECT_EQ(text(r, 0, 12.0 * c.lines.size()), "");
    EXPECT_EQ(r.passes[0].lines, static_cast<int>(c.lines.size()));
  }
  // The overprinted glyph stands exactly on the one below it.
  Interpreted r = interpret("ab\bX");
  EXPECT_EQ(r.pages[0].glyphs[2].x, r.pages[0].glyphs[1].x);
}

// A line printed over and over (lines ended by CR alone) keeps each glyph
// once per place, and at most kMostGlyphsPerPlace different ones there; the
// same character in another quality is another glyph. The next line and the
// next page start afresh.
TEST(EscpInterpreterTest, APlacePrintedOverAndOverKeepsEachGlyphOnce) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i)
    bytes += "abc\r";
  bytes += "abx\r" + kEsc + "x1abc\rab\rB\rC\rD\rE\n";  // NLQ from the second pass on
  bytes += "abc\rabc\fabc\rabc";
  Interpreted r = interpret(bytes);
  ASSERT_EQ(r.pages.size(), 2u);
  // Place 1: a, draft; a NLQ; B, C (full: D and E are left out). Place 2: b
  // twice. Place 3: c, x, c NLQ.
  EXPECT_EQ(text(r, 0, 0), "aaBCbbcxc");
  EXPECT_EQ(r.pages[0].glyphs.size(), 9u + 3u);
  EXPECT_EQ(text(r, 0, 12), "abc");
  EXPECT_EQ(r.pages[1].glyphs.size(), 3u);
  EXPECT_EQ(r.passes[0].lines, 3);
}

TEST(EscpInterpreterTest, DrawsTheCharacterTables) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string codes;
    bool italic;
    long skipped;
  };
  const Case cases[] = {
      {"code page 437 box characters", "\xc9\xcd\xbb\xb3\xc8\xcd\xbc", U"╔═╗│╚═╝", false, 0},
      {"128-159 print after ESC 6", kEsc + "6\x80\x81\x9a", U"ÇüÜ", false, 0},
      {"128-159 are control codes after ESC 7", kEsc + "7\x80\x81\xe1", U"ß", false, 2},
      {"the italic table", kEsc + "t\x00\xc1\xe2"s, U"Ab", true, 0},
      {"back to the graphics table", kEsc + "t\x00"s + kEsc + "t1\xdb", U"█", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.bytes);
    ASSERT_EQ(r.pages.size(), 1u);
    std::u32string codes;
    for (const Glyph& g : r.pages[0].glyphs) {
      codes += g.code;
      EXPECT_EQ(g.italic, c.italic);
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(r.passes[0].skipped, c.skipped);
  }
}

TEST(EscpInterpreterTest, FormFeedsAndFormLengths) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<double> heights;      // of the pages
    std::vector<std::string> firsts;  // the top line of each page
  };
  const Case cases[] = {
      {"a form feed mid-page", "a\r\nb\fc", {792, 792}, {"a", "c"}},
      {"a final form feed makes no empty page", "a\f", {792}, {"a"}},
      {"a form feed at the top of form ejects a blank page",
       "a\f\fb\f",
       {792, 792, 792},
       {"a", "", "b"}},
      {"ESC C NUL n: the form in inches", kEsc + "C\x00\x03"s + "x\r\n", {216}, {"x"}},
      {"ESC C n counts the line spacing in force",
       kEsc + "0" + kEsc + "C\x04" + "1\n2\n3\n4\n5",
       {36, 36},
       {"1", "5"}},
      {"the form length holds when the spacing changes later",
       kEsc + "C\x03" + kEsc + "0" + "1\n2\n3\n4\n5",
       {36, 36},
       {"1", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.bytes, 1.0);
    ASSERT_EQ(r.pages.size(), c.heights.size());
    for (size_t i = 0; i < c.heights.size(); ++i) {
      EXPECT_DOUBLE_EQ(r.pages[i].height, c.heights[i]) << "page " << i;
      EXPECT_EQ(text(r, i, 0), c.firsts[i]) << "page " << i;
    }
  }
  // Three inches at 1/6 inch: 18 lines; the 19th is at the top of the next form.
  std::string lines;
  for (int i = 1; i <= 19; ++i)
    lines += std::to_string(i) + "\r\n";
  Interpreted r = interpret(kEsc + "C\x00\x03"s + lines);
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(text(r, 0, 17 * 12), "18");
  EXPECT_EQ(text(r, 1, 0), "19");
}

TEST(EscpInterpreterTest, SkipsAndCountsWhatItDoesNotDraw) {
  struct Case {
    const char* name;
    std::string bytes;
    long skipped;
  };
  const Case cases[] = {
      {"control codes", "\x07\x0b\x0e\x7f", 4},
      {"an unknown command", kEsc + "~", 1},
      {"one parameter", kEsc + "!A" + kEsc + "xA" + kEsc + "tA", 3},
      {"ESC C with a length out of range", kEsc + "C\x80" + kEsc + "C\x00\x17"s, 2},
      {"ESC $ and ESC \\ take two", kEsc + "$AB" + kEsc + "\\AB", 2},
      {"ESC K and its data", kEsc + "K\x03\x00"s + "AAA", 1},
      {"ESC * in a 24-pin mode", kEsc + "*\x21\x02\x00"s + "AAAAAA", 1},
      {"ESC ^: two bytes a column", kEsc + "^\x00\x02\x00"s + "AAAA", 1},
      {"ESC ( and its length", kEsc + "(C\x02\x00"s + "AA", 1},
      {"ESC & defines characters", kEsc + "&\x00"s + "AB" + std::string(24, 'A'), 1},
      {"ESC D lists tab stops to NUL", kEsc + "D\x08\x10\x18\x00"s, 1},
      {"ESC b lists them after the channel", kEsc + "b\x00\x08\x10\x00"s, 1},
      {"a list without NUL ends after 32", kEsc + "B" + std::string(32, '\x01'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.bytes + "Z");
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(text(r, 0, 0), "Z");  // no parameter or data byte is drawn
    EXPECT_DOUBLE_EQ(r.pages[0].glyphs[0].x, 0);
    EXPECT_EQ(r.passes[0].skipped, c.skipped);
    EXPECT_TRUE(r.complete);
  }
}

TEST(EscpInterpreterTest, AStreamEndingInsideAnEscapeSequenceIsIncomplete) {
  struct Case {
    std::string bytes;
    const char* command;
  };
  const Case cases[] = {
      {"text" + kEsc, "ESC"},
      {"text" + kEsc + "C", "ESC C"},
      {"text" + kEsc + "C\x00"s, "ESC C"},
      {"text" + kEsc + "K\x05\x00"s + "AB", "ESC K"},
      {"text" + kEsc + "D\x08", "ESC D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Interpreted r = interpret(c.bytes);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.unfinished, c.command);
    ASSERT_EQ(r.pages.size(), 1u);  // what was printed before is kept
    EXPECT_EQ(text(r, 0, 0), "text");
  }
}

TEST(EscpInterpreterTest, TheSetUpSequenceAgainBeginsTheNextPass) {
  const std::string& setup = testing::kSetup11;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> pages;  // per pass
  };
  const Case cases[] = {
      {"one run", setup + "a\f" + "b\f", {2}},
      {"two set-ups before anything is printed", setup + setup + "b\f", {1}},
      {"a second pass", setup + "a\f" + setup + "b\f", {1, 1}},
      {"a pass that ends mid-page", setup + "a\r\n" + setup + "b\f", {1, 1}},
      {"the set-up interrupted is no pass",
       setup + "a\f" + setup.substr(0, 10) + "x" + setup.substr(10) + "b\f",
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpreted r = interpret(c.bytes);
    ASSERT_EQ(r.passes.size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_EQ(r.passes[i].pages, c.pages[i]) << "pass " << i;
    EXPECT_EQ(r.pages.back().pass, static_cast<int>(c.pages.size()) - 1);
    EXPECT_EQ(r.pages.back().number, c.pages.back());
    EXPECT_EQ(text(r, r.pages.size() - 1, 0).back(), 'b');
  }
}

TEST(EscpInterpreterTest, APageInterpretedAgainFromItsCheckpointIsTheSame) {
  // A double-sided run with lines that run past the edge of narrow paper and
  // forms that overflow, then a one-line form that a long line runs past:
  // pages begin after form feeds, line feeds, a set-up sequence and on a
  // printed character.
  PrintSettings s = testing::worked_example_double();
  s.leader_page = 1;
  s.body_lines = 70;
  std::string doc;
  for (int i = 1; i <= 150; ++i)
    doc += std::string(i % 9 == 0 ? 120 : 30, 'a' + i % 26) + "\r\n";
  const std::string bytes =
      testing::print_run_bytes(s, doc) + kEsc + "C\x01" + std::string(200, 'w');
  Interpreted all = interpret(bytes, 6.0, 4096);
  ASSERT_EQ(all.passes.size(), 2u);
  ASSERT_GE(all.pages.size(), 6u);
  for (size_t i = 0; i < all.pages.size(); ++i) {
    SCOPED_TRACE(i);
    EscpInterpreter again(6.0, all.starts[i]);
    std::vector<Page> found;
    PageSink sink = [&](Page&& page, const Checkpoint&) {
      found.push_back(std::move(page));
      return false;  // one page, then stop
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t from = all.starts[i].offset;
    again.feed(data + from, bytes.size() - from, sink);
    if (found.empty())
      again.finish(sink);
    ASSERT_EQ(found.size(), 1u);
    const Page& want = all.pages[i];
    EXPECT_EQ(found[0].pass, want.pass);
    EXPECT_EQ(found[0].number, want.number);
    EXPECT_EQ(found[0].height, want.height);
    ASSERT_EQ(found[0].glyphs.size(), want.glyphs.size());
    for (size_t k = 0; k < want.glyphs.size(); ++k) {
      EXPECT_EQ(found[0].glyphs[k].x, want.glyphs[k].x);
      EXPECT_EQ(found[0].glyphs[k].y, want.glyphs[k].y);
      EXPECT_EQ(found[0].glyphs[k].code, want.glyphs[k].code);
    }
  }
}

TEST(EscpInterpreterTest, EveryGlyphOfAnyStreamStandsOnItsPage) {
  // Streams of random bytes, rich in escape sequences, control codes and
  // small numbers, on wide and on narrow paper.
  const std::string alphabet =
      "\x1b\x1b\x1b\x1b\x00\x01\x02\x03\x08\x09\x0a\x0c\x0d\x0f\x12"
      "\x80\xc9\xff"
      "026CKMPDBgtx*^&(b7 Aa"s;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) & 0x7fff;
  };
  for (int run = 0; run < 300; ++run) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
      bytes += alphabet[next() % alphabet.size()];
    double width = run % 2 ? 8.5 : 1.0;
    SCOPED_TRACE(run);
    Interpreted r = interpret(bytes, width, 1 + next() % 100);
    int pages = 0;
    for (const PassStats& p : r.passes)
      pages += p.pages;
    EXPECT_EQ(pages, static_cast<int>(r.pages.size()));
    for (const Page& page : r.pages) {
      EXPECT_DOUBLE_EQ(page.width, width * 72);
      EXPECT_GT(page.height, 0);
      for (const Glyph& g : page.glyphs) {
        ASSERT_GE(g.x, 0);
        ASSERT_LE(g.x + g.width, page.width + 1e-9);
        ASSERT_GE(g.y, 0);
        ASSERT_LT(g.y, page.height);
      }
    }
  }
}

TEST(SheetsTest, PairsTheFrontPassWithTheBackPass) {
  struct Case {
    const char* name;
    std::vector<PageEntry> pages;
    std::vector<std::pair<int, int>> sheets;
  };
  const Case cases[] = {
      {"two passes", {{0}, {0}, {0}, {1}, {1}}, {{0, 3}, {1, 4}, {2, -1}}},
      {"a leader page", {{0, true}, {0}, {0}, {1}, {1}}, {{0, -1}, {1, 3}, {2, 4}}},
      {"one pass", {{0}, {0}}, {{0, -1}, {1, -1}}},
      {"a longer back pass", {{0}, {1}, {1}}, {{0, 1}, {-1, 2}}},
      {"two runs", {{0}, {1}, {2}, {2}, {3}}, {{0, 1}, {2, 4}, {3, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> got;
    for (const Sheet& s : pair_sheets(c.pages))
      got.emplace_back(s.front, s.back);
    EXPECT_EQ(got, c.sheets);
  }
}

TEST(SheetsTest, AReadDoubleSidedRunPairsOddAndEvenPages) {
  PrintSettings s = testing::worked_example_double();
  s.leader_page = 1;
  std::string doc;
  for (int i = 1; i <= 270; ++i)  // five pages of 60 lines
    doc += testing::text_of(i) + "\r\n";
  Interpreted r = interpret(testing::print_run_bytes(s, doc), 8.5, 65536);
  std::vector<PageEntry> entries;
  for (const Page& p : r.pages)
    entries.push_back(PageEntry{p.pass, is_leader_page(p)});
  ASSERT_EQ(r.passes.size(), 2u);
  EXPECT_EQ(r.passes[0].pages, 4);  // the leader page, 1, 3, 5
  EXPECT_EQ(r.passes[1].pages, 2);  // 2, 4
  std::vector<Sheet> sheets = pair_sheets(entries);
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(sheets[0].back, -1);  // the leader page alone
  EXPECT_TRUE(entries[sheets[0].front].leader);
  // Page 1 and page 2 on one sheet: the body begins after the two blank
  // lines of the centred page; the gutter is 4 columns at the left of the
  // front and at the right of the back (85 - 65 - 4 = 16 columns in).
  const Page& front = r.pages[sheets[1].front];
  const Page& back = r.pages[sheets[1].back];
  EXPECT_EQ(line_text(front, 24), std::string(4, ' ') + testing::text_of(1));
  EXPECT_EQ(line_text(back, 24), std::string(16, ' ') + testing::text_of(61));
  // The page numbers stand on the outer edge: right on the front, left on
  // the back.
  EXPECT_EQ(line_text(front, 63 * 12), std::string(66 + 2, ' ') + "1");
  EXPECT_EQ(line_text(back, 63 * 12), std::string(16 + 2, ' ') + "2");
  EXPECT_EQ(sheets[3].back, -1);  // page 5 has no back
}

}  // namespace
}  // namespace rv::preview
