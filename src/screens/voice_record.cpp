// The recording goes to a new file beside the key's own, put in its place once synced, so the
// old message survives a recording cut short by a failing disk, a device or the program's end.
#include "screens/voice_record.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/text.h"
#include "data/voice_settings.h"
#include "platform/alsa_voice_capture.h"
#include "platform/file_replace.h"
#include "platform/screen.h"
#include "platform/sound_file.h"
#include "ui/field_input.h"
#include "ui/key_inbox.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

constexpr std::string_view KeyPrompt = "Record for key (F1-F12, or TU or B4 and Return):";
constexpr int KeyFieldCol = static_cast<int>(KeyPrompt.size()) + 2;
constexpr int KeyFieldWidth = 2;

void ShowPrompt(Screen& screen, const std::string& text) {
  screen.setColors(Colour::White, Colour::Black);
  ClearMessageLine(screen);
  screen.printAt(MessageLineRow, 1, text);
}

// The key's index among VoiceKeyNames; nothing for Esc or a text that names none.
std::optional<std::size_t> ChosenKey(const FieldCall& field) {
  const int function = FunctionKeyNumber(field.key);
  if (function != 0) return static_cast<std::size_t>(function - 1);
  if (field.key != KeyCode::Enter) return std::nullopt;
  const std::string typed = ToUpper(field.text);
  if (typed == "TU") return VoiceTuIndex;
  if (typed == "B4") return VoiceB4Index;
  return std::nullopt;
}

Task<std::optional<std::size_t>> AskForKey(Screen& screen, KeyInbox& keys) {
  ShowPrompt(screen, std::string(KeyPrompt));
  FieldCall field;
  co_await GetFieldAt(screen, keys, field, {MessageLineRow, KeyFieldCol, KeyFieldWidth});
  co_return ChosenKey(field);
}

// The prompt's row is cleared first: the message does not blank the row before it prints.
Task<> Tell(Screen& screen, KeyInbox& keys, std::string text, MessageKind kind) {
  ShowPrompt(screen, "");
  co_await ShowMessage(screen, keys, std::move(text), kind);
}

std::string KeyLabel(std::size_t key) { return ToUpper(std::string(VoiceKeyNames.at(key))); }

// Syncs the recording under a name of its own and renames it over the key's file.
Status StoreRecording(const std::filesystem::path& file, const AlsaVoiceCapture::Recording& recording) {
  std::filesystem::path fresh = file;
  fresh += ".recording";
  Status status = WriteMonoWav(fresh, recording.samples, AlsaVoiceCapture::Rate);
  if (status) status = ReplaceFileDurably(fresh, file);
  if (!status) ::unlink(fresh.c_str());
  return status;
}

std::string RecordedText(std::size_t key, std::size_t samples) {
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(samples) / AlsaVoiceCapture::Rate);
  return KeyLabel(key) + " recorded: " + seconds + " seconds";
}

}  // namespace

Task<NextStep> RecordVoice(VoiceRecordContext context) {
  Screen& screen = context.screen;
  const std::optional<std::size_t> key = co_await AskForKey(screen, context.keys);
  if (!key) {
    ShowPrompt(screen, "");
    co_return NextStep::MainMenuEntry;
  }
  const std::optional<std::filesystem::path>& file = context.voice.files.at(*key);
  if (!file) {
    co_await Tell(screen, context.keys, "[voice] " + std::string(VoiceKeyNames.at(*key)) + " names no file",
                  MessageKind::Problem);
    co_return NextStep::MainMenuEntry;
  }
  ShowPrompt(screen, "Recording " + KeyLabel(*key) + " into " + file->filename().string() + ": Esc ends it");
  AlsaVoiceCapture capture(context.voice.capture);
  for (;;) {
    const Key pressed = co_await context.keys.next();
    if (pressed == Keys::Esc) break;
  }
  const AlsaVoiceCapture::Recording recording = capture.finish();
  Status stored = recording.status;
  if (stored && recording.samples.empty()) stored = Status::Failure(Status::Code::Invalid, "Nothing was recorded");
  if (stored) stored = StoreRecording(*file, recording);
  if (!stored) {
    co_await Tell(screen, context.keys, stored.message(), MessageKind::Problem);
    co_return NextStep::MainMenuEntry;
  }
  co_await Tell(screen, context.keys, RecordedText(*key, recording.samples.size()), MessageKind::Note);
  co_return NextStep::MainMenuEntry;
}

}  // namespace kvl
