// The setup screen's drawing; every value is printed in bright white on black.
#include "screens/setup_display.h"

#include <array>
#include <string>

#include "data/text.h"
#include "rules/vocabulary.h"
#include "screens/setup_items.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

constexpr int PromptCol = 10;
constexpr int ChartCol = 64;
constexpr int SampleCol = 66;

const KeyBar SetupKeyBar = {"", "", "F3=Save", "", "", "", "", ""};

struct Prompt {
  int row;
  const char* text;
};

// Each row must equal the one SetupItemLayout gives for the same item, because DrawValue prints
// the value there. Rows 13 and 18 stay empty and set the colours apart from the items around them.
const std::array<Prompt, SetupItemCount> Prompts = {{
    {5, " 1. Station callsign................. "},
    {6, " 2. State or county location......... "},
    {7, " 3. Entry class (SO, MS, MM)......... "},
    {8, " 4. Contest start date (MM/DD/YY).... "},
    {9, " 5. Contest start time (GMT)......... "},
    {10, " 6. GMT offset for local time (+/-).. "},
    {11, " 7. CW comm port (0,1,2,3,4)......... "},
    {12, " 8. CW speed (0-50 wpm).............. "},
    {14, " 9. Foreground color (0-15).......... "},
    {15, "10. Mult box background color (0-7).. "},
    {16, "11. Score box background color (0-7). "},
    {17, "12. Log box background color (0-7) .. "},
    {19, "13. Data file drive & path .......... "},
}};

// A whole number in two columns, right-aligned; a wider one is printed whole after "%".
std::string TwoColumns(long value) {
  std::string digits = std::to_string(value);
  // The minus sign counts as a column: 5 becomes " 5" and -5 fits as it is, but -10 has three
  // characters and is printed as "%-10".
  if (digits.size() > 2) return "%" + digits;
  return RightJustify(digits, 2);
}

std::string ValueText(const StationSettings& s, SetupItem item) {
  switch (item) {
    case SetupItem::StationCall:
      return s.stationCall;
    case SetupItem::Location:
      return s.location;
    case SetupItem::EntryClass:
      return s.entryClass;
    case SetupItem::StartDate:
      return s.startDate;
    case SetupItem::StartTime:
      return s.startTime;
    case SetupItem::GmtOffset:
      return TwoColumns(s.gmtOffset);
    case SetupItem::CwPort:
      return SignedNumberText(s.cwPort) + " ";
    case SetupItem::CwSpeed:
      return SignedNumberText(s.cwSpeed) + " ";
    case SetupItem::Foreground:
      return SignedNumberText(s.foreground) + " ";
    case SetupItem::MultBackground:
      return SignedNumberText(s.multBackground) + " ";
    case SetupItem::ScoreBackground:
      return SignedNumberText(s.scoreBackground) + " ";
    case SetupItem::LogBackground:
      return SignedNumberText(s.logBackground) + " ";
    case SetupItem::DataPath:
      return s.dataPath;
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new item lacks its case.
  return "";
}

// Blanks the value column up to the end of the input field first, so that no character
// of a longer earlier entry stays beside a shorter value.
void DrawValue(Screen& screen, const StationSettings& s, SetupItem item) {
  const SetupItemField field = SetupItemLayout(item);
  // The width runs from the value column to the end of the field, wherever the field starts. The
  // CW speed field starts one column further right and is 3 wide, so 4 blanks are printed; the
  // location gets 5.
  screen.printAt(field.row, SetupValueCol, std::string(field.col + field.width - SetupValueCol, ' '));
  screen.printAt(field.row, SetupValueCol, ValueText(s, item));
}

void DrawColourChart(Screen& screen) {
  // Shows the eight background colours on rows 5 to 12, each number in white on black beside a
  // block of its colour.
  for (int n = 0; n <= 7; ++n) {
    screen.setColors(Colour::White, Colour::Black);
    screen.printAt(5 + n, ChartCol, SignedNumberText(n) + " ");
    screen.setColors(Colour::Black, n);
    // Only blanks are printed, so the block shows the background and the black foreground set
    // above is never seen.
    screen.print(std::string(5, ' '));
  }
}

void DrawSamples(Screen& screen, const StationSettings& s) {
  // The order must be that of items 10 to 12, whose prompts stand on rows 15 to 17, so that each
  // sample appears beside its own setting.
  const std::array<int, 3> backgrounds = {s.multBackground, s.scoreBackground, s.logBackground};
  for (int i = 0; i < 3; ++i) {
    screen.setColors(s.foreground, backgrounds[i]);
    screen.printAt(15 + i, SampleCol, "Sample");
  }
}

// "(CA)" at the location when the check gives "CA", otherwise blanks over it.
void DrawCaMark(Screen& screen, std::string_view location) {
  // The blanks are as wide as the mark, so an earlier "(CA)" disappears when the location changes.
  screen.printAt(6, 53, LookUpStationLocation(location).home == "CA" ? "(CA)" : "    ");
}

}  // namespace

void DrawSetupLayout(Screen& screen) {
  ShowKeyBar(screen, SetupKeyBar, 1);
  screen.setColors(Colour::White, Colour::Black);
  DrawBox(screen, 3, 8, 20, 65, 5, " Setup Information ");
  // The frame is drawn in white; the prompts that follow take the normal colours.
  NormalColors(screen);
  for (const Prompt& prompt : Prompts) screen.printAt(prompt.row, PromptCol, prompt.text);
}

void DrawSetupValues(Screen& screen, const StationSettings& s) {
  screen.setColors(Colour::White, Colour::Black);
  // The items are numbered from 1, as the prompts show them, so the loop number converts straight
  // to the item.
  for (int n = 1; n <= SetupItemCount; ++n) DrawValue(screen, s, static_cast<SetupItem>(n));
  DrawCaMark(screen, s.location);
  const std::string description = ClassDescription(s.entryClass);
  // A class without a description prints nothing here, so whatever stood at this place stays.
  if (!description.empty()) screen.printAt(7, 50, description);
  DrawColourChart(screen);
  DrawSamples(screen, s);
  // The chart and the samples leave other colours set, so white on black is put back for what is
  // printed next.
  screen.setColors(Colour::White, Colour::Black);
}

}  // namespace kvl
