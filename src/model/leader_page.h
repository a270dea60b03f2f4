// The text of the leader page that opens a double-sided run when asked for.
#pragma once

namespace rv {

// The twelve lines of the leader page, in print order, sent without
// indentation and each ended by CR LF; a form feed follows them.
inline constexpr const char* kLeaderPage[12] = {
    "Please Save THIS sheet of paper for use",      "of printing the back sides of the paper",
    "if your printer has a PULL Tractor.",          " ",
    "REMOVE THIS PAGE IF YOU HAVE A PUSH TRACTOR!", " ",
    "You should NOT see this message when ready",   "to print the even pages...if you do ",
    "take the paper out and turn it over!",         " ",
    "Align the top of for with the perf below ",    "this page.",
};

}  // namespace rv
