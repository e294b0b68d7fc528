// Any bytes must read as a MASTER.SCP and as a call history without a crash, and every call
// kept is one the call field could hold: printable ASCII, no blank.
#include "data/call_list.h"
#include "data/check_files.h"
#include "fuzz_file.h"

namespace {

void CheckCalls(const kvl::CallList& calls) {
  for (const std::string& call : calls.calls()) {
    if (call.empty()) __builtin_trap();
    for (char c : call) {
      if (c <= ' ' || c > '~') __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::fuzz::FuzzFile file("CHECK.TXT", data, size);
  kvl::CallList scp;
  (void)kvl::ReadScpFile(file.path(), scp);
  CheckCalls(scp);
  kvl::CallHistory history;
  (void)kvl::ReadCallHistory(file.path(), history);
  CheckCalls(history.calls);
  for (const auto& [call, location] : history.locations) {
    if (!history.calls.contains(call) || location.empty()) __builtin_trap();
  }
  return 0;
}
