// Each known section takes its keys from the INI reader and judges their values.
#include "data/kvl_ini.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "data/ini_file.h"

namespace kvl {
namespace {

// Turns the entries of the INI reader into settings, one section after another, and gathers every
// fault found on the way. Each section's method walks the whole entry list for its own name, and a
// setting reaches the result only when that method finds it sound, so a fault in one section
// leaves the others on. A missing file comes with no entries and so gives neither settings nor
// problems. Section and key names are compared in lower case, the form the INI reader hands them
// out in.
constexpr std::string_view BackupSection = "backup";
constexpr std::string_view CabrilloSection = "cabrillo";
constexpr std::string_view RigSectionName = "rig";
constexpr std::string_view CheckSection = "check";
constexpr std::string_view SharedLogSection = "shared-log";

class KvlIniReader {
 public:
  KvlIniReader(const std::filesystem::path& file, const IniFile& ini)
      : fileName_(file.filename().string()), baseDir_(file.parent_path()), ini_(ini) {}

  KvlIni read() {
    if (!ini_.status) {
      result_.problems.push_back({fileName_, 0, "", "cannot be read"});
      return result_;
    }
    if (ini_.syntaxErrorLine != 0) {
      result_.problems.push_back({fileName_, ini_.syntaxErrorLine, "",
                                  ini_.syntaxErrorIsOverlong ? "line too long" : "not a [section] or a key = value line"});
    }
    readBackup();
    readCabrillo();
    readRig();
    readCheck();
    readSharedLog();
    std::stable_sort(result_.problems.begin(), result_.problems.end(),
                     [](const IniProblem& a, const IniProblem& b) { return a.line < b.line; });
    return result_;
  }

 private:
  void readBackup() {
    // One fault turns the backup off for good: with two path lines the last directory counts, but
    // a bad first one still leaves sound false.
    bool sound = !syntaxErrorIn(BackupSection);
    std::optional<std::filesystem::path> directory;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section != BackupSection) continue;
      if (entry.key == "path") {
        directory = backupDirectory(entry);
        if (!directory) sound = false;
      } else {
        problem(entry, "unknown key");
        sound = false;
      }
    }
    if (sound && directory) result_.backup = BackupSettings{*directory};
  }

  // A header with a value the robot refuses would cost the whole log, so a faulty section
  // adds no tags at all.
  void readCabrillo() {
    bool sound = !syntaxErrorIn(CabrilloSection);
    bool present = false;
    CabrilloSettings settings;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section != CabrilloSection) continue;
      present = true;
      if (const std::optional<std::string> reason = TakeCabrilloKey(settings, entry.key, entry.value)) {
        problem(entry, *reason);
        sound = false;
      }
    }
    if (sound && present) result_.cabrillo = std::move(settings);
  }

  void readRig() {
    std::vector<IniEntry> entries;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section == RigSectionName) entries.push_back(entry);
    }
    // The entries are judged even when a syntax error will withhold the settings, so that the
    // operator sees the section's other faults too.
    RigSection judged = JudgeRigSection(entries);
    for (const RigValueProblem& fault : judged.problems) problem(fault.entry, fault.reason);
    if (!syntaxErrorIn(RigSectionName)) result_.rig = std::move(judged.settings);
  }

  // Both keys are needed: a position without a server, or a server without a number that
  // tells this computer's QSOs from the others', would log into the wrong place.
  void readSharedLog() {
    bool sound = !syntaxErrorIn(SharedLogSection);
    bool seen = false;
    std::optional<std::string> url;
    std::optional<int> position;
    // Kept apart from position, which is also empty after a value that does not parse; a bad
    // position is thus not reported a second time as missing.
    bool positionGiven = false;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section != SharedLogSection) continue;
      seen = true;
      if (entry.key == "url") {
        url = entry.value;
        if (std::optional<std::string> reason = UrlProblem(entry.value)) {
          problem(entry, *reason);
          sound = false;
        }
      } else if (entry.key == "position") {
        positionGiven = true;
        position = ParsePosition(entry.value);
        if (!position) {
          problem(entry, entry.value + " is not a position 0 to 9");
          sound = false;
        }
      } else {
        problem(entry, "unknown key");
        sound = false;
      }
    }
    // Without a single key the section counts as not asked for, and nothing is reported as
    // missing.
    if (!seen) return;
    if (!url) missing(SharedLogSection, "url", "no server given");
    if (!positionGiven) missing(SharedLogSection, "position", "no position given");
    if (sound && url && position) result_.sharedLog = SharedLogSettings{*url, *position};
  }

  std::optional<std::filesystem::path> backupDirectory(const IniEntry& entry) {
    // Joined to the base directory, an empty value would name that directory itself and pass the
    // check below.
    if (entry.value.empty()) {
      problem(entry, "no directory given");
      return std::nullopt;
    }
    std::filesystem::path directory(entry.value);
    if (directory.is_relative()) directory = baseDir_ / directory;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      problem(entry, entry.value + " is not a directory");
      return std::nullopt;
    }
    return directory;
  }

  // The two files are independent features: a fault in one leaves the other on.
  void readCheck() {
    if (syntaxErrorIn(CheckSection)) return;
    CheckSettings check;
    for (const IniEntry& entry : ini_.entries) {
      if (entry.section != CheckSection) continue;
      // A repeated key replaces what the earlier one gave, even with nothing when the later value
      // is faulty.
      if (entry.key == "scp") check.scp = checkFile(entry);
      else if (entry.key == "history") check.history = checkFile(entry);
      else problem(entry, "unknown key");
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

  // A line that could not be read may have been meant for this section.
  bool syntaxErrorIn(std::string_view section) const {
    return ini_.syntaxErrorLine != 0 && ini_.syntaxErrorSection == section;
  }

  void problem(const IniEntry& entry, std::string reason) {
    result_.problems.push_back({fileName_, entry.line, "[" + entry.section + "] " + entry.key, std::move(reason)});
  }

  // For a key that is not there, so it has no line: the 0 sorts it ahead of the faults that have
  // one.
  void missing(std::string_view section, std::string_view key, std::string reason) {
    result_.problems.push_back({fileName_, 0, "[" + std::string(section) + "] " + std::string(key), std::move(reason)});
  }

  std::string fileName_;
  std::filesystem::path baseDir_;
  const IniFile& ini_;
  KvlIni result_;
};

}  // namespace

std::string IniProblem::text() const {
  std::string where = file;
  if (line > 0) where += " line " + std::to_string(line);
  if (!key.empty()) where += ", " + key;
  return where + ": " + reason;
}

// The reader keeps only a reference to the parsed file, a temporary that lives until this
// statement ends; read() must therefore run within it.
KvlIni ReadKvlIni(const std::filesystem::path& file) { return KvlIniReader(file, ReadIniFile(file)).read(); }

}  // namespace kvl
