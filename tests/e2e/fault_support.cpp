// Helpers of the fault tests: starting and watching kvl, and the log's truth read from disk.
#include "e2e/fault_support.h"

#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/log_store.h"
#include "data/text.h"
#include "rules/vocabulary.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Pause between two looks in KvlPid and WaitForExit. Both look first and check the deadline
// afterwards, so even a zero timeout gets one look.
constexpr auto PollInterval = std::chrono::milliseconds(20);

// "####" as the score box prints a count: a dash for none.
std::string CountCell(int value) {
  if (value == 0) return "   -";
  std::string digits = std::to_string(value);
  return digits.size() > 4 ? "%" + digits : std::string(4 - digits.size(), ' ') + digits;
}

// "##,###,###": a dash for no score.
std::string ScoreCell(double value) {
  // Rounding comes before the test for zero, so a score of 0.4 is drawn as the dash too.
  const long rounded = std::lround(value);
  if (rounded == 0) return "         -";
  std::string digits = std::to_string(rounded), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 (six left) and one before the 5 (three left), giving "1,234,567" and then one
    // blank in front. Without i > 0, 123456 would begin with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped.size() > 10 ? "%" + grouped : std::string(10 - grouped.size(), ' ') + grouped;
}

// Row, column and width of every number of the score box, in one fixed order.
struct CellPlace {
  int row, col, width;
};

// The order must match the pushes in ScoreBoxCells(const ContestTotals&), since the two lists are
// meant to be compared: three cells for each of rows 4 to 11 and 13, then the single cells of rows
// 15 and 17, 29 in all.
std::vector<CellPlace> ScoreBoxPlaces() {
  std::vector<CellPlace> places;
  for (int row : {4, 5, 6, 7, 8, 9, 10, 11, 13}) {
    for (int col : {65, 70, 76}) places.push_back({row, col, 4});
  }
  places.push_back({15, 76, 4});
  places.push_back({17, 70, 10});
  return places;
}

}  // namespace

std::optional<std::string> BuiltKvl() {
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) return std::nullopt;
  return std::string(binary);
}

StationSettings Station(const std::string& call, const std::string& location) {
  StationSettings s;
  s.stationCall = call;
  s.location = location;
  s.entryClass = "SO";
  s.startDate = "10/03/26";
  s.startTime = "1600";
  s.foreground = 15;
  return s;
}

void WriteStation(const std::filesystem::path& dir, const StationSettings& settings) {
  SetupFile file;
  if (!file.open(dir / "KVL.SYS") || !file.writeRecord(BuildSetupRecord(settings))) {
    throw std::runtime_error("cannot write KVL.SYS in " + dir.string());
  }
}

std::string KvlLine(const std::string& binary, const std::filesystem::path& dir) {
  // A process id left by an earlier start in this directory would otherwise be returned by KvlPid
  // at once.
  std::filesystem::remove(dir / "kvl.pid");
  // The id is written before the exec, so finding kvl.pid does not mean that kvl has drawn its
  // screen yet. Both names are relative, so the pane's shell must be in `dir`.
  WriteFileBytes(dir / "run-kvl.sh", "echo $$ > kvl.pid\nexec env LC_ALL=C.UTF-8 " + ShellQuoted(binary) + "\n");
  return "sh run-kvl.sh";
}

std::optional<pid_t> KvlPid(const std::filesystem::path& dir, std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream file(dir / "kvl.pid");
    pid_t pid = 0;
    // The shell creates the file before echo fills it, so an empty file counts as not there yet
    // and is opened afresh on the next round.
    if (file >> pid && pid > 0) return pid;
    if (std::chrono::steady_clock::now() >= giveUp) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
}

bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  // Signal 0 only asks whether the process exists. Any error but ESRCH, such as a lack of
  // permission, still counts as running.
  while (::kill(pid, 0) == 0 || errno != ESRCH) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(PollInterval);
  }
  return true;
}

bool RowShows(const TmuxSession& session, int row, const std::string& text, std::chrono::milliseconds timeout) {
  return session.waitUntil([&](const std::string&) { return session.row(row).find(text) != std::string::npos; },
                           timeout);
}

bool MainMenuShown(const TmuxSession& session) {
  return session.waitUntil([&](const std::string&) { return session.row(25) == MainKeyBar; });
}

// `col` counts from 1. The lead byte tells how many bytes a character has, so a three-byte frame
// character moves `column` on by one; from "abc", column 2 and length 4 give "bc  ".
std::string PaneColumns(const std::string& line, int col, int length) {
  std::string out;
  int column = 1;
  for (std::size_t i = 0; i < line.size() && column < col + length;) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (column >= col) out += line.substr(i, size);
    i += size;
    ++column;
  }
  // tmux drops the blanks at the end of a line.
  for (; column < col + length; ++column) out += ' ';
  return out;
}

std::vector<std::string> ScoreBoxCells(const TmuxSession& session) {
  std::vector<std::string> rows;
  // One capture serves all cells, so they belong to the same moment.
  std::istringstream lines(session.capture());
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  std::vector<std::string> cells;
  for (const CellPlace& place : ScoreBoxPlaces()) {
    const std::string line =
        place.row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(place.row - 1)] : "";
    cells.push_back(PaneColumns(line, place.col, place.width));
  }
  return cells;
}

std::vector<std::string> ScoreBoxCells(const ContestTotals& t) {
  std::vector<std::string> cells;
  for (int band = 1; band <= 8; ++band) {
    // Mode index 2 is phone and stands left of CW, index 1, as in the totals row below.
    cells.push_back(CountCell(t.BandModeCount[band][2]));
    cells.push_back(CountCell(t.BandModeCount[band][1]));
    cells.push_back(CountCell(t.BandTotal[band]));
  }
  cells.push_back(CountCell(static_cast<int>(t.PhoneQsos)));
  cells.push_back(CountCell(static_cast<int>(t.CwQsos)));
  cells.push_back(CountCell(t.TotalQsos));
  cells.push_back(CountCell(t.MultCount));
  cells.push_back(ScoreCell(t.Score));
  return cells;
}

std::vector<kvl::Qso> ReadLog(const std::filesystem::path& file) {
  std::vector<kvl::Qso> qsos;
  LogStore log;
  if (!log.open(file)) return qsos;
  kvl::Qso record;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    record = at.qso();
    qsos.push_back(record);
  }
  return qsos;
}

ContestTotals RebuildTotals(const std::vector<kvl::Qso>& qsos, const std::string& stationLocation) {
  const MultiplierChoice choice = DetermineHomeLocation(stationLocation);
  ContestTotals totals;
  for (const kvl::Qso& qso : qsos) {
    ++totals.QsoCount;
    // CountQso takes the mode before the band, the reverse of the indexes of BandModeCount.
    totals.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, choice);
  }
  totals.ComputeScore();
  return totals;
}

}  // namespace kvl::test
