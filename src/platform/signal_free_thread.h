// A thread that never takes one of the program's signals: they are the main thread's, read
// from its signalfd, so that every ending unwinds the program's own destructors.
#pragma once

#include <functional>
#include <thread>

namespace kvl {

std::thread StartSignalFreeThread(std::function<void()> body);

}  // namespace kvl
