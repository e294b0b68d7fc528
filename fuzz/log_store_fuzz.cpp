// A KVL.MDB of any bytes is either refused untouched or opened, walked and written without
// a crash.
#include "data/log_store.h"
#include "fuzz_file.h"

#include <fstream>
#include <sstream>

namespace {

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvl::fuzz::FuzzFile file("KVL.MDB", data, size);
  kvl::LogStore log;
  if (!log.open(file.path())) {
    const auto refused = log.openError();
    if ((refused == kvl::LogStore::OpenError::NotADatabase || refused == kvl::LogStore::OpenError::Damaged) &&
        Contents(file.path()) != std::string(reinterpret_cast<const char*>(data), size)) {
      __builtin_trap();  // a file that is not a log, or a damaged one, must be left as it was
    }
    return 0;
  }
  kvl::Qso record;
  kvl::LogStore::QsoCursor walk = log.walk(kvl::LogOrder::Seq);
  for (int walked = 0; !walk.atEnd() && walked < 100; ++walked) {
    record = walk.qso();
    log.next(walk);
  }
  (void)walk.read();
  (void)log.walk(kvl::LogOrder::ModeBandCall, {"CW", " 20"}).read();
  (void)log.findBySeq("0001").read();
  (void)log.readStatus();
  (void)log.recordCount();
  (void)log.highestSeq();
  (void)log.storedLastSeq();
  (void)log.countGroups();
  // The writers of a damaged log must fail with a status, never crash.
  record.seq = 9999;
  record.call = "W6FUZZ";
  (void)log.insert(record);
  kvl::LogStore::QsoCursor fuzzed = log.walk(kvl::LogOrder::Call, {"W6FUZZ"});
  if (!fuzzed.atEnd()) {
    record = fuzzed.qso();
    record.location = "DX";
    (void)log.update(fuzzed, record);
    (void)log.remove(fuzzed);
    log.next(fuzzed);
  }
  return 0;
}
