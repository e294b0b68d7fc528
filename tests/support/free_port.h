// A loopback port no one listens on now, for a server a test starts.
#pragma once

namespace kvl::test {

// The port the system gave a socket bound to 127.0.0.1:0, closed again.
int FreeLoopbackPort();

}  // namespace kvl::test
