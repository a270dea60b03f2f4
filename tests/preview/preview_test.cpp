/*
 * Drives the preview command through run_preview with in-memory output and error streams, then
 * inspects what it wrote: PDFs by running pdftotext -bbox and parsing page sizes and word boxes
 * from its text, PNGs by reading the size from their header. Positions are checked in points from
 * the page's top-left, so 10 characters per inch gives 7.2-point cells and 6 lines per inch gives
 * 12-point lines. The cases cover text placement, sheets that set a back page beside its front,
 * and one numbered image per page or sheet. They also cover exit status 1 for unreadable,
 * unwritable or faulty input and 2 for command-line mistakes or an output that is the spool,
 * outputs replaced only when whole, help and version, and reading a pipe.
 */
#include "preview/preview.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>

#include "escp/escp_helpers.h"
#include "model/version.h"
#include "support/private_mounts.h"

namespace rv::preview {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// What one run_preview call returned, and everything it wrote to its output and error streams.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Closing each memstream flushes it and leaves the final buffer and size in out_text and out_size,
// so the strings are taken only after fclose; the buffers then belong to the caller and are freed
// here. Assigning by size keeps any NUL bytes the command wrote.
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

// One word's box in points, as pdftotext reports it: x and y are its left and top edges, right and
// bottom the opposite ones, measured from the page's top-left.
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
  // Standard error is merged into the captured text so that, if pdftotext fails, its message is
  // what the pclose check prints.
  std::string command = "pdftotext -bbox '" + path + "' - 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  std::string html;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
    html.append(buffer, n);
  // pclose gives the command's wait status; a non-zero status fails the test and shows pdftotext's
  // text.
  EXPECT_EQ(::pclose(p), 0) << html;
  // Each line of output is tried as a page header first, then as a word; a word belongs to the
  // last page seen, and a word before any page is dropped. The regexes are static, so they are
  // compiled once for all calls.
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
  // Reads four bytes at `at` as a big-endian unsigned number, the byte order PNG uses.
  auto be = [&](size_t at) {
    return (static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
           (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
  };
  // The 8-byte PNG signature carries "PNG" in bytes 1 to 3, and the IHDR chunk that follows puts
  // the width at offset 16 and the height at 20, so 24 bytes are the least needed; anything else
  // yields {0, 0}, which matches no expected size.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
    return {0, 0};
  return {be(16), be(20)};
}

// The spool sets 10 characters per inch, prints two words, switches to 12 per inch with ESC M,
// then fills a second page with three code-page bytes that must come out as the box characters
// expected below.
TEST(PreviewTest, ThePdfHoldsRealTextAtItsPlace) {
  TempDir dir;
  std::string spool = dir.write("job.prn", testing::kSetup11 + "Hello world\r\n" + "\x1bM" +
                                               "  elite\r\n" + "\f" + "\xc9\xcd\xbb\r\n" + "\f");
  Outcome o = run({spool, dir.path("job.pdf")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "pass 1: 2 pages, 3 lines, 0 skipped codes\n");
  std::vector<PdfPage> pages = pdf_pages(dir.path("job.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  // 612 x 792 points is an 8.5 x 11 inch page.
  EXPECT_DOUBLE_EQ(pages[0].width, 612);
  EXPECT_DOUBLE_EQ(pages[0].height, 792);
  struct Expected {
    size_t page;
    const char* text;
    double x, y, right;
  };
  // At 10 per inch a cell is 7.2 points, so "Hello" ends at 5 x 7.2 = 36 and "world", after "Hello
  // ", spans columns 6 to 11. At 12 per inch a cell is 6 points, so two blanks put "elite" at 12,
  // and its line, the second, has its top at 12.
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
  // Two blank lines, 60 body lines and one blank come before the number line, so its top is 63 x
  // 12 = 756 points.
  const double number_line = 63 * 12;
  // Page 1's number has a lead of 4 + 62 and is right-aligned in three columns, so "1" sits in
  // column 68. Page 2's lead is 16, putting "2" in column 18 of the right half.
  EXPECT_NEAR(find(sheets[1], "1", number_line).x, (4 + 62 + 2) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "2", number_line).x, 612 + (16 + 2) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "61").x, 612 + (16 + 5) * cell, 0.05);
  EXPECT_NEAR(find(sheets[1], "61").y, 24, 0.05);
  EXPECT_NEAR(find(sheets[2], "121").x, (4 + 5) * cell, 0.05);
}

// The second setup starts the third of three pages. --width sets the page width in inches while
// the height stays 11 inches, and --sheets puts two pages in one image: at 36 dpi and 4 inches a
// sheet is 2 x 4 x 36 = 288 by 11 x 36 = 396 pixels, and three pages make two sheets.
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
    // The directory is emptied and made again for each case, so the count below sees only this
    // case's images.
    std::filesystem::remove_all(dir.path("out"));
    dir.mkdir("out");
    std::vector<std::string> args = c.options;
    args.push_back(spool);
    args.push_back(dir.path("out/page.png"));
    EXPECT_EQ(run(args).status, 0);
    for (int i = 1; i <= c.images; ++i) {
      char name[32];
      // An output named page.png is written as page-001.png, page-002.png and so on.
      std::snprintf(name, sizeof name, "out/page-%03d.png", i);
      EXPECT_EQ(png_size(dir.read(name)), std::make_pair(c.width, c.height)) << name;
    }
    // Exactly the numbered images must be left, with no other file beside them.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path("out")))
      ++files;
    EXPECT_EQ(files, c.images);
  }
}

// Each case checks the exit status, the whole error text, that nothing went to standard output,
// and whether out.pdf exists afterwards; only the cut escape sequence leaves a PDF.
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
    // Removing the PDF first makes pdf_made speak for this case alone, since the cut stream's case
    // leaves one behind.
    std::filesystem::remove(pdf);
    Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::filesystem::exists(pdf), c.pdf_made);
  }
  // What was printed before the cut is drawn.
  run({dir.path("cut.prn"), pdf});
  // The cut stream's PDF holds the one line printed before the escape sequence, at the page's left
  // edge.
  std::vector<PdfPage> pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(find(pages[0], "text").x, 0);
}

// The names in a directory with what each holds.
std::map<std::string, std::string> contents_of(const std::string& dir) {
  // Each entry is read whole as binary and keyed by its file name; a symbolic link is read through
  // to its target's bytes. Comparing two such maps shows whether any file was added, removed or
  // changed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// An output that is the spool, by its own name, through a link or as one of
// the pictures' names, is refused before anything is written.
TEST(PreviewTest, TheSpoolIsNeverItsOwnOutput) {
  TempDir dir;
  const std::string stream = testing::kSetup11 + "a\fb\fc\f";
  dir.write("job.pdf", stream);
  dir.write("job.prn", stream);
  std::filesystem::create_symlink("job.prn", dir.path("link.pdf"));
  // pic-002.png links to the spool, so asking for pic.png is refused because its second picture
  // would land on the spool. hard-1000.png is a hard link whose number is past the three pages and
  // wider than three digits, and the message still names it.
  std::filesystem::create_symlink("job.prn", dir.path("pic-002.png"));
  std::filesystem::create_hard_link(dir.path("job.prn"), dir.path("hard-1000.png"));
  struct Case {
    std::string spool, out, named;  // named: the output name the message gives
  };
  const Case cases[] = {
      {dir.path("job.pdf"), dir.path("job.pdf"), dir.path("job.pdf")},
      {dir.path("job.prn"), dir.path("link.pdf"), dir.path("link.pdf")},
      {dir.path("job.prn"), dir.path("pic.png"), dir.path("pic-002.png")},
      {dir.path("job.prn"), dir.path("hard.png"), dir.path("hard-1000.png")},
  };
  const auto before = contents_of(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    Outcome o = run({c.spool, c.out});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rectover-preview: " + c.named + " is the spool " + c.spool +
                         ": it is not written over\n");
    EXPECT_EQ(contents_of(dir.path()), before);
  }
  // The link itself must still be a link, not replaced by a file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.pdf")));
  // Standard input is the spool too when it is that file.
  const std::string bin =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rectover-preview").string();
  // "-" makes the spool standard input, here redirected from job.prn while the output link points
  // at that same file. Error text goes beside the temporary directory so the snapshot comparison
  // is not disturbed.
  std::string command = "'" + bin + "' - '" + dir.path("link.pdf") + "' <'" + dir.path("job.prn") +
                        "' 2>'" + dir.path("../err") + "'";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_EQ(dir.read("../err"), "rectover-preview: " + dir.path("link.pdf") +
                                    " is the spool standard input: it is not written over\n");
  std::filesystem::remove(dir.path("../err"));
  EXPECT_EQ(contents_of(dir.path()), before);
  // Another name for the pictures is written as usual.
  EXPECT_EQ(run({dir.path("job.prn"), dir.path("other.png")}).status, 0);
  // 1020 x 1320 pixels is 8.5 x 11 inches at 120 pixels per inch, the resolution used when --dpi
  // is not given.
  EXPECT_EQ(png_size(dir.read("other-003.png")), std::make_pair(1020, 1320));
}

// On a full file system the old PDF stays whole and no piece of a picture
// is left: every output is written apart and put in place when complete.
TEST(PreviewTest, AFullFileSystemLeavesTheOldOutputsWhole) {
  TempDir tmp;
  std::string pages;
  for (int i = 1; i <= 60; ++i)
    pages += testing::doc_lines(i * 60, i * 60 + 59) + "\f";
  const std::string spool = tmp.write("job.prn", testing::kSetup11 + pages);
  const std::string dir = tmp.mkdir("full");
  // The work runs inside private mounts so a small tmpfs can fill up; an empty optional means no
  // mount namespace could be made and the test is skipped, otherwise the returned text lists every
  // problem found and is empty on success.
  std::optional<std::string> result = testing::with_private_mounts([&]() -> std::string {
    if (!testing::mount_small_tmpfs(dir, 256))
      return "cannot mount a tmpfs";
    std::ofstream(dir + "/out.pdf") << "the old preview";
    std::ofstream(dir + "/out-002.png") << "an old picture";
    // Room left for a few pictures, not for the PDF of all the pages.
    struct statvfs fs;
    if (::statvfs(dir.c_str(), &fs) != 0)
      return "no statvfs";
    // f_bavail x f_bsize is the room left in bytes; the filler takes all of it but 32 KiB.
    std::ofstream(dir + "/filler", std::ios::binary)
        << std::string(fs.f_bavail * fs.f_bsize - 32 * 1024, 'x');
    auto before = contents_of(dir);
    std::string wrong;
    Outcome pdf = run({spool, dir + "/out.pdf"});
    // The PDF must fail with ENOSPC, and the directory must match the snapshot: the old out.pdf
    // untouched and no partial file left.
    if (pdf.status != 1 || pdf.err.find("out.pdf: No space left on device\n") == std::string::npos)
      wrong += "PDF: status " + std::to_string(pdf.status) + ", " + pdf.err;
    if (contents_of(dir) != before)
      wrong += "the PDF's directory changed; ";
    Outcome png = run({"--dpi", "72", spool, dir + "/out.png"});
    if (png.status != 1 || png.err.find(": No space left on device\n") == std::string::npos)
      wrong += "PNG: status " + std::to_string(png.status) + ", " + png.err;
    // Pictures written before the disk was full are whole; the rest are old
    // or missing, and nothing else is there.
    int whole = 0;
    // A file that differs from the snapshot passes only as a picture named out-... ending with
    // PNG's empty IEND chunk, which closes every complete PNG; anything else is reported as left
    // behind.
    for (const auto& [name, bytes] : contents_of(dir)) {
      if (before.count(name) && before[name] == bytes)
        continue;
      if (name.rfind("out-", 0) == 0 && bytes.size() > 12 &&
          bytes.compare(bytes.size() - 12, 12, "\0\0\0\0IEND\xae\x42\x60\x82"s) == 0)
        ++whole;
      else
        wrong += "left behind: " + name + " (" + std::to_string(bytes.size()) + " bytes); ";
    }
    // No whole picture means none fitted, and 60 mean the disk never filled, so neither tests a
    // run cut short.
    if (whole == 0 || whole >= 60)
      wrong += std::to_string(whole) + " whole pictures; ";
    return wrong;
  });
  if (!result)
    GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(*result, "");
}

TEST(PreviewTest, HelpAndVersionGoToStandardOutput) {
  Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: rectover-preview [--sheets]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--width INCHES"), std::string::npos);
  EXPECT_EQ(help.err, "");
  // --version is honoured even after a spool name, and both replies go to standard output with
  // empty error text.
  Outcome version = run({"spool", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "rectover-preview "s + kVersion + "\n");
  EXPECT_EQ(version.err, "");
  // An unknown option before them is refused, as rectover refuses it.
  Outcome bogus = run({"--bogus", "--help"});
  EXPECT_EQ(bogus.status, 2);
  EXPECT_EQ(bogus.out, "");
  EXPECT_EQ(bogus.err.rfind("rectover-preview: unknown option", 0), 0u) << bogus.err;
  // A valid option before --help does not stop the help.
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
  // std::system returns 0 only when the pipeline, whose status is that of its last command, the
  // preview, ends with 0.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.read("err"),
            "pass 1: 2 pages, 72 lines, 0 skipped codes\n"
            "pass 2: 1 page, 61 lines, 0 skipped codes\n");
  std::vector<PdfPage> sheets = pdf_pages(dir.path("pipe.pdf"));
  // Without a leader page the sheets are page 1 beside page 2, then page 3; "61" opens page 2's
  // back at the same place as with a named spool.
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NEAR(find(sheets[0], "61").x, 612 + (16 + 5) * 7.2, 0.05);
}

}  // namespace
}  // namespace rv::preview
