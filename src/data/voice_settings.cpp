// Every key is optional; a file is taken as written, relative ones from the contest directory.
#include "data/voice_settings.h"

#include <algorithm>

namespace kvl {
namespace {

std::optional<std::size_t> VoiceKeyIndex(std::string_view key) {
  const auto found = std::find(VoiceKeyNames.begin(), VoiceKeyNames.end(), key);
  if (found == VoiceKeyNames.end()) return std::nullopt;
  return static_cast<std::size_t>(found - VoiceKeyNames.begin());
}

std::optional<PttPath> ParsePttPath(const std::string& value) {
  if (value == "rts") return PttPath::Rts;
  if (value == "radio") return PttPath::Radio;
  return std::nullopt;
}

class VoiceSectionJudge {
 public:
  explicit VoiceSectionJudge(const std::filesystem::path& contestDir) : contestDir_(contestDir) {}

  VoiceSection judge(const std::vector<IniEntry>& entries) {
    for (const IniEntry& entry : entries) take(entry);
    if (!entries.empty() && result_.problems.empty()) result_.settings = settings_;
    return std::move(result_);
  }

 private:
  void take(const IniEntry& entry) {
    if (entry.value.empty()) {
      complain(entry, "no value given");
    } else if (const std::optional<std::size_t> key = VoiceKeyIndex(entry.key)) {
      std::filesystem::path file(entry.value);
      settings_.files[*key] = file.is_relative() ? contestDir_ / file : file;
    } else if (entry.key == "device") {
      settings_.device = entry.value;
    } else if (entry.key == "capture") {
      settings_.capture = entry.value;
    } else if (entry.key == "ptt") {
      const std::optional<PttPath> path = ParsePttPath(entry.value);
      if (path)
        settings_.ptt = *path;
      else
        complain(entry, entry.value + " is neither radio nor rts");
    }
  }

  void complain(const IniEntry& entry, std::string reason) { result_.problems.push_back({entry, std::move(reason)}); }

  std::filesystem::path contestDir_;
  VoiceSettings settings_;
  VoiceSection result_;
};

}  // namespace

VoiceSection JudgeVoiceSection(const std::vector<IniEntry>& entries, const std::filesystem::path& contestDir) {
  return VoiceSectionJudge(contestDir).judge(entries);
}

}  // namespace kvl
