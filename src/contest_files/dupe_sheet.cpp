// The dupe sheet: one pass over Dupidx per band and mode, the group's calls gathered,
// marked and printed down the columns of its pages.
#include "contest_files/dupe_sheet.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "contest_files/column_line.h"
#include "contest_files/entry_file.h"
#include "contest_files/qso_dates.h"
#include "data/log_store.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "platform/screen.h"
#include "rules/contest_totals.h"
#include "rules/dupe_rule.h"
#include "rules/vocabulary.h"
#include "station/log_walk.h"
#include "station/open_log.h"

namespace kvl {
namespace {

constexpr std::size_t CallsPerPage = 250;
constexpr std::size_t RowsPerPage = 50;
constexpr std::size_t ColumnsPerRow = 5;
constexpr std::size_t FieldWidth = 14;
constexpr std::string_view RepeatMark = "**";
constexpr int ProgressRow = 16;

const std::array<std::string_view, 2> ModeCodes = {"CW", "PH"};

std::string PageCount(std::size_t n) { return SignedNumberText(static_cast<long>(n)) + " "; }

std::string CallField(const std::vector<std::string>& calls, std::size_t entry) {
  return FixedWidth(entry < calls.size() ? std::string_view(calls[entry]) : std::string_view(), FieldWidth);
}

// Row r of page p: the page's entries r, r + 50, ... r + 200, down the columns.
std::string ListRow(const std::vector<std::string>& calls, std::size_t page, std::size_t row) {
  std::string line;
  for (std::size_t column = 0; column < ColumnsPerRow; ++column) {
    if (column > 0) line += "  ";
    line += CallField(calls, page * CallsPerPage + column * RowsPerPage + row);
  }
  return line;
}

void AddPageHead(std::vector<std::string>& lines, const std::string& stationCall, const std::string& year,
                 const DupeGroup& group, std::size_t page, std::size_t pages) {
  lines.push_back(ColumnLine().at(30, "MAROVEL").str());
  lines.push_back(ColumnLine().at(39, year).str());
  lines.push_back(" ");
  lines.push_back(ColumnLine().at(36, "DUPE SHEET").str());
  lines.push_back(" ");
  lines.push_back(ColumnLine()
                      .at(1, "Callsign:  ")
                      .then(stationCall)
                      .then("       Band: ")
                      .then(BandTable[static_cast<std::size_t>(group.band - 1)])
                      .then("   Mode: ")
                      .then(ModeTable[static_cast<std::size_t>(group.mode - 1)])
                      .at(65, "Page ")
                      .then(PageCount(page))
                      .then(" of ")
                      .then(PageCount(pages))
                      .str());
  lines.insert(lines.end(), {" ", " "});
}

// The calls of one band and mode in Dupidx order, as many as the log holds for it; a read
// that failed fails the sheet, which would otherwise miss calls.
Status ReadGroupCalls(const EntryContext& entry, SignalCheckedWalk& walk, int mode, int band,
                      std::vector<std::string>& calls) {
  const std::string_view modeCode = ModeCodes[static_cast<std::size_t>(mode - 1)];
  const std::string_view bandCode = BandTable[static_cast<std::size_t>(band - 1)];
  calls.reserve(static_cast<std::size_t>(std::max<int>(entry.totals.BandModeCount[band][mode], 0)) + CallsPerPage);
  LogStore::QsoCursor group = entry.log.walk(LogOrder::ModeBandCall, {std::string(modeCode), std::string(bandCode)});
  for (; !group.atEnd(); entry.log.next(group)) {
    walk.recordRead();
    const Qso& qso = group.qso();
    if (BandIndex(qso.band) != band || ModeIndex(qso.mode) != mode) return Status::Ok();
    calls.push_back(qso.call);
  }
  if (const Status& read = group.read(); !read) return LogReadFailure(entry.data, read);
  return Status::Ok();
}

void ShowGroup(Screen& s, int mode, int band) {
  s.printAt(ProgressRow, 43,
            std::string(BandTable[static_cast<std::size_t>(band - 1)]) + " Meter " +
                std::string(ModeTable[static_cast<std::size_t>(mode - 1)]));
}

}  // namespace

std::vector<std::string> MarkRepeats(std::vector<std::string> calls) {
  // The mark stops a base call (its "*" is below "/"), so a marked call compares like the
  // call it came from and a whole run of one station is marked after its first call.
  for (std::size_t i = 1; i < calls.size(); ++i) {
    if (BaseCall(calls[i - 1]) == BaseCall(calls[i])) calls[i] += RepeatMark;
  }
  return calls;
}

std::vector<std::string> DupeGroupLines(const std::string& stationCall, const std::string& year,
                                        const DupeGroup& group) {
  std::vector<std::string> lines;
  // The pages follow the calls the log holds, so none is lost when the group's tally
  // disagrees with the log.
  const std::size_t pages = (group.calls.size() + CallsPerPage - 1) / CallsPerPage;
  for (std::size_t page = 0; page < pages; ++page) {
    AddPageHead(lines, stationCall, year, group, page + 1, pages);
    for (std::size_t row = 0; row < RowsPerPage; ++row) lines.push_back(ListRow(group.calls, page, row));
    lines.push_back("\f");
  }
  return lines;
}

Status WriteDupeSheet(const EntryContext& entry, EntryFiles& files) {
  entry.screen.printAt(ProgressRow, 20, "Printing dupe sheet...");
  EntryFile file(entry.data, files.name("DUP"));
  if (Status created = file.create(); !created) return created;
  const std::string year = ContestYear(entry.settings.startDate, SheetYearPivot);
  SignalCheckedWalk walk(entry.keyboard);
  for (int mode = 1; mode <= 2; ++mode) {
    for (int band = 1; band <= 8; ++band) {
      ShowGroup(entry.screen, mode, band);
      std::vector<std::string> calls;
      if (Status read = ReadGroupCalls(entry, walk, mode, band, calls); !read) return read;
      const DupeGroup group{mode, band, MarkRepeats(std::move(calls))};
      file.writeLines(DupeGroupLines(entry.settings.stationCall, year, group));
    }
  }
  Status finished = file.finish(files);
  if (finished) entry.screen.printAt(ProgressRow, 42, "Done.           ");
  return finished;
}

}  // namespace kvl
