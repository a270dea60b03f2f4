#include "print/setup.h"

#include "model/page_geometry.h"
#include "ports/printer_port.h"
#include "print/attendant.h"
#include "print/printer.h"
#include "text/control_bytes.h"

namespace rv {

void printer_setup(PrintContext& p) {
  const PrintSettings& s = p.settings;
  p.attendant.setting_up();
  p.ports.port(s.printer_port).initialise();

  // A style outside 0-9 is set up like style 0, which is also the pitch the
  // layout counts for it.
  const FontStyle font = font_style_in_use(s);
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
      static_cast<uint8_t>(font.near_letter_quality ? 1 : 0),
      kEsc,
      static_cast<uint8_t>(font.pitch_command),
      font.condensed ? kCondensedOn : kCondensedOff,
  };
  printer_send_bytes(p, sequence, sizeof sequence);
}

}  // namespace rv
