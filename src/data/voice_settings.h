// The [voice] section of KVL.INI: the recorded message of each key, the sound devices it is
// played on and recorded from, and how the transmitter is keyed around it.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ini_file.h"

namespace kvl {

// The message keys in the order of their KVL.INI keys: F1..F12, then the thanks and the
// worked-before message.
constexpr std::size_t VoiceKeyCount = 14;
constexpr std::array<std::string_view, VoiceKeyCount> VoiceKeyNames = {"f1", "f2", "f3",  "f4",  "f5",  "f6", "f7",
                                                                       "f8", "f9", "f10", "f11", "f12", "tu", "b4"};
constexpr std::size_t VoiceTuIndex = 12;
constexpr std::size_t VoiceB4Index = 13;

// How the transmitter goes on the air while a message plays: nothing (the radio's VOX), the
// CW port's RTS line, or the radio's own PTT command through rigctld.
enum class PttPath { None, Rts, Radio };

struct VoiceSettings {
  std::array<std::optional<std::filesystem::path>, VoiceKeyCount> files;  // absolute paths
  std::string device = "default";                                         // the ALSA PCM messages are played on
  std::string capture = "default";                                        // the ALSA PCM messages are recorded from
  PttPath ptt = PttPath::None;
};

struct VoiceValueProblem {
  IniEntry entry;
  std::string reason;
};

struct VoiceSection {
  std::optional<VoiceSettings> settings;  // nothing when a value is unsound
  std::vector<VoiceValueProblem> problems;
};

// Judges the entries of the [voice] section (and only those). A file need not exist yet: F8
// records it. A relative file counts from `contestDir`.
VoiceSection JudgeVoiceSection(const std::vector<IniEntry>& entries, const std::filesystem::path& contestDir);

}  // namespace kvl
