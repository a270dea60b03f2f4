/*
 * Renders preview pages of printed text with DejaVu Sans Mono through cairo, into one PDF or into
 * one PNG file per picture. PageArtist finds and measures the font once through fontconfig and
 * turns each page's glyphs into cairo text runs. PdfWriter and PngWriter lay out either a single
 * page or a two-sided sheet as a Picture and hand it to paint. Each output is written into a
 * FileReplacement and committed only once complete, so an unfinished one is dropped. PdfWriter
 * needs close() to finish its file, while PngWriter completes each file as its picture is added.
 */
#include "preview/draw.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/version.h"
#include "platform/file_replacement.h"
#include "text/cp437.h"

namespace rv::preview {
namespace {

constexpr char kFamily[] = "DejaVu Sans Mono";
constexpr double kLineHeight = 12;   // points a line of box characters fills (1/6 inch)
constexpr double kDraftGrey = 0.45;  // draft glyphs are lighter than near letter quality ones
constexpr double kSlant = 0.2;       // of italic glyphs, in widths per height
constexpr double kDivider = 0.5;     // lines around and between the sides of a sheet

std::string system_error(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// The new file for an output at `path`, as a stream: written apart and put
// in place by put_in_place once complete, else dropped with `output`.
std::FILE* open_output(const std::string& path, FileReplacement& output) {
  if (!output.open(path))
    throw PreviewError("cannot write " + path + ": " + replacement_error_text(output.error()));
  // The stream gets a duplicate descriptor, so fclose closes only the copy and the FileReplacement
  // keeps its own descriptor for commit.
  int fd = ::dup(output.fd());
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    // errno is saved before close can overwrite it.
    int error = errno;
    if (fd >= 0)
      ::close(fd);
    throw PreviewError(system_error("cannot write", path, error));
  }
  return file;
}

// A complete output (its stream closed) takes the place of the old one.
void put_in_place(FileReplacement& output, const std::string& path) {
  // Called only after fclose has succeeded, since bytes still held in the stdio buffer would be
  // missing from what commit puts in place.
  if (!output.commit(Flush::kBySystem))
    throw PreviewError("cannot write " + path + ": " + replacement_error_text(output.error()));
}

// The size of a picture and where its sides stand.
struct Picture {
  // left is drawn at x 0 and right at left_width; sheet adds the border and the dividing line.
  const Page* left = nullptr;
  const Page* right = nullptr;
  bool sheet = false;
  double left_width = 0;
  double width = 0;
  double height = 0;
};

Picture page_picture(const Page& page) {
  return Picture{&page, nullptr, false, page.width, page.width, page.height};
}

Picture sheet_picture(const Page* front, const Page* back) {
  // At least one of front and back must be non-null, because any is dereferenced. A missing side
  // takes its width from the other, so a lone front 612 wide gives a 1224-wide picture with an
  // empty right half; the missing side's height counts as 0.
  const Page* any = front ? front : back;
  Picture p{front, back, true, 0, 0, 0};
  p.left_width = (front ? front : any)->width;
  p.width = p.left_width + (back ? back : any)->width;
  p.height = std::max(front ? front->height : 0.0, back ? back->height : 0.0);
  return p;
}

void paint(cairo_t* cr, PageArtist& artist, const Picture& p) {
  if (p.left)
    artist.draw(cr, *p.left, 0);
  if (p.right)
    artist.draw(cr, *p.right, p.left_width);
  if (p.sheet) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, kDivider);
    // The edges of the sheet and the line between its sides.
    double h = kDivider / 2;
    // The rectangle is inset by half the line width, so the whole stroke falls inside the picture.
    cairo_rectangle(cr, h, h, p.width - kDivider, p.height - kDivider);
    cairo_move_to(cr, p.left_width, 0);
    cairo_line_to(cr, p.left_width, p.height);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

class PdfWriter : public PreviewWriter {
 public:
  PdfWriter(const std::string& path, PageArtist& artist)
      : path_(path), artist_(artist), file_(open_output(path, output_)) {}
  // Without close(), the cairo objects and the stream are freed but output_ is never committed, so
  // the partial PDF is dropped. The surface goes before the stream because destroying it may still
  // write through write(), which uses file_.
  ~PdfWriter() override {
    if (cr_)
      cairo_destroy(cr_);
    if (surface_)
      cairo_surface_destroy(surface_);
    if (file_)
      std::fclose(file_);
  }

  void add_page(const Page& page) override { add(page_picture(page)); }
  void add_sheet(const Page* front, const Page* back) override { add(sheet_picture(front, back)); }

  // The context goes first; finishing the surface then pushes the PDF's last bytes through
  // write(). Only after that is the stream closed. A stdio error is reported before a cairo one,
  // because it carries errno.
  void close() override {
    if (cr_) {
      cairo_destroy(cr_);
      cr_ = nullptr;
    }
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (surface_) {
      cairo_surface_finish(surface_);
      status = cairo_surface_status(surface_);
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
    }
    int closed = std::fclose(file_);
    if (closed != 0 && error_ == 0)
      error_ = errno;
    file_ = nullptr;
    if (error_ != 0)
      throw PreviewError(system_error("cannot write", path_, error_));
    if (status != CAIRO_STATUS_SUCCESS)
      throw PreviewError("cannot write " + path_ + ": " + cairo_status_to_string(status));
    put_in_place(output_, path_);
  }

 private:
  // Called by cairo for each chunk of PDF output. The first failure's errno is kept, or EIO when
  // fwrite set none, so later failures do not hide the cause.
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfWriter*>(closure);
    if (std::fwrite(data, 1, length, self->file_) != length) {
      if (self->error_ == 0)
        self->error_ = errno != 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void add(const Picture& p) {
    if (!surface_) {
      // The first picture creates the surface at its own size; later ones resize it for the next
      // page, so one PDF can mix single pages and wider sheets.
      surface_ = cairo_pdf_surface_create_for_stream(write, this, p.width, p.height);
      std::string creator = std::string("rectover-preview ") + kVersion;
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
      cr_ = cairo_create(surface_);
    } else {
      cairo_pdf_surface_set_size(surface_, p.width, p.height);
    }
    paint(cr_, artist_, p);
    // show_page emits the page; a write failure that write() recorded during it is raised here
    // instead of at close.
    cairo_show_page(cr_);
    if (error_ != 0)
      throw PreviewError(system_error("cannot write", path_, error_));
  }

  std::string path_;
  PageArtist& artist_;
  FileReplacement output_;  // dropped unless complete
  std::FILE* file_ = nullptr;
  int error_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

class PngWriter : public PreviewWriter {
 public:
  PngWriter(const std::string& path, int dpi, PageArtist& artist)
      : path_(path), dpi_(dpi), artist_(artist) {}

  void add_page(const Page& page) override { add(page_picture(page)); }
  void add_sheet(const Page* front, const Page* back) override { add(sheet_picture(front, back)); }
  void close() override {}

 private:
  void add(const Picture& p) {
    // Pictures are numbered from 1 in the order they are added, each in its own file.
    std::string name = png_page_name(path_, ++count_);

    // Points are 1/72 inch, so at 144 dpi a 612 by 792 picture becomes a 1224 by 1584 pixel image,
    // with fractions rounded up.
    double scale = dpi_ / 72.0;
    auto* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(p.width * scale)),
                                   static_cast<int>(std::ceil(p.height * scale)));
    cairo_t* cr = cairo_create(surface);
    // The image is painted white before scaling or drawing, since a new image surface starts out
    // black.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    paint(cr, artist_, p);
    cairo_destroy(cr);

    // The surface is freed however this ends.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(surface,
                                                                             cairo_surface_destroy);
    FileReplacement output;
    std::FILE* file = open_output(name, output);
    int error = 0;
    // A surface that failed to be created or drawn on reports it here, and nothing is written. The
    // file is still closed, and the error thrown leaves the replacement uncommitted.
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
      status = cairo_surface_write_to_png_stream(surface, write, file);
      if (status != CAIRO_STATUS_SUCCESS)
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0)
      error = errno;
    if (error != 0)
      throw PreviewError(system_error("cannot write", name, error));
    if (status != CAIRO_STATUS_SUCCESS)
      throw PreviewError("cannot draw " + name + ": " + cairo_status_to_string(status));
    put_in_place(output, name);
  }

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    errno = 0;
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
  }

  std::string path_;
  int dpi_;
  PageArtist& artist_;
  int count_ = 0;
};

}  // namespace

PageArtist::PageArtist() {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  FcChar8* family = nullptr;
  bool ok = found && FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0;
  if (ok)
    face_ = cairo_ft_font_face_create_for_pattern(found);
  if (found)
    FcPatternDestroy(found);
  if (!ok)
    throw PreviewError(
        "the font DejaVu Sans Mono is not installed (Debian package fonts-dejavu-core)");

  // Metrics and glyph indexes come from the font at 100 points, unhinted.
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 100, 100);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // lookup_ is a 100-point, unhinted scaled font used only for measuring and for mapping
  // characters to glyph indexes; draw sets its own font matrix for each run.
  lookup_ = cairo_scaled_font_create(face_, &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_extents_t font;
  cairo_scaled_font_extents(lookup_, &font);
  cairo_text_extents_t m;
  cairo_scaled_font_text_extents(lookup_, "M", &m);
  if (cairo_scaled_font_status(lookup_) != CAIRO_STATUS_SUCCESS || m.x_advance <= 0)
    throw PreviewError("the font DejaVu Sans Mono cannot be read");
  // Dividing by 100 gives sizes per point of font size. em_ is the font size whose ascent plus
  // descent fills one 12-point line: if they sum to 117 at 100 points, em_ is 12 / 1.17, about
  // 10.26.
  advance_ = m.x_advance / 100;
  ascent_ = font.ascent / 100;
  em_ = kLineHeight / ((font.ascent + font.descent) / 100);
}

PageArtist::~PageArtist() {
  if (lookup_)
    cairo_scaled_font_destroy(lookup_);
  if (face_)
    cairo_font_face_destroy(face_);
}

unsigned long PageArtist::glyph_index(char32_t code) {
  // Each code point is looked up once and its result cached, the fallback included.
  auto known = indexes_.find(code);
  if (known != indexes_.end())
    return known->second;
  std::string utf8;
  append_utf8(utf8, code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  unsigned long index = 0;
  if (cairo_scaled_font_text_to_glyphs(lookup_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       &glyphs, &count, nullptr, nullptr,
                                       nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1)
    index = glyphs[0].index;
  cairo_glyph_free(glyphs);
  // Index 0, a glyph the font lacks, becomes the index of '?'; the test on '?' stops the recursion
  // when '?' itself is missing.
  if (index == 0 && code != U'?')
    index = glyph_index(U'?');  // a character the font lacks
  indexes_[code] = index;
  return index;
}

void PageArtist::draw(cairo_t* cr, const Page& page, double dx) {
  // One cairo call per kind of glyph: cell width, quality and slant.
  struct Run {
    double width;
    bool near_letter;
    bool italic;
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
  };
  std::vector<Run> runs;
  const double down = baseline();
  // Glyphs are grouped by cell width, quality and slant, with runs in the order each combination
  // first appears.
  for (const Glyph& g : page.glyphs) {
    auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
      return r.width == g.width && r.near_letter == g.near_letter && r.italic == g.italic;
    });
    if (run == runs.end())
      run = runs.insert(runs.end(), Run{g.width, g.near_letter, g.italic, {}, {}});
    // dx shifts a sheet's right side over, and baseline() is added to each glyph's y.
    run->glyphs.push_back(cairo_glyph_t{glyph_index(g.code), dx + g.x, g.y + down});
    append_utf8(run->text, g.code);
  }

  cairo_save(cr);
  cairo_set_font_face(cr, face_);
  for (const Run& run : runs) {
    // Every glyph keeps its place: one cluster per glyph.
    std::vector<cairo_text_cluster_t> clusters;
    clusters.reserve(run.glyphs.size());
    // text holds the run's characters as UTF-8 in glyph order, so each cluster covers one code
    // point's bytes (the lead byte plus its 10xxxxxx continuation bytes) and maps to exactly one
    // glyph; a three-byte box character gives the cluster {3, 1}.
    for (size_t i = 0, at = 0; i < run.glyphs.size(); ++i) {
      size_t next = at + 1;
      while (next < run.text.size() && (run.text[next] & 0xC0) == 0x80)
        ++next;
      clusters.push_back(cairo_text_cluster_t{static_cast<int>(next - at), 1});
      at = next;
    }
    cairo_matrix_t m;
    // The x scale makes one advance exactly the cell width, and em_ sets the height. For italic, x
    // is sheared by -kSlant times em_ per unit of y, so the tops of glyphs, at negative y, lean
    // right.
    cairo_matrix_init(&m, run.width / advance_, 0, run.italic ? -kSlant * em_ : 0, em_, 0, 0);
    cairo_set_font_matrix(cr, &m);
    // Near letter quality is drawn black, draft in kDraftGrey.
    double ink = run.near_letter ? 0 : kDraftGrey;
    cairo_set_source_rgb(cr, ink, ink, ink);
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                           run.glyphs.data(), static_cast<int>(run.glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
  }
  cairo_restore(cr);
}

std::string png_page_name(const std::string& path, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "-%03d", number);
  // The last four characters are treated as the extension, and the number goes before them:
  // "out.png" with 3 gives "out-003.png".
  return path.substr(0, path.size() - 4) + digits + path.substr(path.size() - 4);
}

std::unique_ptr<PreviewWriter> open_pdf(const std::string& path, PageArtist& artist) {
  return std::make_unique<PdfWriter>(path, artist);
}

std::unique_ptr<PreviewWriter> open_png(const std::string& path, int dpi, PageArtist& artist) {
  return std::make_unique<PngWriter>(path, dpi, artist);
}

}  // namespace rv::preview
