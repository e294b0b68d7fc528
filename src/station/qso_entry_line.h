// The entry line's places on row 16 and the drawing, reading and row-24 messages its steps share.
#pragma once

#include <string>
#include <string_view>

#include "ui/field_input.h"
#include "ui/task.h"

namespace kvl {

class CwKeyer;
class KeyInbox;
class Screen;
struct CwMessageTexts;
struct MultiplierChoice;
struct QsoEntryState;
struct StationSettings;

struct EntryColumn {
  int col;
  int width;
};

inline constexpr int EntryRow = 16;
inline constexpr EntryColumn ModeColumn{4, 2}, BandColumn{9, 3}, SeqColumn{14, 4}, CallColumn{20, 12},
    TimeColumn{34, 4}, NumberColumn{39, 4}, LocationColumn{44, 12};

// What the line's drawing and its row-24 messages use: the line's colours and Morse labels, the
// list the dupe message names, and the state of the QSO under way.
struct EntryLineView {
  Screen& screen;
  KeyInbox& keys;
  const StationSettings& settings;
  const MultiplierChoice& multipliers;
  const CwMessageTexts& cwMessages;
  QsoEntryState& entry;
};

// The foreground colour on the log-box background.
void UseEntryColors(Screen& screen, const StationSettings& settings);
// Blanks the entry line from `col` through column 56.
void BlankEntryLine(Screen& screen, const StationSettings& settings, int col);
void PrintEntryValue(Screen& screen, const StationSettings& settings, int col, std::string_view text);
// One field of the line through GetField; the key and text come back in `field`.
Task<> ReadEntryField(const EntryLineView& line, FieldCall& field, EntryColumn column, FieldEditWatch onEdit = nullptr,
                      FieldFullWatch onFull = nullptr, FieldNewsWatch onNews = nullptr);
// The line's mode ("CW" or "PH"), and with it whether the Morse keys send (only at the owner of
// the log, `ownsLog`, do they key the transmitter) or, in phone with `voiceMessages`, the keys
// play their recordings.
void SetEntryMode(QsoEntryState& entry, const StationSettings& settings, CwKeyer& keyer, bool ownsLog,
                  const std::string& mode, bool voiceMessages);
// The CW message labels, or eight empty labels, with "ESC=Exit". With the labels, `enterMark`
// (when Enter sends the messages: which way of working, and the message Enter sends next)
// takes the last label's place.
void ShowEntryKeyBar(Screen& screen, const CwMessageTexts& cwMessages, bool cwLabels, std::string_view enterMark = {});
void ClearMessageLine(Screen& screen, const StationSettings& settings);
// The dupe message for the call on the line, from the values saved with the dupe result.
void ShowDupeMessage(const EntryLineView& line, bool beep);
// Row 24: why a field refused what was typed. It stays while the field asks again and waits for
// no key; background notices wait behind it (refusalShown).
void ShowRefusal(const EntryLineView& line, std::string_view text);
// Row 24 after a refusal, once the field has taken a value: blank, or the dupe warning again.
void ClearRefusal(const EntryLineView& line);
// A failure the operator must see, acknowledged with a key; the dupe message comes back after it.
Task<> ShowProblem(const EntryLineView& line, std::string text);

}  // namespace kvl
