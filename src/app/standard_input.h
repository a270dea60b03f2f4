// The document "-": standard input, read before anything else into a file
// without a name, so that every pass of a print (and the scan, and the
// viewer) reads it from its first byte. The keys then come from the
// controlling terminal.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// The document name that stands for standard input (the menu shows that
// document as screen/settings_panel.h's kStandardInputShown).
constexpr std::string_view kStandardInputName = "-";

// Copies standard input to its end into a file without a name and gives a
// name that opens the copy anew ("/dev/fd/N", held open and read-only, for
// this program and the programs it starts). Standard input then reads the
// controlling terminal, or /dev/null when the program has none, so that no
// key can come. Gives an empty name, with the reason in `error`, when the
// copy cannot be made.
std::string take_standard_input(std::string& error);

}  // namespace rv
