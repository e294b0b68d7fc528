// What the fault tests share: kvl started under tmux with its process id left behind, a
// station written to KVL.SYS, the log and its totals read back from the files, and the score
// box read off the pane and drawn from totals for comparison.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/qso.h"
#include "data/setup_file.h"
#include "e2e/tmux_session.h"
#include "rules/contest_totals.h"

namespace kvl::test {

const std::string MainKeyBar = "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit";

// KVL_BINARY when it names the built kvl.
std::optional<std::string> BuiltKvl();

// A station with no CW port, in or out of the host state by its location.
StationSettings Station(const std::string& call, const std::string& location);
void WriteStation(const std::filesystem::path& dir, const StationSettings& settings);

// The shell line that starts kvl in the pane's directory with a UTF-8 locale and leaves its
// process id in kvl.pid there (the script execs kvl, so the id is kvl's own).
std::string KvlLine(const std::string& binary, const std::filesystem::path& dir);
// The process id kvl left in `dir`, waiting for it to appear.
std::optional<pid_t> KvlPid(const std::filesystem::path& dir,
                            std::chrono::milliseconds timeout = TmuxSession::DefaultTimeout);
// True once no process has that id any more (a killed child of tmux is reaped at once).
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout = TmuxSession::DefaultTimeout);

bool RowShows(const TmuxSession& session, int row, const std::string& text,
              std::chrono::milliseconds timeout = TmuxSession::DefaultTimeout);
bool MainMenuShown(const TmuxSession& session);

// The columns of one pane line, counted as the screen counts them (a frame character is one
// column however many bytes UTF-8 gives it).
std::string PaneColumns(const std::string& line, int col, int length);

// The numbers of the score box, cell by cell as they stand on the pane.
std::vector<std::string> ScoreBoxCells(const TmuxSession& session);
// The same cells as the score box draws them from these totals.
std::vector<std::string> ScoreBoxCells(const ContestTotals& totals);

// Every QSO of the log, in sequence order; empty when the log does not open.
std::vector<kvl::Qso> ReadLog(const std::filesystem::path& file);
// The totals a rebuild from these QSOs gives, counted against the station's multipliers.
ContestTotals RebuildTotals(const std::vector<kvl::Qso>& qsos, const std::string& stationLocation);

}  // namespace kvl::test
