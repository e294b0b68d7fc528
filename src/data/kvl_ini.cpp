// Each known section takes its keys from the INI reader and judges their values.
#include "data/kvl_ini.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "data/ini_file.h"
#include "data/voice_settings.h"

namespace kvl {
namespace {

// Turns the parsed lines of the INI file into settings, one optional per feature, and a list of
// problems for the operator. The tables of sections and keys decide what counts as known.
// KvlIniReader first turns unreadable lines and unknown or repeated names into problems, then lets
// one method per section judge its values and fill its part of the result. Checks for faults look
// at the parsed file, not at the problems gathered so far, so the section methods do not depend on
// each other's order. A last sort puts the problems in the order of the file.
constexpr std::string_view BackupSection = "backup";
constexpr std::string_view CabrilloSection = "cabrillo";
constexpr std::string_view RigSectionName = "rig";
constexpr std::string_view CheckSection = "check";
constexpr std::string_view SharedLogSection = "shared-log";
constexpr std::string_view WebSectionName = "web";
constexpr std::string_view ClusterSectionName = "cluster";
constexpr std::string_view CwSectionName = "cw";
constexpr std::string_view OperatingSectionName = "operating";
constexpr std::string_view VoiceSectionName = "voice";
constexpr std::string_view GpsSectionName = "gps";

// Names in these tables must be lower case: the INI reader lowers sections and keys before they
// are compared here, and the comparison is exact.
constexpr std::array<std::string_view, 1> BackupKeys = {"path"};
constexpr std::array<std::string_view, 9> CabrilloKeys = {
    "category-power", "category-station", "operators", "name", "address", "email", "club", "soapbox", "contest-hours"};
constexpr std::array<std::string_view, 3> RigKeys = {"model", "device", "speed"};
constexpr std::array<std::string_view, 2> CheckKeys = {"scp", "history"};
constexpr std::array<std::string_view, 2> SharedLogKeys = {"url", "position"};
constexpr std::array<std::string_view, 2> WebKeys = {"listen", "token"};
constexpr std::array<std::string_view, 6> ClusterKeys = {"host",     "port",     "login",
                                                         "password", "commands", "keep-minutes"};
constexpr std::array<std::string_view, 1> CwKeys = {"keyer"};
constexpr std::array<std::string_view, 3> OperatingKeys = {"enter-sends", "cq-repeat", "confirm-exit"};
constexpr std::array<std::string_view, 17> VoiceKeys = {
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "tu", "b4", "device", "capture", "ptt"};
constexpr std::array<std::string_view, 2> GpsKeys = {"server", "follow"};
// Sized by its list, so that a new section is one line.
constexpr auto KnownSections = std::to_array<KvlIniSection>({
    {BackupSection, BackupKeys},
    {CheckSection, CheckKeys},
    {CabrilloSection, CabrilloKeys},
    {RigSectionName, RigKeys},
    {SharedLogSection, SharedLogKeys},
    {WebSectionName, WebKeys},
    {ClusterSectionName, ClusterKeys},
    {CwSectionName, CwKeys},
    {OperatingSectionName, OperatingKeys},
    {VoiceSectionName, VoiceKeys},
    {GpsSectionName, GpsKeys},
});

// The pointer leads into the constant table, so it stays valid for the whole run; nullptr means an
// unknown section.
const KvlIniSection* FindSection(std::string_view name) {
  const auto found = std::find_if(KnownSections.begin(), KnownSections.end(),
                                  [&](const KvlIniSection& section) { return section.name == name; });
  return found == KnownSections.end() ? nullptr : &*found;
}

// A key counts only within its own section: "device" is known in [rig] and [voice] but not in
// [gps]. In an unknown section no key is known.
bool IsKnownKey(const IniEntry& entry) {
  const KvlIniSection* section = FindSection(entry.section);
  return section != nullptr && std::find(section->keys.begin(), section->keys.end(), entry.key) != section->keys.end();
}

std::string_view LineFaultText(IniLineFault fault) {
  switch (fault) {
    case IniLineFault::NotAnIniLine:
      return "not a [section] or a key = value line";
    case IniLineFault::TooLong:
      return "line too long";
    case IniLineFault::NulByte:
      return "holds a NUL byte";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new fault lacks its text.
  return "cannot be read";
}

// Gathers one KvlIni from one parsed file. It is meant for a single read(), since the problems
// pile up in result_ and a second call would list them again.
class KvlIniReader {
 public:
  KvlIniReader(const std::filesystem::path& file, const IniFile& ini)
      : fileName_(file.filename().string()), baseDir_(file.parent_path()), ini_(ini) {}

  KvlIni read() {
    if (!ini_.status) {
      result_.problems.push_back({fileName_, 0, "", "cannot be read"});
      return result_;
    }
    for (const IniFaultyLine& faulty : ini_.faultyLines) {
      result_.problems.push_back({fileName_, faulty.line, "", std::string(LineFaultText(faulty.fault))});
    }
    nameUnknownNames();
    readBackup();
    readCabrillo();
    readRig();
    readCheck();
    readSharedLog();
    readWeb();
    readCluster();
    readCw();
    readOperating();
    readVoice();
    readGps();
    std::stable_sort(result_.problems.begin(), result_.problems.end(),
                     [](const IniProblem& a, const IniProblem& b) { return a.line < b.line; });
    return result_;
  }

 private:
  void readBackup() {
    bool sound = !faultIn(BackupSection);
    std::optional<std::filesystem::path> directory;
    // Values are judged even when the section is already at fault, so that the operator sees all
    // problems at once. With a repeated path the last one stays in directory, but faultIn has then
    // already made the section unsound.
    for (const IniEntry& entry : known(BackupSection)) {
      directory = backupDirectory(entry);
      if (!directory) sound = false;
    }
    // A [backup] section without a path leaves the backup off and names no problem.
    if (sound && directory) result_.backup = BackupSettings{*directory};
  }

  // A header with a value the robot refuses would cost the whole log, so a faulty section
  // adds no tags at all.
  void readCabrillo() {
    bool sound = !faultIn(CabrilloSection);
    bool present = false;
    CabrilloSettings settings;
    for (const IniEntry& entry : known(CabrilloSection)) {
      present = true;
      // A returned reason means the value was refused. The loop goes on after it so that later
      // faults are named too. Repeated keys are left to this call, since givenBefore passes over
      // [cabrillo].
      if (const std::optional<std::string> reason = TakeCabrilloKey(settings, entry.key, entry.value)) {
        problem(entry, *reason);
        sound = false;
      }
    }
    if (sound && present) result_.cabrillo = std::move(settings);
  }

  void readRig() {
    RigSection judged = JudgeRigSection(known(RigSectionName));
    // Faults of single values are named whether or not the section is taken over. The test after
    // it covers what the judge cannot see: unreadable lines and unknown keys, which known() leaves
    // out.
    for (const RigValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(RigSectionName)) result_.rig = std::move(judged.settings);
  }

  void readCluster() {
    ClusterSection judged = JudgeClusterSection(known(ClusterSectionName));
    for (const ClusterValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(ClusterSectionName)) result_.cluster = std::move(judged.settings);
  }

  void readCw() {
    CwKeyerSection judged = JudgeCwSection(known(CwSectionName));
    for (const CwValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(CwSectionName)) result_.cw = judged.settings;
  }

  void readOperating() {
    OperatingSection judged = JudgeOperatingSection(known(OperatingSectionName));
    for (const OperatingValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(OperatingSectionName)) result_.operating = judged.settings;
  }

  void readVoice() {
    // The directory of the INI file goes along because this section's values are judged with it as
    // their base.
    VoiceSection judged = JudgeVoiceSection(known(VoiceSectionName), baseDir_);
    for (const VoiceValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(VoiceSectionName)) result_.voice = std::move(judged.settings);
  }

  // Both keys are needed: a position without a server, or a server without a number that
  // tells this computer's QSOs from the others', would log into the wrong place.
  void readSharedLog() {
    bool sound = !faultIn(SharedLogSection);
    bool seen = false;
    std::optional<std::string> url;
    std::optional<int> position;
    bool positionGiven = false;
    // Walks all entries instead of known(), because an unknown key must also mark the section as
    // seen. With only "ulr = x" in it, the section still gets its "no server given" and "no
    // position given". A bare header has no entries and stays silent.
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section != SharedLogSection) continue;
      seen = true;
      if (!IsKnownKey(entry)) continue;
      if (entry.key == "url") {
        // Stored before it is judged, so that a bad address is reported as bad and not as missing
        // too; sound keeps it from being used.
        url = entry.value;
        if (std::optional<std::string> reason = UrlProblem(entry.value)) {
          problem(entry, *reason);
          sound = false;
        }
      } else {
        positionGiven = true;
        position = ParsePosition(entry.value);
        if (!position) {
          problem(entry, entry.value + " is not a position 0 to 9");
          sound = false;
        }
      }
    }
    if (!seen) return;
    if (!url) missing(SharedLogSection, "url", "no server given");
    if (!positionGiven) missing(SharedLogSection, "position", "no position given");
    if (sound && url && position) result_.sharedLog = SharedLogSettings{*url, *position};
  }

  // An empty [web] section turns the page on at its default address; without one no socket opens.
  void readWeb() {
    // The headers are searched and not the entries, since a section without keys leaves no entry
    // behind.
    const bool present = std::any_of(ini_.headers.begin(), ini_.headers.end(),
                                     [](const IniHeader& header) { return header.name == WebSectionName; });
    if (!present) return;
    WebSection judged = JudgeWebSection(known(WebSectionName));
    for (const WebValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(WebSectionName)) result_.web = std::move(judged.settings);
  }

  // The section's header alone turns the receiver on, at gpsd's usual place.
  void readGps() {
    const bool present = std::any_of(ini_.headers.begin(), ini_.headers.end(),
                                     [](const IniHeader& header) { return header.name == GpsSectionName; });
    if (!present) return;
    GpsReceiverSection judged = JudgeGpsSection(known(GpsSectionName));
    for (const GpsValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!faultIn(GpsSectionName)) result_.gps = std::move(judged.settings);
  }

  std::optional<std::filesystem::path> backupDirectory(const IniEntry& entry) {
    if (entry.value.empty()) {
      problem(entry, "no directory given");
      return std::nullopt;
    }
    std::filesystem::path directory(entry.value);
    // When the INI file was named without a directory, baseDir_ is empty and the path counts from
    // the working directory.
    if (directory.is_relative()) directory = baseDir_ / directory;
    std::error_code error;
    // With an error code the test does not throw: a path that is missing or cannot be looked at
    // gives false and is reported like one that is no directory.
    if (!std::filesystem::is_directory(directory, error)) {
      problem(entry, entry.value + " is not a directory");
      return std::nullopt;
    }
    return directory;
  }

  // The two files are independent features: a fault in one leaves the other on.
  void readCheck() {
    // Only an unreadable line turns both files off, as it may have been meant for either. An
    // unknown key is reported but costs neither, which is why faultIn is not used here.
    if (lineFaultIn(CheckSection)) return;
    CheckSettings check;
    for (const IniEntry& entry : known(CheckSection)) {
      std::optional<std::filesystem::path>& file = entry.key == "scp" ? check.scp : check.history;
      file = givenBefore(entry) ? std::nullopt : checkFile(entry);
    }
    if (check.scp || check.history) result_.check = check;
  }

  std::optional<std::filesystem::path> checkFile(const IniEntry& entry) {
    if (entry.value.empty()) {
      problem(entry, "no file given");
      return std::nullopt;
    }
    std::filesystem::path file(entry.value);
    if (file.is_relative()) file = baseDir_ / file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
      problem(entry, entry.value + " is not a file");
      return std::nullopt;
    }
    return file;
  }

  // A misspelt section stands for a feature the operator meant to set, so it is named once at
  // its header; a key before any section belongs to none.
  void nameUnknownNames() {
    for (const IniHeader& header : ini_.headers) {
      if (FindSection(header.name) == nullptr) {
        result_.problems.push_back({fileName_, header.line, "", "unknown section [" + header.name + "]"});
      }
    }
    // Keys of an unknown section match none of the three cases, so the problem at its header
    // speaks for them all. A key given three times is named twice, at its second and third line.
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section.empty()) {
        result_.problems.push_back({fileName_, entry.line, entry.key, "not in a [section]"});
      } else if (FindSection(entry.section) != nullptr && !IsKnownKey(entry)) {
        problem(entry, "unknown key");
      } else if (givenBefore(entry)) {
        problem(entry, "given twice");
      }
    }
  }

  // The section's entries whose keys the program reads, in the order of the file.
  std::vector<IniEntry> known(std::string_view section) const {
    std::vector<IniEntry> entries;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section == section && IsKnownKey(entry)) entries.push_back(entry);
    }
    return entries;
  }

  // A line that could not be read may have been meant for this section.
  bool lineFaultIn(std::string_view section) const {
    return std::any_of(ini_.faultyLines.begin(), ini_.faultyLines.end(),
                       [&](const IniFaultyLine& faulty) { return faulty.section == section; });
  }

  // Of two values for one key the operator cannot tell which counts. [cabrillo] names its
  // own, as its address may be given four times.
  bool givenBefore(const IniEntry& entry) const {
    if (entry.section == CabrilloSection || !IsKnownKey(entry)) return false;
    return std::any_of(ini_.entries.begin(), ini_.entries.end(), [&](const IniEntry& earlier) {
      // The strict comparison of lines keeps an entry from matching itself and leaves the first of
      // several unmarked. Two headers of the same name count as one section here, so a key
      // repeated across them is found as well.
      return earlier.line < entry.line && earlier.section == entry.section && earlier.key == entry.key;
    });
  }

  // A key the program does not read may be a misspelling of one the section needs.
  bool faultIn(std::string_view section) const {
    return lineFaultIn(section) || std::any_of(ini_.entries.begin(), ini_.entries.end(), [&](const IniEntry& entry) {
             return entry.section == section && (!IsKnownKey(entry) || givenBefore(entry));
           });
  }

  void problem(const IniEntry& entry, std::string reason) {
    result_.problems.push_back({fileName_, entry.line, "[" + entry.section + "] " + entry.key, std::move(reason)});
  }

  // There is no entry to point to, so the line is 0.
  void missing(std::string_view section, std::string_view key, std::string reason) {
    result_.problems.push_back({fileName_, 0, "[" + std::string(section) + "] " + std::string(key), std::move(reason)});
  }

  std::string fileName_;
  std::filesystem::path baseDir_;
  // Only a reference: the parsed file must outlive the reader.
  const IniFile& ini_;
  KvlIni result_;
};

}  // namespace

// The span views the same table that FindSection searches, so what is listed and what is accepted
// cannot drift apart.
std::span<const KvlIniSection> KvlIniSections() { return KnownSections; }

// Line and key are left out when they are not set: a missing key gives "KVL.INI, [shared-log] url:
// no server given", an unreadable file "KVL.INI: cannot be read".
std::string IniProblem::text() const {
  std::string where = file;
  if (line > 0) where += " line " + std::to_string(line);
  if (!key.empty()) where += ", " + key;
  return where + ": " + reason;
}

// The temporary IniFile lives until the end of the full expression, so the reference in the reader
// holds through read(). Keeping the reader in a variable would need the IniFile in one as well.
KvlIni ReadKvlIni(const std::filesystem::path& file) { return KvlIniReader(file, ReadIniFile(file)).read(); }

}  // namespace kvl
