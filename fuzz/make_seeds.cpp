// Writes one well-formed file of each kind into the fuzzers' corpus folders, so that the
// mutations start from what KVL itself writes instead of from nothing: a random KVL.MDB is
// almost never a database, while a damaged real one reaches SQLite's every reader.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/totals_file.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs and zero bytes of a seed as they are. An existing file of that
// name is replaced, but its folder must already exist, since the stream creates none.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

kvl::StationSettings Station() {
  kvl::StationSettings s;
  s.stationCall = "N6XX/M";
  s.location = "SCLA";
  s.entryClass = "SO";
  s.startDate = "10/03/26";
  s.startTime = "1600";
  s.gmtOffset = 8;
  s.cwPort = 1;
  s.cwSpeed = 28;
  s.foreground = 14;
  s.logBackground = 1;
  s.dataPath = "logs/";
  return s;
}

// The string is built from a pair of iterators, so a zero byte in the record is copied like any
// other and does not cut the seed short.
void SetupSeed(const fs::path& dir) {
  const kvl::SetupRecord record = kvl::BuildSetupRecord(Station());
  WriteBytes(dir / "seed-station", std::string(record.bytes.begin(), record.bytes.end()));
}

void CwMessageSeed(const fs::path& dir) {
  // Beside plain messages the lines hold a key in lower case, a key number past F12, a line
  // without a colon, an empty text, a text with colons of its own and a last line that ends in LF
  // alone.
  WriteBytes(dir / "seed-messages",
             "F5:TU 5NN SCLA\r\nF6:CQ CQ MAROVEL DE N6XX\r\nF12: QRZ? \r\nf7:lower\r\nF13:none\r\nno colon\r\n"
             "F8:\r\nF9:A:B:C\n");
}

bool TotalsSeed(const fs::path& dir, const fs::path& scratch) {
  kvl::TotalsSnapshot snapshot;
  // Marks every third entry, 1, 4, 7 and so on to 58: 20 entries, each holding its own index, so
  // that no two are alike.
  for (int n = 1; n <= 58; n += 3) snapshot.multWorked[n] = static_cast<std::int16_t>(n);
  snapshot.bandModeCount[4][1] = 120;
  snapshot.bandModeCount[2][2] = 33;
  // The two counts above add up to this number: 120 + 33 = 153.
  snapshot.lastSeq = 153;
  const fs::path file = scratch / "KVL.DAT";
  {
    // The inner block ends the life of the totals object before the file is read back for the
    // seed.
    kvl::TotalsFile totals;
    if (!totals.open(file) || !totals.writeAll(snapshot)) return false;
  }
  WriteBytes(dir / "seed-totals", ReadBytes(file));
  return true;
}

// The sequence number doubles as the number sent, and only QSO 1 is flagged as a new multiplier.
kvl::Qso Qso(int seq, const char* band, const char* mode, const char* call, const char* mult) {
  kvl::Qso q;
  q.seq = seq;
  q.band = kvl::BandOfText(band);
  q.mode = kvl::ModeOfText(mode);
  q.time = 1602;
  q.call = call;
  q.number = seq;
  q.location = mult;
  q.newMultiplier = seq == 1;
  return q;
}

// Keys of several terminals' encodings, a character of each UTF-8 length and a cut sequence.
void KeySequenceSeed(const fs::path& dir) {
  WriteBytes(dir / "seed-keys",
             "W6ABC\r\x1b[11~\x1b[[A\x1bOP\x1b[1;5P\x1b[H\x1b[F\x1b[5~\x1b[3~\x1b[A\x1bOD"
             "\xc3\x84\xe2\x96\x88\xf0\x9f\x93\xbb\x7f\x08\x1b\x1b[");
}

void KvlIniSeed(const fs::path& dir) {
  WriteBytes(dir / "seed-ini",
             "; the second copy of the log\n[backup]\npath = backup ; another disk\n[rig]\nmodel=2\n");
}

void CheckFilesSeed(const fs::path& dir) {
  // Both seeds go into one folder because the fuzz target gives the same bytes to both readers,
  // the one for MASTER.SCP and the one for call histories.
  WriteBytes(dir / "seed-scp", "# Master.scp\r\nK6XX\r\nN6RO\r\nVE3/N0CALL/P\r\n");
  WriteBytes(dir / "seed-history",
             "!!Order!!,Call,Name,Exch1,UserText,\r\n# CQP\r\nK6XX,Bob,SCLA,\r\n\"W1AW\",,CT\r\n");
}

bool LogSeed(const fs::path& dir, const fs::path& scratch) {
  const fs::path file = scratch / "KVL.MDB";
  {
    kvl::LogStore log;
    if (!log.create(file)) return false;
    // QSOs 1 and 3 share 20 m CW, so the fuzz target's walk by mode, band and call has two records
    // to find there, while QSO 2 differs in both and has a "/" in its call.
    if (!log.insert(Qso(1, " 20", "CW", "W6ABC", "NV")) || !log.insert(Qso(2, " 40", "PH", "VE3XYZ/M", "ON")) ||
        !log.insert(Qso(3, " 20", "CW", "K1AR", "MA"))) {
      return false;
    }
  }
  WriteBytes(dir / "seed-log", ReadBytes(file));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvl_fuzz_seeds <corpus folder>\n";
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path scratch = corpus / "scratch";
  for (const char* target :
       {"setup_record", "cw_message_file", "totals_file", "log_store", "key_sequence", "kvl_ini", "check_files"}) {
    fs::create_directories(corpus / target);
  }
  // Clears what an interrupted run left behind, so that the totals and the log start from new
  // files.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  SetupSeed(corpus / "setup_record");
  CwMessageSeed(corpus / "cw_message_file");
  KeySequenceSeed(corpus / "key_sequence");
  KvlIniSeed(corpus / "kvl_ini");
  CheckFilesSeed(corpus / "check_files");
  // The log seed is not tried once the totals seed has failed.
  const bool written = TotalsSeed(corpus / "totals_file", scratch) && LogSeed(corpus / "log_store", scratch);
  // Comes before the check of the result, so the scratch folder goes after a failure too and does
  // not stay in the corpus.
  fs::remove_all(scratch);
  if (!written) {
    std::cerr << "kvl_fuzz_seeds: could not write the totals or log seed\n";
    return 1;
  }
  return 0;
}
