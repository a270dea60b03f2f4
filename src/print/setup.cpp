#include "print/setup.h"

#include "dialogs/geometry.h"
#include "print/printer.h"

namespace rv {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCondensedOn = 15;   // SI
constexpr uint8_t kCondensedOff = 18;  // DC2

struct Font {
  uint8_t quality;  // ESC x: 0 draft, 1 near letter quality
  uint8_t pitch;    // ESC P (10 per inch), ESC M (12), ESC g (15)
  uint8_t condensed;
};

// Font styles 0-9; a style outside that range is set up like style 0, which is
// also the pitch the layout counts for it.
Font font_of(int style) {
  static constexpr uint8_t kPitch[5] = {'P', 'M', 'g', 'P', 'M'};
  static constexpr uint8_t kCondensed[5] = {kCondensedOff, kCondensedOff, kCondensedOff,
                                            kCondensedOn, kCondensedOn};
  if (style < 0 || style > 9)
    style = 0;
  return Font{static_cast<uint8_t>(style > 4 ? 1 : 0), kPitch[style % 5], kCondensed[style % 5]};
}

}  // namespace

void printer_setup(Program& p) {
  const PrintSettings& s = p.settings;
  p.con.set_colors(colors::kPrinterSetup);
  p.con.write_at(18, 29, " Initalizing Printer.. ");
  p.ports.port(s.printer_port).initialise();

  Font font = font_of(s.font_style);
  const uint8_t sequence[16] = {
      kEsc,
      static_cast<uint8_t>(s.lines_per_inch == 6 ? '2' : '0'),
      kEsc,
      'C',
      static_cast<uint8_t>(page_lines(s) & 0xFF),
      kEsc,
      't',
      1,
      kEsc,
      '6',
      kEsc,
      'x',
      font.quality,
      kEsc,
      font.pitch,
      font.condensed,
  };
  printer_send_bytes(p, sequence, sizeof sequence);
}

}  // namespace rv
