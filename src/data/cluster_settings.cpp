// Every value reaches a socket as written, so a control character (a second line smuggled into
// the login) is refused rather than sent.
#include "data/cluster_settings.h"

#include <algorithm>
#include <charconv>

#include "data/text.h"

namespace kvl {
namespace {

// Highest value of a 16-bit TCP port; port 0 is refused by the lower bound of 1 given where the
// key is read.
constexpr int HighestPort = 65535;
// 1440 minutes, one day. The reason given for a bad keep-minutes spells the number out, so the two
// change together.
constexpr int LongestKeep = 24 * 60;

// The whole text must be the number: from_chars skips no leading blank and stops at the first odd
// character, so "23x" leaves end short of the text's end and yields nothing. A number too large
// for int comes back as an error, not as a wrapped value.
std::optional<int> NumberIn(const std::string& text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

bool HasControl(const std::string& text) {
  // The cast matters where char is signed: a byte of 128 or more would be negative there and pass
  // for a control character.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

std::vector<std::string> SplitCommands(const std::string& text) {
  std::vector<std::string> commands;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    // Without the min, a last command with no bar would give npos, and bar + 1 would wrap to 0 and
    // start over for ever. "a| |b" has bars at 1 and 3, then the end at 5; start becomes 6 and the
    // loop ends with "a" and "b", the blank piece dropped.
    const std::string::size_type bar = std::min(text.find('|', start), text.size());
    const std::string command = TrimLeft(TrimRight(text.substr(start, bar - start)));
    if (!command.empty()) commands.push_back(command);
    start = bar + 1;
  }
  return commands;
}

// Gathers settings and problems entry by entry; one complaint clears sound_ for good, so an object
// judges a single section.
class ClusterSectionJudge {
 public:
  ClusterSection judge(const std::vector<IniEntry>& entries) {
    for (const IniEntry& entry : entries) take(entry);
    // A missing host has no entry of its own, so a copy of the last one, renamed, carries the
    // complaint. An empty section is no problem, and an empty host value has already cleared
    // sound_, so it is not reported twice.
    if (!entries.empty() && sound_ && settings_.host.empty()) {
      IniEntry last = entries.back();
      last.key = "host";
      complain(last, "not given");
    }
    if (sound_ && !settings_.host.empty()) result_.settings = settings_;
    return result_;
  }

 private:
  // The control check comes before the keys, so it holds for each of them. A key this chain does
  // not know is passed over.
  void take(const IniEntry& entry) {
    // The reason names the fault, never the value, which may be the password.
    if (HasControl(entry.value)) {
      complain(entry, "holds a control character");
    } else if (entry.key == "host") {
      if (entry.value.empty() || entry.value.find(' ') != std::string::npos)
        complain(entry, entry.value.empty() ? "no host given" : entry.value + " is not a host name");
      settings_.host = entry.value;
    } else if (entry.key == "port") {
      number(entry, 1, HighestPort, "not a TCP port", settings_.port);
    } else if (entry.key == "keep-minutes") {
      number(entry, 1, LongestKeep, "not a number of minutes 1 to 1440", settings_.keepMinutes);
    } else if (entry.key == "login") {
      if (entry.value.empty()) complain(entry, "no login given");
      settings_.login = entry.value;
    } else if (entry.key == "password") {
      // An empty value counts as no password line: the optional stays without a value.
      if (!entry.value.empty()) settings_.password = entry.value;
    } else if (entry.key == "commands") {
      // Replaces the list, so a second commands line does not add to the first.
      settings_.commands = SplitCommands(entry.value);
    }
  }

  // On failure `into` keeps its value, but the complaint withholds the settings as a whole.
  void number(const IniEntry& entry, int lowest, int highest, const char* reason, int& into) {
    const std::optional<int> value = NumberIn(entry.value, lowest, highest);
    if (value)
      into = *value;
    else
      complain(entry, entry.value.empty() ? std::string("no value given") : entry.value + " is " + reason);
  }

  void complain(const IniEntry& entry, std::string reason) {
    sound_ = false;
    result_.problems.push_back({entry, std::move(reason)});
  }

  bool sound_ = true;
  ClusterSettings settings_;
  ClusterSection result_;
};

}  // namespace

ClusterSection JudgeClusterSection(const std::vector<IniEntry>& entries) {
  return ClusterSectionJudge().judge(entries);
}

}  // namespace kvl
