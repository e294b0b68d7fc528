// keyer is "dtr" or "radio", in any case; a section without it keys as the setup always did.
#include "data/cw_settings.h"

#include "data/text.h"

namespace kvl {

CwKeyerSection JudgeCwSection(const std::vector<IniEntry>& entries) {
  CwKeyerSection judged;
  if (entries.empty()) return judged;
  CwSettings settings;
  for (const IniEntry& entry : entries) {
    if (entry.key != "keyer") continue;
    const std::string value = ToUpper(entry.value);
    if (value == "DTR") {
      settings.keyer = CwKeyerKind::Dtr;
    } else if (value == "RADIO") {
      settings.keyer = CwKeyerKind::Radio;
    } else {
      const std::string given = entry.value.empty() ? std::string("no keyer given") : entry.value + " is no keyer";
      judged.problems.push_back({entry, given + " (dtr or radio)"});
    }
  }
  if (judged.problems.empty()) judged.settings = settings;
  return judged;
}

}  // namespace kvl
