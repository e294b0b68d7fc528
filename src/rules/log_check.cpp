// The log check. Stations are compared by the call they name (`StationCall`), as the dupe
// rule compares them. A log of 9,999 QSOs against a MASTER.SCP of 50,000 calls is checked
// without comparing every call with every other: the calls worked once are indexed by what
// is left of them with one character dropped, and every known call looks itself up there.
#include "rules/log_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "data/station_call.h"
#include "rules/civil_date.h"
#include "rules/vocabulary.h"

namespace kvl {
namespace {

// The QSOs of each station, by index into the log, stations in the order first logged.
struct Stations {
  std::vector<std::string> calls;
  std::vector<std::vector<std::size_t>> qsos;
};

Stations GroupByStation(std::span<const Qso> qsos) {
  Stations stations;
  std::unordered_map<std::string, std::size_t> number;
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    std::string call = StationCall(qsos[i].call);
    if (call.empty()) continue;
    const auto [at, added] = number.try_emplace(call, stations.calls.size());
    if (added) {
      stations.calls.push_back(std::move(call));
      stations.qsos.emplace_back();
    }
    stations.qsos[at->second].push_back(i);
  }
  return stations;
}

bool InCheckFiles(std::span<const CallList* const> checkFiles, std::string_view call) {
  return std::any_of(checkFiles.begin(), checkFiles.end(),
                     [call](const CallList* list) { return list != nullptr && list->contains(call); });
}

// The call itself and every text one character shorter: two calls one edit apart share one.
template <typename Visit>
void ForEachDeletion(std::string_view call, std::string& buffer, Visit visit) {
  buffer.assign(call);
  visit(buffer);
  for (std::size_t i = 0; i < call.size(); ++i) {
    buffer.assign(call.substr(0, i));
    buffer.append(call.substr(i + 1));
    visit(buffer);
  }
}

// For each call of `suspects`, the first of the known calls one edit from it; empty for none.
class NearCallFinder {
 public:
  explicit NearCallFinder(const std::vector<std::string>& suspects) : suspects_(suspects), near_(suspects.size()) {
    std::string buffer;
    for (std::size_t s = 0; s < suspects.size(); ++s) {
      ForEachDeletion(suspects[s], buffer, [&](const std::string& text) {
        std::vector<std::size_t>& at = index_[text];
        if (at.empty() || at.back() != s) at.push_back(s);
      });
    }
  }

  void offer(std::string_view known) {
    ForEachDeletion(known, buffer_, [&](const std::string& text) {
      const auto found = index_.find(text);
      if (found == index_.end()) return;
      for (std::size_t s : found->second) {
        if (near_[s].empty() && suspects_[s] != known && OneEditApart(suspects_[s], known)) near_[s] = known;
      }
    });
  }

  const std::string& nearCall(std::size_t suspect) const { return near_[suspect]; }

 private:
  const std::vector<std::string>& suspects_;
  std::vector<std::string> near_;
  std::unordered_map<std::string, std::vector<std::size_t>> index_;
  std::string buffer_;
};

// The calls worked once and in no check file: likely busted when one edit from a known call,
// unique otherwise.
void FindLoneCalls(std::span<const Qso> qsos, const Stations& stations, std::span<const CallList* const> checkFiles,
                   std::vector<LogFinding>& findings) {
  std::vector<std::string> lone;
  std::vector<std::size_t> loneQso;
  for (std::size_t s = 0; s < stations.calls.size(); ++s) {
    const Qso& qso = qsos[stations.qsos[s].front()];
    if (stations.qsos[s].size() != 1 || InCheckFiles(checkFiles, stations.calls[s]) ||
        InCheckFiles(checkFiles, qso.call)) {
      continue;
    }
    lone.push_back(stations.calls[s]);
    loneQso.push_back(stations.qsos[s].front());
  }
  if (lone.empty()) return;
  NearCallFinder finder(lone);
  for (const std::string& call : stations.calls) finder.offer(call);
  for (const CallList* list : checkFiles) {
    if (list == nullptr) continue;
    for (const std::string& call : list->calls()) finder.offer(call);
  }
  for (std::size_t s = 0; s < lone.size(); ++s) {
    const Qso& qso = qsos[loneQso[s]];
    const std::string& near = finder.nearCall(s);
    if (near.empty()) {
      findings.push_back({qso.seq, FindingKind::Unique, qso.call + " worked once, in no check file"});
    } else {
      findings.push_back({qso.seq, FindingKind::LikelyBusted, qso.call + " is one edit from " + near});
    }
  }
}

bool IsHostStateCounty(std::string_view location) {
  return std::find(CountyList.begin(), CountyList.end(), location) != CountyList.end();
}

// A station that gave two counties of the host state is a mobile, free to give any number.
bool IsMobile(std::span<const Qso> qsos, const std::vector<std::size_t>& logged) {
  std::string_view county;
  for (std::size_t i : logged) {
    const std::string& location = qsos[i].location;
    if (!IsHostStateCounty(location)) continue;
    if (county.empty()) {
      county = location;
    } else if (location != county) {
      return true;
    }
  }
  return false;
}

void FindSecondLocations(std::span<const Qso> qsos, const Stations& stations, std::vector<LogFinding>& findings) {
  for (const std::vector<std::size_t>& logged : stations.qsos) {
    if (logged.size() < 2 || IsMobile(qsos, logged)) continue;
    const Qso* first = nullptr;
    for (std::size_t i : logged) {
      const Qso& qso = qsos[i];
      if (qso.location.empty()) continue;
      if (first == nullptr) {
        first = &qso;
      } else if (qso.location != first->location) {
        findings.push_back(
            {qso.seq, FindingKind::TwoLocations,
             qso.call + " gave " + qso.location + ", " + first->location + " at Seq " + std::to_string(first->seq)});
      }
    }
  }
}

// QSOs on one band and mode with one location, sent from one place: a new location is a new
// QSO for the rules (a fixed station's second one is a finding of its own), and so is each
// county this station sent from a county line.
void FindDoubleEntries(std::span<const Qso> qsos, const Stations& stations, std::vector<LogFinding>& findings) {
  for (const std::vector<std::size_t>& logged : stations.qsos) {
    if (logged.size() < 2) continue;
    std::map<std::tuple<Band, Mode, std::string, std::string>, std::vector<std::pair<long, std::size_t>>> alike;
    for (std::size_t i : logged) {
      const std::optional<long> minute = QsoMinute(qsos[i]);
      if (minute) alike[{qsos[i].band, qsos[i].mode, qsos[i].location, qsos[i].sentLocation}].emplace_back(*minute, i);
    }
    for (auto& [key, timed] : alike) {
      std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t n = 1; n < timed.size(); ++n) {
        const long apart = timed[n].first - timed[n - 1].first;
        if (apart > DoubleEntryMinutes) continue;
        const Qso& earlier = qsos[timed[n - 1].second];
        const Qso& later = qsos[timed[n].second];
        findings.push_back(
            {later.seq, FindingKind::DoubleEntry,
             later.call + " again " + std::to_string(apart) + " min after Seq " + std::to_string(earlier.seq)});
      }
    }
  }
}

std::string TimeText(const Qso& qso) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d on %04d-%02d-%02d", *qso.time, qso.date->year, qso.date->month, qso.date->day);
  return text;
}

void FindOutsidePeriod(std::span<const Qso> qsos, const ContestPeriod& period, std::vector<LogFinding>& findings) {
  const long start = DaysFromCivil(period.startDay) * 1440 + period.startMinute;
  const long end = start + static_cast<long>(period.hours) * 60;
  for (const Qso& qso : qsos) {
    const std::optional<long> minute = QsoMinute(qso);
    if (!minute || (*minute >= start && *minute < end)) continue;
    const char* side = *minute < start ? ", before the start" : ", after the end";
    findings.push_back({qso.seq, FindingKind::OutsidePeriod, qso.call + " at " + TimeText(qso) + side});
  }
}

}  // namespace

std::optional<long> QsoMinute(const Qso& qso) {
  if (!qso.time || !qso.date) return std::nullopt;
  const int hours = *qso.time / 100;
  const int minutes = *qso.time % 100;
  if (*qso.time < 0 || hours > 23 || minutes > 59) return std::nullopt;
  return DaysFromCivil(*qso.date) * 1440 + hours * 60 + minutes;
}

bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (i == b.size()) return a.size() != b.size();
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

std::vector<LogFinding> CheckLog(std::span<const Qso> qsos, std::span<const CallList* const> checkFiles,
                                 const std::optional<ContestPeriod>& period) {
  const Stations stations = GroupByStation(qsos);
  std::vector<LogFinding> findings;
  FindLoneCalls(qsos, stations, checkFiles, findings);
  FindSecondLocations(qsos, stations, findings);
  FindDoubleEntries(qsos, stations, findings);
  if (period) FindOutsidePeriod(qsos, *period, findings);
  std::stable_sort(findings.begin(), findings.end(), [](const LogFinding& a, const LogFinding& b) {
    return std::tie(a.seq, a.kind) < std::tie(b.seq, b.kind);
  });
  return findings;
}

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::LikelyBusted:
      return "Busted?";
    case FindingKind::Unique:
      return "Unique";
    case FindingKind::TwoLocations:
      return "2 locations";
    case FindingKind::DoubleEntry:
      return "Double entry";
    case FindingKind::OutsidePeriod:
      return "Outside time";
  }
  return "";
}

}  // namespace kvl
