// Each value of [operating] is a word from a short list or a whole number of seconds.
#include "data/operating_settings.h"

#include <charconv>

#include "data/text.h"

namespace kvl {
namespace {

// Turns a section's entries into settings, or into a list of what is wrong with them. The judge
// passes each entry to take, which picks the reader for its key; a reader answers with nothing for
// a value it can't use, and the entry then goes to complain. One complaint withholds all the
// settings, yet the remaining entries are still read, so one pass gathers the problems of the
// whole section.
std::optional<EnterSends> EnterSendsNamed(const std::string& value) {
  const std::string word = ToUpper(value);
  if (word == "OFF") return EnterSends::Off;
  if (word == "RUN") return EnterSends::Run;
  if (word == "SEARCH") return EnterSends::Search;
  return std::nullopt;
}

std::optional<bool> YesOrNo(const std::string& value) {
  const std::string word = ToUpper(value);
  if (word == "YES") return true;
  if (word == "NO") return false;
  return std::nullopt;
}

std::optional<int> Seconds(const std::string& value) {
  int seconds = 0;
  // The parse stops at the first character that is no digit, so "90s" gives 90 with end short of
  // the text's end and is refused below; a number too large for int is refused through error.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (seconds < 0 || seconds > LongestCqRepeatSeconds) return std::nullopt;
  return seconds;
}

class OperatingSectionJudge {
 public:
  OperatingSection judge(const std::vector<IniEntry>& entries) {
    for (const IniEntry& entry : entries) take(entry);
    // An entry with a key that take doesn't know still counts here: alone in the section, it
    // yields the default settings.
    if (sound_ && !entries.empty()) result_.settings = settings_;
    return result_;
  }

 private:
  void take(const IniEntry& entry) {
    if (entry.key == "enter-sends") {
      const std::optional<EnterSends> value = EnterSendsNamed(entry.value);
      if (value)
        settings_.enterSends = *value;
      else
        complain(entry, "is not run, search or off");
    } else if (entry.key == "cq-repeat") {
      const std::optional<int> value = Seconds(entry.value);
      if (value)
        settings_.cqRepeatSeconds = *value;
      else
        complain(entry, "is not a number of seconds from 0 to " + std::to_string(LongestCqRepeatSeconds));
    } else if (entry.key == "confirm-exit") {
      const std::optional<bool> value = YesOrNo(entry.value);
      if (value)
        settings_.confirmExit = *value;
      else
        complain(entry, "is not yes or no");
    }
  }

  // `what` follows the value as written.
  void complain(const IniEntry& entry, const std::string& what) {
    // Nothing sets this back, so a good value later for the same key doesn't make up for a bad
    // one.
    sound_ = false;
    // For confirm-exit, "maybe" gives the reason "maybe is not yes or no".
    result_.problems.push_back({entry, entry.value.empty() ? std::string("no value given") : entry.value + " " + what});
  }

  bool sound_ = true;
  OperatingSettings settings_;
  OperatingSection result_;
};

}  // namespace

OperatingSection JudgeOperatingSection(const std::vector<IniEntry>& entries) {
  return OperatingSectionJudge().judge(entries);
}

}  // namespace kvl
