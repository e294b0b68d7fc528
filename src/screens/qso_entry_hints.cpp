// The hints answer the operator's own keys, so they draw at once; none of them waits for a key.
#include "screens/qso_entry_hints.h"

#include <array>
#include <utility>

#include "data/check_file_loader.h"
#include "data/station_call.h"
#include "data/text.h"
#include "rules/vocabulary.h"
#include "station/log_session.h"
#include "station/status_panel.h"

namespace kvl {

namespace {

// What the lists are searched for: the station's own call of a text with a "/" in it (N6ABC of
// N6ABC/M or W6/N6ABC), as the lists hold calls without what a station adds around them.
std::string SearchedCall(std::string_view typed) {
  if (typed.find('/') == std::string_view::npos) return ToUpper(typed);
  const std::string own = ToUpper(StationCall(typed));
  return own.empty() ? ToUpper(typed) : own;
}

}  // namespace

void ShowPartialCalls(const LogSession& session, CheckFileLoader& checkFiles, StatusPanel& panel,
                      std::string_view typed) {
  PartialCallsShown shown;
  shown.typed = SearchedCall(typed);
  shown.logCallsUnread = session.callsUnread;
  const CallList none;
  const CheckLists* files = checkFiles.lists();
  const std::array<const CallList*, 3> lists = {&session.calls, files ? &files->scp : &none,
                                                files ? &files->history.calls : &none};
  static_assert(LoggedCallsList == 0, "the log's calls are searched first");
  shown.calls = FindPartialCalls(shown.typed, lists);
  panel.showPartialCalls(std::move(shown));
}

std::optional<std::string> HistoryLocation(CheckFileLoader& checkFiles, const MultiplierChoice& multipliers,
                                           std::string_view call) {
  const CheckLists* files = checkFiles.lists();
  if (files == nullptr) return std::nullopt;
  const auto found = files->history.locations.find(ToUpper(call));
  if (found == files->history.locations.end()) return std::nullopt;
  const LocationCheck check = NormaliseLocation(multipliers, found->second, true);
  if (!check.valid) return std::nullopt;
  return check.code;
}

}  // namespace kvl
