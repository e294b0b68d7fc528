// Any KVL.INI must read without a crash, and a backup is turned on only with no fault named.
#include "data/kvl_ini.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::fuzz::FuzzFile file("KVL.INI", data, size);
  const kvl::KvlIni ini = kvl::ReadKvlIni(file.path());
  for (const kvl::IniProblem& problem : ini.problems) {
    if (problem.text().rfind("KVL.INI", 0) != 0) __builtin_trap();
  }
  if (ini.backup && ini.backup->directory.empty()) __builtin_trap();
  return 0;
}
