// The key-line guardian: a child process that holds the serial port, keys whole
// transmissions and the PTT on the program's behalf, and lifts the key and drops the PTT the
// moment the program's end of its channel closes, however the program went (a SIGKILL
// included).
#pragma once

#include <filesystem>
#include <string>

#include "platform/serial_key_line.h"

namespace kvl {

// Runs the guardian in a freshly forked child on its end of the channel, taking the port
// with SerialKeyLine(devicePrefix, lockDirectory, lines); never returns.
[[noreturn]] void RunKeyLineGuardian(int channel, const std::string& devicePrefix,
                                     const std::filesystem::path& lockDirectory, ModemLines& lines);

}  // namespace kvl
