// A FIFO in a file's place: an open of it for reading waits for a writer, so a reader that
// opens it holds up whoever called it.
#pragma once

#include <filesystem>
#include <functional>

namespace kvl::test {

// Makes the FIFO `fifo`, runs `read` on a thread of its own and says whether it came back
// without a writer within a few seconds; one that did not is let go by a writer that opens
// the FIFO and closes it again, so the test ends either way.
bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& read);

}  // namespace kvl::test
