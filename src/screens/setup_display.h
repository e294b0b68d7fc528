// What the setup screen draws: its frame and prompts, and the values with the colour chart.
#pragma once

#include "data/setup_file.h"
#include "platform/screen.h"

namespace kvl {

// The key bar, the frame and the thirteen prompts.
void DrawSetupLayout(Screen& screen);
// Every value, the "(CA)" mark, the class description, the colour chart and the samples.
void DrawSetupValues(Screen& screen, const StationSettings& settings);

}  // namespace kvl
