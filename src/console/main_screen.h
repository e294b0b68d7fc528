// The main screen: title, multipliers, score and log boxes, and the entry-line helpers.
#pragma once

#include <string_view>

#include "console/program.h"

namespace kvl {

enum class FrameKind { Full, ForInitialize };

void DrawMainFrame(Program& p, FrameKind kind = FrameKind::Full);
void DrawMultiplierBox(Program& p);
void MarkMultiplierWorked(Program& p, int n);
void DrawScoreBox(Program& p);
void DrawLogBox(Program& p);
void PrintBlankEntryLine(Screen& screen);
// Entry 1 becomes this QSO, with Seq = LastSeq + 1.
void PushRecentQso(Program& p, const RecentQso& qso);
void ShowDefaultNumber(Program& p, std::string_view number);
void ShowDefaultMultiplier(Program& p, std::string_view multiplier);
// Colours 7 on 0, the frame, OpenLog when the session says the open step is due, then the three boxes.
void RedrawMainScreen(Program& p);

}  // namespace kvl
