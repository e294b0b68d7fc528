// model and speed are whole positive numbers; the device is passed to hamlib as written.
#include "data/rig_settings.h"

#include <charconv>

namespace kvl {
namespace {

// Reads the rig entries one by one into members, noting a problem for each value that cannot be
// used, and then decides whether they add up to settings. One problem of any kind leaves the
// settings empty, while the problems themselves are returned. The judge's state is not cleared
// between runs, so JudgeRigSection makes a new judge for each call.
std::optional<int> PositiveNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

class RigSectionJudge {
 public:
  RigSection judge(const std::vector<IniEntry>& entries) {
    for (const IniEntry& entry : entries) take(entry);
    // An absent model also differs from the dummy's number, so the device is then asked for too.
    const bool deviceNeeded = model_ != HamlibDummyModel;
    // Missing keys are looked for only when no value was bad; otherwise a model of "abc" would
    // also be reported as not given. An empty section gives neither settings nor problems.
    if (!entries.empty() && sound_) {
      if (!model_) missing(entries.back(), "model");
      if (!device_ && deviceNeeded) missing(entries.back(), "device");
    }
    if (sound_ && model_ && (device_ || !deviceNeeded)) {
      const IniEntry device = device_.value_or(IniEntry{});
      result_.settings = RigSettings{RigPort{*model_, device.value, speed_.value_or(0)}, device.line};
    }
    return result_;
  }

 private:
  void take(const IniEntry& entry) {
    if (entry.key == "model") {
      // A repeated key replaces the earlier value, but a complaint about the earlier one stands.
      model_ = number(entry, "not a hamlib model number");
    } else if (entry.key == "speed") {
      speed_ = number(entry, "not a baud rate");
    } else if (entry.key == "device") {
      if (entry.value.empty())
        complain(entry, "no device given");
      else
        device_ = entry;
    }
  }

  std::optional<int> number(const IniEntry& entry, const char* reason) {
    std::optional<int> value = PositiveNumber(entry.value);
    if (!value) complain(entry, entry.value.empty() ? std::string("no value given") : entry.value + " is " + reason);
    return value;
  }

  // Named at the section's last line, where the operator would add it.
  void missing(IniEntry last, const char* key) {
    last.key = key;
    complain(last, "not given");
  }

  void complain(const IniEntry& entry, std::string reason) {
    sound_ = false;
    result_.problems.push_back({entry, std::move(reason)});
  }

  bool sound_ = true;
  std::optional<int> model_, speed_;
  std::optional<IniEntry> device_;
  RigSection result_;
};

}  // namespace

RigSection JudgeRigSection(const std::vector<IniEntry>& entries) { return RigSectionJudge().judge(entries); }

}  // namespace kvl
