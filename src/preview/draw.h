// Drawing previewed pages with cairo: the glyphs in DejaVu Sans Mono, each
// scaled to its cell, into a PDF (real, selectable text) or PNG images.
#pragma once

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "escp/page.h"

namespace rv::preview {

// A failure the preview reports in one line and ends on.
class PreviewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws the glyphs of pages: draft glyphs grey, near letter quality ones black.
class PageArtist {
 public:
  // Loads DejaVu Sans Mono; throws PreviewError when it is not installed.
  PageArtist();
  ~PageArtist();
  PageArtist(const PageArtist&) = delete;
  PageArtist& operator=(const PageArtist&) = delete;

  // Draws the glyphs of `page` with the page's top left corner at (dx, 0).
  void draw(cairo_t* cr, const Page& page, double dx);

  // How far below the top of its line a glyph's baseline stands, in points.
  double baseline() const { return ascent_ * em_; }

 private:
  unsigned long glyph_index(char32_t code);

  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* lookup_ = nullptr;  // for glyph indexes
  double advance_ = 0.6;                   // advance width of every glyph, in ems
  double ascent_ = 0.9;                    // in ems
  double em_ = 10;                         // font size in points (vertically)
  std::unordered_map<char32_t, unsigned long> indexes_;
};

// A preview file being written, one picture at a time.
class PreviewWriter {
 public:
  virtual ~PreviewWriter() = default;
  // Adds a picture of one page.
  virtual void add_page(const Page& page) = 0;
  // Adds a picture of a sheet: the front at the left, the back at the right,
  // each as a reader sees it; a missing side is blank.
  virtual void add_sheet(const Page* front, const Page* back) = 0;
  // Completes the output and puts it in place; throws PreviewError when it
  // could not be written.
  virtual void close() = 0;
};

// A PDF at `path`, one page per picture; throws PreviewError when the file
// cannot be created. It is written apart and takes the place of an old one
// at close(); until then, and when dropped without close(), the old file
// stays as it was.
std::unique_ptr<PreviewWriter> open_pdf(const std::string& path, PageArtist& artist);

// PNG images at `dpi`: for OUT.png the pictures go to OUT-001.png,
// OUT-002.png and so on (png_page_name), each written apart and put in place
// when complete.
// The name of picture `number` (from 1) for OUT.png: OUT-001.png, ...
std::string png_page_name(const std::string& path, int number);

std::unique_ptr<PreviewWriter> open_png(const std::string& path, int dpi, PageArtist& artist);

}  // namespace rv::preview
