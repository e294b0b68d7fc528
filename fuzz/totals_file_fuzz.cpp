// Any KVL.DAT must read, count and rewrite without a crash.
#include "data/totals_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::fuzz::FuzzFile file("KVL.DAT", data, size);
  kvl::TotalsFile totals;
  if (!totals.open(file.path())) return 0;
  kvl::TotalsSnapshot snapshot = totals.readAll();
  (void)totals.decrement(1);
  (void)totals.increment(kvl::TotalsFile::LastSeqRecord);
  (void)totals.writeAll(snapshot);
  if (!(totals.readAll() == snapshot)) __builtin_trap();
  return 0;
}
