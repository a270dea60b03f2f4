#include "preview/preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "escp/escp.h"
#include "escp/sheets.h"
#include "model/version.h"
#include "platform/temp_file.h"
#include "preview/draw.h"

namespace rv::preview {
namespace {

constexpr char kName[] = "rectover-preview";
constexpr char kUsage[] =
    "usage: rectover-preview [--sheets] [--width INCHES] [--dpi N] SPOOL OUT.pdf|OUT.png\n";
constexpr char kHelp[] =
    "Draws the pages a 9-pin ESC/P printer would print from the bytes in SPOOL\n"
    "(- reads standard input): into OUT.pdf, or one image per page for OUT.png\n"
    "(OUT-001.png, OUT-002.png, ...). Prints one line per pass on standard error.\n"
    "\n"
    "  --sheets          pair the two passes of a double-sided run into sheets,\n"
    "                    each front beside its back\n"
    "  --width INCHES    paper width, 1 to 24 (default 8.5)\n"
    "  --dpi N           resolution of PNG images, 36 to 600 (default 120)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";
constexpr size_t kChunk = 256 * 1024;

struct Options {
  std::string spool;
  std::string out;
  bool sheets = false;
  bool png = false;
  double width = 8.5;
  int dpi = 120;
};

// A wrong command line: one line on standard error, then the usage line
// unless `with_usage` is false.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what, bool with_usage = true)
      : std::runtime_error(what), with_usage_(with_usage) {}
  bool with_usage() const { return with_usage_; }

 private:
  bool with_usage_;
};

bool ends_with_nocase(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() > n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

double number_in(const std::string& option, const std::string& text, double low, double high) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < low || v > high)
    throw UsageError(option + " takes a number from " + std::to_string(static_cast<int>(low)) +
                     " to " + std::to_string(static_cast<int>(high)) + ", not '" + text + "'");
  return v;
}

Options parse(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> names;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a == "-" || a.rfind("-", 0) != 0) {
      names.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    std::string key = a, value;
    bool has_value = false;
    if (size_t eq = a.find('='); eq != std::string::npos) {
      key = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    if (key == "--sheets" && !has_value) {
      o.sheets = true;
    } else if (key == "--width" || key == "--dpi") {
      if (!has_value) {
        if (i + 1 == args.size())
          throw UsageError(key + " needs a value");
        value = args[++i];
      }
      if (key == "--width")
        o.width = number_in(key, value, 1, 24);
      else
        o.dpi = static_cast<int>(number_in(key, value, 36, 600));
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (names.size() != 2)
    throw UsageError(names.size() < 2 ? "SPOOL and OUT are needed" : "too many names");
  o.spool = names[0];
  o.out = names[1];
  o.png = ends_with_nocase(o.out, ".png");
  if (!o.png && !ends_with_nocase(o.out, ".pdf"))
    throw UsageError("OUT must end in .pdf or .png: " + o.out);
  return o;
}

// The spool, read from the start; random access to it for the sheets.
class Spool {
 public:
  explicit Spool(const Options& o) : name_(o.spool == "-" ? "standard input" : o.spool) {
    if (o.spool == "-") {
      fd_ = STDIN_FILENO;
    } else {
      fd_ = ::open(o.spool.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0)
        fail(errno);
      owned_ = true;
    }
    // The sheets read pages again: a pipe is copied to a file first.
    if (o.sheets && ::lseek(fd_, 0, SEEK_CUR) < 0)
      copy_to_temporary_file();
    // Standard input may be a file read from the middle.
    start_ = std::max<off_t>(::lseek(fd_, 0, SEEK_CUR), 0);
  }
  ~Spool() {
    if (owned_)
      ::close(fd_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  const std::string& name() const { return name_; }
  // The spool's device and inode (links followed); false when unknown.
  bool identity(struct stat& st) const { return ::fstat(fd_, &st) == 0; }

  // The next bytes of the stream; 0 at its end.
  size_t read(uint8_t* buffer, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0)
        return static_cast<size_t>(n);
      if (errno != EINTR)
        fail(errno);
    }
  }

  // The bytes at `offset`; 0 at the end.
  size_t read_at(uint64_t offset, uint8_t* buffer, size_t size) {
    for (;;) {
      ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(start_ + offset));
      if (n >= 0)
        return static_cast<size_t>(n);
      if (errno != EINTR)
        fail(errno);
    }
  }

 private:
  [[noreturn]] void fail(int error) {
    throw PreviewError("cannot read " + name_ + ": " + std::strerror(error));
  }

  void copy_to_temporary_file() {
    const int copy = copy_to_unlinked_file(fd_, "rectover-preview");
    if (copy < 0)
      throw PreviewError("cannot keep " + name_ + " in a temporary file: " + std::strerror(errno));
    if (owned_)
      ::close(fd_);
    fd_ = copy;
    owned_ = true;
  }

  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  off_t start_ = 0;
};

// Interprets the whole stream from the start, handing every page to `sink`.
// Returns false when it ended inside an escape sequence.
bool interpret_all(Spool& spool, EscpInterpreter& in, const PageSink& sink) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
  while (size_t n = spool.read(buffer.get(), kChunk))
    in.feed(buffer.get(), n, sink);
  return in.finish(sink);
}

// Draws every page in stream order; returns false as interpret_all.
bool draw_pages(Spool& spool, EscpInterpreter& in, PreviewWriter& out, int& pictures) {
  return interpret_all(spool, in, [&](Page&& page, const Checkpoint&) {
    out.add_page(page);
    ++pictures;
    return true;
  });
}

// Reads the stream once to find its pages and passes, then draws the sheets,
// interpreting each side again from where its page began.
bool draw_sheets(Spool& spool,
                 EscpInterpreter& in,
                 PreviewWriter& out,
                 double width,
                 int& pictures) {
  PageIndex index;
  bool complete = interpret_all(spool, in, index.sink());
  const StreamReader read = [&](uint64_t offset, uint8_t* buffer, size_t size) {
    return spool.read_at(offset, buffer, size);
  };
  auto side = [&](int page) {
    std::optional<Page> found;
    if (page >= 0 && !(found = page_at(width, index.starts[page], read)))
      throw PreviewError(spool.name() + " changed while it was read");
    return found;
  };
  for (const Sheet& sheet : pair_sheets(index.pages)) {
    std::optional<Page> front = side(sheet.front), back = side(sheet.back);
    out.add_sheet(front ? &*front : nullptr, back ? &*back : nullptr);
    ++pictures;
  }
  return complete;
}

void report_passes(const std::vector<PassStats>& passes, std::FILE* err) {
  for (size_t i = 0; i < passes.size(); ++i) {
    const PassStats& p = passes[i];
    std::fprintf(err, "pass %zu: %d page%s, %d line%s, %ld skipped code%s\n", i + 1, p.pages,
                 p.pages == 1 ? "" : "s", p.lines, p.lines == 1 ? "" : "s", p.skipped,
                 p.skipped == 1 ? "" : "s");
  }
}

// An output that is the spool itself (the same file, through links too) is
// refused before anything is written: for OUT.pdf that file, for OUT.png
// every OUT-NNN.png a run could replace.
void refuse_writing_over(const Spool& spool, const Options& o) {
  struct stat in;
  if (!spool.identity(in))
    return;
  auto refuse_if_spool = [&](const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && st.st_dev == in.st_dev && st.st_ino == in.st_ino)
      throw UsageError(name + " is the spool " + spool.name() + ": it is not written over", false);
  };
  if (!o.png) {
    refuse_if_spool(o.out);
    return;
  }
  const auto slash = o.out.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : o.out.substr(0, slash + 1);
  const std::string stem = o.out.substr(dir.size(), o.out.size() - dir.size() - 4);
  std::error_code ec;  // a directory that cannot be listed is not looked into
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    // stem-NNN.png, where NNN is a number as the pictures are numbered.
    const std::string name = it->path().filename().string();
    if (name.size() <= stem.size() + 5 || name.compare(0, stem.size() + 1, stem + "-") != 0)
      continue;
    const std::string digits = name.substr(stem.size() + 1, name.size() - stem.size() - 5);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const int number = std::atoi(digits.c_str());
    if (number > 0 && png_page_name(o.out, number) == dir + name)
      refuse_if_spool(dir + name);
  }
}

int preview(const Options& o, std::FILE* err) {
  PageArtist artist;
  Spool spool(o);
  refuse_writing_over(spool, o);
  // Every output is written apart and takes its old file's place only when
  // complete: a failure drops it, and leaves the old file as it was.
  std::unique_ptr<PreviewWriter> out =
      o.png ? open_png(o.out, o.dpi, artist) : open_pdf(o.out, artist);
  EscpInterpreter in(o.width);
  int pictures = 0;
  const bool complete = o.sheets ? draw_sheets(spool, in, *out, o.width, pictures)
                                 : draw_pages(spool, in, *out, pictures);
  if (pictures > 0)
    out->close();
  report_passes(in.passes(), err);
  if (!complete) {
    std::fprintf(err, "%s: %s ends inside an escape sequence (%s)\n", kName, spool.name().c_str(),
                 in.unfinished_command().c_str());
    return 1;
  }
  if (pictures == 0) {
    std::fprintf(err, "%s: %s holds no printed page\n", kName, spool.name().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int run_preview(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // --help and --version answer unless an unknown option comes first, which
  // is refused as rectover refuses it.
  for (const std::string& a : args) {
    if (a == "--")
      break;
    const std::string key = a.substr(0, a.find('='));
    if (a.rfind("--", 0) == 0 && key != "--help" && key != "--version" && key != "--sheets" &&
        key != "--width" && key != "--dpi")
      break;
    if (a == "--help") {
      std::fputs(kUsage, out);
      std::fputs(kHelp, out);
      return 0;
    }
    if (a == "--version") {
      std::fprintf(out, "%s %s\n", kName, kVersion);
      return 0;
    }
  }
  try {
    return preview(parse(args), err);
  } catch (const UsageError& e) {
    std::fprintf(err, "%s: %s\n%s", kName, e.what(), e.with_usage() ? kUsage : "");
    return 2;
  } catch (const PreviewError& e) {
    std::fprintf(err, "%s: %s\n", kName, e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    // Every output written so far was dropped on the way here.
    std::fprintf(err, "%s: out of memory\n", kName);
    return 1;
  }
}

}  // namespace rv::preview
