// Any CWKEYS.INI must read without a crash, and every text read is a labelled message.
#include "data/cw_message_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::fuzz::FuzzFile file("CWKEYS.INI", data, size);
  kvl::CwMessageTexts texts;
  kvl::ReadCwMessageFile(file.path(), texts);
  for (std::size_t i = 0; i < texts.text.size(); ++i) {
    if (!texts.text[i].empty() && texts.label[i] != texts.text[i] + "      ") __builtin_trap();
  }
  return 0;
}
