// The control bytes of plain text and of the printer's command set, by name:
// what documents hold, what the print run sends and what the preview reads.
#pragma once

#include <cstdint>

namespace rv {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCondensedOn = 15;   // SI
constexpr uint8_t kCondensedOff = 18;  // DC2
constexpr uint8_t kCtrlZ = 26;         // the end of a text file, printed as nothing
constexpr uint8_t kEsc = 27;           // begins a printer command

}  // namespace rv
