// The summary sheet line by line: the form on the left, the score table from column 50.
#include "contest_files/summary_sheet.h"

#include <array>
#include <string_view>

#include "contest_files/column_line.h"
#include "contest_files/entry_file.h"
#include "contest_files/qso_dates.h"
#include "platform/screen.h"
#include "rules/number_format.h"

namespace kvl {
namespace {

// Builds the summary sheet as a list of text lines and writes it as the SUM file. Four helpers
// append to one vector in page order, the form head, the band rows, the score and the foot, and a
// line's place on the page is simply its place in that vector. The figures come from the entry's
// totals; the points and the sum of CW and phone QSOs are worked out here. The writing step wraps
// the file write in progress texts and hands its status back.
constexpr int TableCol = 50;
constexpr int CwCol = 58, PhoneCol = 67, TotalCol = 75;

// The table lists the bands from 2 m at the top down to 160 m.
constexpr std::array<std::string_view, 9> BandLabels = {"",     " 160", "  80", "  40", "  20",
                                                        "  15", "  10", "   6", "   2"};

// The left-hand texts of lines 17 to 31, beside the band rows of bands 8 down to 2.
constexpr std::array<std::string_view, 7> BesideBandRows = {
    "  _____ Mobile",
    "  _____ Novice/Technician",
    "        Operator(s): ______________________",
    "                     ______________________",
    "        Power Level: ______________________",
    "        CA Club Competition (5 logs min.)",
    "        ___________________________________",
};

std::string N4(double value) { return FormatNumber(value, 4); }
std::string N6(double value) { return FormatNumber(value, 6); }

// `band` indexes the labels and the totals unchecked, from 1 for 160 m to 8 for 2 m; the empty
// label at 0 lets the band number serve as the index. In BandModeCount the second index is 1 for
// CW and 2 for phone.
std::string BandRow(std::string_view left, const ContestTotals& totals, int band) {
  return ColumnLine()
      .at(1, left)
      .at(TableCol, BandLabels[static_cast<std::size_t>(band)])
      .at(CwCol, N4(totals.BandModeCount[band][1]))
      .at(PhoneCol, N4(totals.BandModeCount[band][2]))
      .at(TotalCol, N4(totals.BandTotal[band]))
      .str();
}

// "  Entry class:  " and the class in words, or a blank to fill in for a class it does not know.
std::string EntryClassLine(std::string_view entryClass) {
  // The class is compared exactly, so a lower-case "so" or one with a trailing blank keeps the
  // line to fill in.
  std::string_view words = "____________________";
  if (entryClass == "SO") words = "Single Operator";
  if (entryClass == "MS") words = "Multi-Single";
  if (entryClass == "MM") words = "Multi-Multi";
  return "  Entry class:  " + std::string(words) + " ";
}

void AddFormHead(std::vector<std::string>& lines, const StationSettings& settings) {
  lines.push_back(ColumnLine().at(30, "MAROVEL").str());
  // By the sheet's pivot a start date ending in 92 prints 1992, and one ending in 05 prints 2005.
  lines.push_back(ColumnLine().at(39, ContestYear(settings.startDate, SheetYearPivot)).str());
  lines.insert(lines.end(), {" ", " "});
  lines.push_back(ColumnLine()
                      .at(1, "  Callsign:  ")
                      .then(settings.stationCall)
                      .at(45, "Name _______________________________")
                      .str());
  lines.push_back(" ");
  lines.push_back(ColumnLine()
                      .at(1, "  State/County:  ")
                      .then(settings.location)
                      .at(42, "Address _______________________________")
                      .str());
  lines.push_back(" ");
  lines.push_back(
      ColumnLine().at(1, "  Tel # ____________________").at(TableCol, "_______________________________").str());
  lines.push_back(" ");
  lines.push_back(ColumnLine().at(1, "  Age __________").at(TableCol, "_______________________________").str());
  lines.push_back(" ");
  lines.push_back(EntryClassLine(settings.entryClass));
  lines.push_back(" ");
  lines.push_back(ColumnLine().at(1, "  Check all that apply:").at(TableCol, "-------------SCORE------------").str());
  lines.push_back(" ");
  lines.push_back(
      ColumnLine().at(1, "  _____ California County Expedition").at(TableCol, "BAND      CW    PHONE     TOT").str());
}

// The seven form texts go with bands 8 down to 2, which leaves `band` at 1 after the loop; the 160
// m row has no text beside it and is added by itself. An eighth text would make the loop print 160
// m too, and the row would appear twice.
void AddBandRows(std::vector<std::string>& lines, const ContestTotals& totals) {
  int band = 8;
  for (std::string_view left : BesideBandRows) {
    lines.push_back(" ");
    lines.push_back(BandRow(left, totals, band--));
  }
  lines.push_back(" ");
  lines.push_back(BandRow("", totals, 1));
}

void AddScore(std::vector<std::string>& lines, const ContestTotals& totals) {
  // Three points for a CW QSO and two for a phone QSO: 100 CW and 50 phone give 300 + 100 = 400.
  // These figures feed the Points line alone, not the final score.
  const double cwPoints = totals.CwQsos * 3.0;
  const double phonePoints = totals.PhoneQsos * 2.0;
  lines.push_back("  _____ 9 X 12 SASE or $1.00");
  lines.push_back(ColumnLine()
                      .at(1, "        enclosed for results")
                      .at(CwCol, "----")
                      .at(PhoneCol, "----")
                      .at(TotalCol, "----")
                      .str());
  // The total adds the two figures on this line instead of taking QsoCount, so the row adds up as
  // printed.
  lines.push_back(ColumnLine()
                      .at(TableCol, "QSOs")
                      .at(CwCol, N4(totals.CwQsos))
                      .at(PhoneCol, N4(totals.PhoneQsos))
                      .at(TotalCol, N4(totals.CwQsos + totals.PhoneQsos))
                      .str());
  lines.push_back(" ");
  // Points are formatted with 6 where the counts take 4, and start two columns earlier: 56 + 6 and
  // 58 + 4 both come to 62, which keeps the figures in line at the right.
  lines.push_back(ColumnLine()
                      .at(TableCol, "Points")
                      .at(56, N6(cwPoints))
                      .at(65, N6(phonePoints))
                      .at(73, N6(cwPoints + phonePoints))
                      .str());
  lines.push_back(" ");
  lines.push_back(ColumnLine().at(TableCol, "Multipliers").at(PhoneCol, N4(totals.MultCount)).str());
  lines.push_back(" ");
  // The score as the totals keep it, not worked out again from the lines above.
  lines.push_back(ColumnLine().at(TableCol, "Final Score").at(61, FormatGrouped(totals.Score)).then("  Points").str());
}

void AddFormFoot(std::vector<std::string>& lines) {
  lines.push_back(" ");
  lines.push_back("Comments:");
  lines.insert(lines.end(), {" ", " "});
  // Seven ruled lines for comments, with a blank line after each to leave room for writing, 14
  // lines in all.
  for (int i = 0; i < 7; ++i) {
    lines.push_back(std::string(80, '_'));
    lines.push_back(" ");
  }
  lines.insert(lines.end(), {" ", " ", " "});
  lines.push_back(
      ColumnLine().at(1, "_____________________________________").at(TableCol, "___________________").str());
  lines.push_back(ColumnLine().at(1, "  Signature").at(TableCol, "Date").str());
}

}  // namespace

// The blocks add 17, 16, 9 and 23 lines, which makes the 65 the header promises. The order of the
// calls is the order on the page, and a line added to one block pushes everything below it down,
// the signature last.
std::vector<std::string> SummarySheetLines(const StationSettings& settings, const ContestTotals& totals) {
  std::vector<std::string> lines;
  AddFormHead(lines, settings);
  AddBandRows(lines, totals);
  AddScore(lines, totals);
  AddFormFoot(lines);
  return lines;
}

Status WriteSummarySheet(const EntryContext& entry, EntryFiles& files) {
  entry.screen.setColors(Colour::White, Colour::Black);
  entry.screen.printAt(15, 20, "Printing summary page...");
  Status written = WriteEntryFile(entry.data, files, "SUM", SummarySheetLines(entry.settings, entry.totals));
  // The first text is 24 characters long from column 20, so this one follows directly at column
  // 44. After a failed write it is not shown, and the caller learns the reason from the status.
  if (written) entry.screen.printAt(15, 44, "Done.    ");
  return written;
}

}  // namespace kvl
