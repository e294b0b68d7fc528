// An in-state operator gets the full dupe message at the call and nothing here changes for
// him; only an operator outside the host state works mobiles that move between counties.
#include "screens/qso_entry_location.h"

#include <algorithm>
#include <vector>

#include "rules/county_line.h"
#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_state.h"
#include "station/status_panel.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

std::vector<std::string> EnteredCodes(const QsoEntryContext& p) {
  std::vector<std::string> codes;
  for (const LocationCheck& location : CheckEnteredLocation(p.multipliers, p.entry.location).locations)
    codes.push_back(location.code);
  return codes;
}

std::vector<std::string> LoggedCodes(const StationLocations& logged) {
  std::vector<std::string> codes;
  for (const WorkedLocation& worked : logged.worked) codes.push_back(worked.location);
  return codes;
}

}  // namespace

// The reset also drops the location last warned about, so a warning given for one call can't let a
// repeat through for the next. When it returns early the logged list stays empty, and
// HoldLocationDupe then finds nothing to hold.
Task<> LookUpStationLocations(const QsoEntryContext& p, const LoggedStation& logged) {
  QsoEntryState& e = p.entry;
  e.mobile = MobileCheck{};
  if (p.multipliers.inState() || !e.dupe) {
    p.panel.noteMobile(std::nullopt);
    co_return;
  }
  e.mobile.logged = LocationsWorked(logged, e.call, e.mode, e.band);
  // A failed read is shown but does not stop the entry; the panel still gets whatever locations
  // were found.
  if (!e.mobile.logged.read) co_await p.log.showReadFailure(e.mobile.logged.read);
  p.panel.noteMobile(MobileNote{e.call, e.band, e.mode, LoggedCodes(e.mobile.logged), {}});
}

bool HoldLocationDupe(const QsoEntryContext& p) {
  QsoEntryState& e = p.entry;
  // The typed text itself is compared: entering it unchanged after a warning passes, while any
  // edit to it is checked afresh.
  if (p.multipliers.inState() || e.mobile.warnedLocation == e.location) return false;
  const std::optional<WorkedLocation> earlier = FirstWorked(e.mobile.logged, EnteredCodes(p));
  if (!earlier) return false;
  e.mobile.warnedLocation = e.location;
  ClearMessageLine(p.screen, p.settings);
  p.screen.bell();
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(MessageLineRow, 1, LocationDupeMessage(*earlier));
  UseEntryColors(p.screen, p.settings);
  return true;
}

// Builds on the locations LookUpStationLocations left in the entry state, so it must run before
// the next look-up resets them.
void NoteLoggedLocations(const QsoEntryContext& p, const std::string& call) {
  if (p.multipliers.inState()) return;
  const QsoEntryState& e = p.entry;
  MobileNote note{call, e.band, e.mode, LoggedCodes(e.mobile.logged), {}};
  // Taken before the loop adds to the list. With A logged and A and B entered, only B is named
  // new; with nothing logged, neither is.
  const bool workedBefore = !note.locations.empty();
  for (const std::string& code : EnteredCodes(p)) {
    if (std::ranges::find(note.locations, code) != note.locations.end()) continue;
    note.locations.push_back(code);
    if (workedBefore) note.newCounties.push_back(code);
  }
  p.panel.noteMobile(std::move(note));
}

}  // namespace kvl
