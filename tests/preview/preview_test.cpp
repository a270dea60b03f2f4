#include "preview/preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "core/version.h"
#include "preview/preview_helpers.h"

namespace rv::preview {
namespace {

using namespace std::string_literals;
using testing::TempDir;

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& args) {
  char* out_text = nullptr;
  char* err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  Outcome o;
  o.status = run_preview(args, out, err);
  std::fclose(out);
  std::fclose(err);
  o.out.assign(out_text, out_size);
  o.err.assign(err_text, err_size);
  std::free(out_text);
  std::free(err_text);
  return o;
}

struct Word {
  double x, y, right, bottom;
  std::string text;
};
struct PdfPage {
  double width, height;
  std::vector<Word> words;
};

// The pages of a PDF and the words on them, as a PDF reader extracts them.
std::vector<PdfPage> pdf_pages(const std::string& path) {
  std::string command = "pdftotext -bbox '" + path + "' - 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  std::string html;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
    html.append(buffer, n);
  EXPECT_EQ(::pclose(p), 0) << html;
  static const std::regex kPage(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  static const std::regex kWord(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<PdfPage> pages;
  std::istringstream lines(html);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, kPage))
      pages.push_back(PdfPage{std::stod(m[1]), std::stod(m[2]), {}});
    else if (std::regex_search(line, m, kWord) && !pages.empty())
      pages.back().words.push_back(
          Word{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return pages;
}

// The first word with this text on a page (on the line whose top is `y`,
// when given), or a word "<none>" far away.
Word find(const PdfPage& page, const std::string& text, double y = -1) {
  for (const Word& w : page.words) {
    if (w.text == text && (y < 0 || std::abs(w.y - y) < 0.05))
      return w;
  }
  return Word{-1e6, -1e6, -1e6, -1e6, "<none>"};
}

// Width and height of a PNG image, from its header.
std::pair<int, int> png_size(const std::string& bytes) {
  auto be = [&](size_t at) {
    return (static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
           (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
  };
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
    return {0, 0};
  return {be(16), be(20)};
}

TEST(PreviewTest, ThePdfHoldsRealTextAtItsPlace) {
  TempDir dir;
  std::string spool = dir.write("job.prn", testing::kSetup11 + "Hello world\r\n" + "\x1bM" +
                                               "  elite\r\n" + "\f" + "\xc9\xcd\xbb\r\n" + "\f");
  Outcome o = run({spool, dir.path("job.pdf")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "pass 1: 2 pages, 3 lines, 0 skipped codes\n");
  std::vector<PdfPage> pages = pdf_pages(dir.path("job.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_DOUBLE_EQ(pages[0].width, 612);
  EXPECT_DOUBLE_EQ(pages[0].height, 792);
  struct Expected {
    size_t page;
    const char* text;
    double x, y, right;
  };
  const Expected words[] = {
      {0, "Hello", 0, 0, 36},
      {0, "world", 6 * 7.2, 0, 11 * 7.2},
      {0, "elite", 2 * 6, 12, 7 * 6},  // 12 characters per inch
      {1, "╔═╗", 0, 0, 3 * 6},         // still 12 per inch
  };
  for (const Expected& e : words) {
    SCOPED_TRACE(e.text);
    Word w = find(pages[e.page], e.text);
    EXPECT_NEAR(w.x, e.x, 0.05);
    EXPECT_NEAR(w.right, e.right, 0.05);
    EXPECT_NEAR(w.y, e.y, 0.05);
    EXPECT_NEAR(w.bottom, e.y + 12, 0.05);  // the glyphs fill the 1/6 inch line
  }
}

TEST(PreviewTest, SheetsShowEachFrontBesideItsBack) {
  PrintSettings s = testing::worked_example_double();
  s.leader_page = 1;
  TempDir dir;
  std::string spool = dir.write("run.prn", testing::print_run_bytes(s, testing::doc_lines(1, 130)));
  Outcome o = run({"--sheets", spool, dir.path("sheets.pdf")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err,
            "pass 1: 3 pages, 81 lines, 0 skipped codes\n"
            "pass 2: 1 page, 61 lines, 0 skipped codes\n");
  std::vector<PdfPage> sheets = pdf_pages(dir.path("sheets.pdf"));
  ASSERT_EQ(sheets.size(), 3u);  // the leader page, pages 1 and 2, page 3
  for (const PdfPage& sheet : sheets) {
    EXPECT_DOUBLE_EQ(sheet.width, 2 * 612);
    EXPECT_DOUBLE_EQ(sheet.height, 792);
  }
  EXPECT_NEAR(find(sheets[0], "Please").x, 0, 0.05);
  EXPECT_EQ(find(sheets[0], "61").text, "<none>");  // nothing on its back
  // Front: gutter of 4 columns at the left, number at the right; back: the
  // lines end 4 columns from the right edge, the number at their left.
  const double cell = 7.2;
  const double number_line = 63 * 12;
  EXPECT_NEAR(find(sheets[1], "1", number_line).x, (4 + 62 + 2) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "2", number_line).x, 612 + (16 + 2) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "61").x, 612 + (16 + 5) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "61").y, 24, 0.05);
  EXPECT_NEAR(find(sheets[2], "121").x, (4 + 5) * cell, 0.05);
}

TEST(PreviewTest, PngImagesOnePerPageOrSheet) {
  TempDir dir;
  std::string spool =
      dir.write("job.prn", testing::kSetup11 + "a\fb\f" + testing::kSetup11 + "c\f");
  struct Case {
    std::vector<std::string> options;
    int images;
    int width, height;
  };
  const Case cases[] = {
      {{"--dpi", "72"}, 3, 612, 792},
      {{"--dpi=144", "--width", "4"}, 3, 576, 1584},
      {{"--sheets", "--dpi", "36", "--width=4"}, 2, 288, 396},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    std::filesystem::remove_all(dir.path("out"));
    dir.mkdir("out");
    std::vector<std::string> args = c.options;
    args.push_back(spool);
    args.push_back(dir.path("out/page.png"));
    EXPECT_EQ(run(args).status, 0);
    for (int i = 1; i <= c.images; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "out/page-%03d.png", i);
      EXPECT_EQ(png_size(dir.read(name)), std::make_pair(c.width, c.height)) << name;
    }
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path("out")))
      ++files;
    EXPECT_EQ(files, c.images);
  }
}

TEST(PreviewTest, BadInputAndCommandLinesEndWithAMessage) {
  TempDir dir;
  const std::string good = dir.write("good.prn", "text\f");
  const std::string pdf = dir.path("out.pdf");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // "..." stands for the usage line
    bool pdf_made;
  };
  const std::string usage =
      "usage: rectover-preview [--sheets] [--width INCHES] [--dpi N] SPOOL OUT.pdf|OUT.png\n";
  const Case cases[] = {
      {"a spool that is not there",
       {dir.path("none.prn"), pdf},
       1,
       "rectover-preview: cannot read " + dir.path("none.prn") + ": No such file or directory\n",
       false},
      {"a directory as the spool",
       {dir.path(), pdf},
       1,
       "rectover-preview: cannot read " + dir.path() + ": Is a directory\n",
       false},
      {"an output that cannot be made",
       {good, dir.path("no/out.pdf")},
       1,
       "rectover-preview: cannot write " + dir.path("no/out.pdf") + ": No such file or directory\n",
       false},
      {"images that cannot be made",
       {good, dir.path("no/out.png")},
       1,
       "rectover-preview: cannot write " + dir.path("no/out-001.png") +
           ": No such file or directory\n",
       false},
      {"a stream that ends inside an escape sequence",
       {dir.write("cut.prn", "text\r\n\x1bK\x10\x00"s + "abc"), pdf},
       1,
       "pass 1: 1 page, 1 line, 1 skipped code\n"
       "rectover-preview: " +
           dir.path("cut.prn") + " ends inside an escape sequence (ESC K)\n",
       true},
      {"a stream that prints nothing",
       {dir.write("empty.prn", testing::kSetup11 + "\r\n"), pdf},
       1,
       "pass 1: 0 pages, 0 lines, 0 skipped codes\n"
       "rectover-preview: " +
           dir.path("empty.prn") + " holds no printed page\n",
       false},
      {"no names", {}, 2, "rectover-preview: SPOOL and OUT are needed\n" + usage, false},
      {"three names", {good, pdf, pdf}, 2, "rectover-preview: too many names\n" + usage, false},
      {"an unknown option",
       {"-x", good, pdf},
       2,
       "rectover-preview: unknown option '-x'\n" + usage,
       false},
      {"a width out of range",
       {"--width", "0.5", good, pdf},
       2,
       "rectover-preview: --width takes a number from 1 to 24, not '0.5'\n" + usage,
       false},
      {"a width that is no number",
       {"--width=8in", good, pdf},
       2,
       "rectover-preview: --width takes a number from 1 to 24, not '8in'\n" + usage,
       false},
      {"a missing value",
       {good, pdf, "--dpi"},
       2,
       "rectover-preview: --dpi needs a value\n" + usage,
       false},
      {"another kind of output",
       {good, dir.path("out.ps")},
       2,
       "rectover-preview: OUT must end in .pdf or .png: " + dir.path("out.ps") + "\n" + usage,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pdf);
    Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::filesystem::exists(pdf), c.pdf_made);
  }
  // What was printed before the cut is drawn.
  run({dir.path("cut.prn"), pdf});
  std::vector<PdfPage> pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(find(pages[0], "text").x, 0);
}

TEST(PreviewTest, HelpAndVersionGoToStandardOutput) {
  Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: rectover-preview [--sheets]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--width INCHES"), std::string::npos);
  EXPECT_EQ(help.err, "");
  Outcome version = run({"spool", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "rectover-preview "s + kVersion + "\n");
  EXPECT_EQ(version.err, "");
  // An unknown option before them is refused, as rectover refuses it.
  Outcome bogus = run({"--bogus", "--help"});
  EXPECT_EQ(bogus.status, 2);
  EXPECT_EQ(bogus.out, "");
  EXPECT_EQ(bogus.err.rfind("rectover-preview: unknown option", 0), 0u) << bogus.err;
  EXPECT_EQ(run({"--width=5", "--help"}).status, 0);
}

TEST(PreviewTest, ReadsStandardInputThroughAPipe) {
  const std::string bin =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rectover-preview").string();
  TempDir dir;
  PrintSettings s = testing::worked_example_double();
  dir.write("run.prn", testing::print_run_bytes(s, testing::doc_lines(1, 130)));
  // The sheets read pages again, so a pipe must be kept for them.
  std::string command = "cat '" + dir.path("run.prn") + "' | '" + bin + "' --sheets - '" +
                        dir.path("pipe.pdf") + "' 2>'" + dir.path("err") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.read("err"),
            "pass 1: 2 pages, 72 lines, 0 skipped codes\n"
            "pass 2: 1 page, 61 lines, 0 skipped codes\n");
  std::vector<PdfPage> sheets = pdf_pages(dir.path("pipe.pdf"));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NEAR(find(sheets[0], "61").x, 612 + (16 + 5) * 7.2, 0.05);
}

}  // namespace
}  // namespace rv::preview
