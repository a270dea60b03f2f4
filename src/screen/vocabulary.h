// The screen vocabulary: the colour pairs the screens use, named by their
// use, and the fixed areas of the 25x80 screen that the main menu lays out
// and every dialog shares. Draw with these names, not with numbers.
#pragma once

#include "terminal/frame.h"

namespace rv {

namespace colors {
// Ordinary text, input fields, the blanks that clear an area; the echo of
// keys and typed lines shows in it.
constexpr Colors kNormal{0, 7};
// Key letters, the selection prompt, texts to be noticed (bright white).
constexpr Colors kEmphasis{0, 15};
// The values of the settings panel (light red).
constexpr Colors kPanelValue{0, 12};
// Questions and notices of a print that must not be missed (light red).
constexpr Colors kUrgent{0, 12};
// Dialog headings and explanations (cyan).
constexpr Colors kHeading{0, 3};
// Dialog lines in yellow: the file-name prompts, the menu's help line.
constexpr Colors kNotice{0, 14};
// The choices or the range a dialog offers (light cyan).
constexpr Colors kChoices{0, 11};
// A failure told in the message area (red on black).
constexpr Colors kFailure{0, 4};
// Status-line messages (bright white on red).
constexpr Colors kStatus{4, 15};
// The reminder lines above a command shell (white on red).
constexpr Colors kReminder{12, 7};
// A question that warns before a file is replaced (black on red).
constexpr Colors kWarning{12, 0};
// The main menu's frame, and its titles.
constexpr Colors kFrame{11, 15};
constexpr Colors kFrameTitle{11, 14};
// The print run: its heading (blinking blue on white), the page counter
// (blue on white), and the printer set-up (blinking red on white).
constexpr Colors kPrinting{15, 17};
constexpr Colors kPageCounter{15, 1};
constexpr Colors kPrinterSetup{15, 20};
// The opening screen: the banner, its box, the lines on blue, the outer box,
// the notice text and the credits.
constexpr Colors kBanner{12, 15};
constexpr Colors kBannerBox{12, 1};
constexpr Colors kOnBlue{1, 15};
constexpr Colors kOpeningBox{0, 14};
constexpr Colors kOpeningText{0, 11};
constexpr Colors kCredits{0, 4};
// The sheets before printing: the gutter band of a page (grey on blue) and
// its page number (yellow).
constexpr Colors kGutter{1, 7};
constexpr Colors kSheetNumber{0, 14};
}  // namespace colors

// A rectangle of the screen, 1-based and inclusive.
struct Area {
  int top;
  int left;
  int bottom;
  int right;
};

// One row of an area, over the area's columns.
constexpr Area row_of(const Area& area, int row) {
  return Area{row, area.left, row, area.right};
}

// The main frame (single line); row 1 carries the menu title.
constexpr Area kMainFrame{1, 1, 24, 80};
constexpr int kTitleRow = 1;
// The menu's free row, inside the frame: the range of pages to print stands
// there while one is set.
constexpr Area kPagesLine{12, 2, 12, 79};
// The selection prompt's row, the prompt, and the field where the menu takes
// its key.
constexpr int kSelectionRow = 13;
constexpr Area kSelectionPrompt{kSelectionRow, 29, kSelectionRow, 46};
constexpr Area kSelectionField{kSelectionRow, 49, kSelectionRow, 61};
// The menu's help line, and the divider that carries " Message Area ".
constexpr int kHelpRow = 14;
constexpr int kDividerRow = 15;
// The message area: dialogs, questions and most messages.
constexpr Area kMessageArea{16, 2, 23, 79};
// The status line, outside the frame: short error and confirmation messages.
constexpr Area kStatusLine{25, 2, 25, 79};
constexpr int kStatusRow = kStatusLine.top;
// Where a dialog that takes one key puts the cursor.
constexpr int kInputColumn = 40;

}  // namespace rv
