// The ADIF export read by adif-parser-ts, a reader written for logbooks and not for this
// program: it must find every record and field the program's own reader finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contest_files/adif_reader.h"
#include "contest_files/cabrillo_fixture_log.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const fs::path ReaderDir = fs::path(__FILE__).parent_path() / "adif_parser_check";

// A path as one word for the shell, whatever it holds.
std::string ShellWord(const fs::path& path) {
  std::string word = "'";
  for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

struct OutsideRead {
  AdifFields header;
  std::vector<AdifFields> records;
  bool ran = false;
};

// The "header"/"record" blocks of NAME=value lines that read_adif.js prints.
OutsideRead ReadWithAdifParserTs(const fs::path& file) {
  OutsideRead read;
  const std::string command = "node " + ShellWord(ReaderDir / "read_adif.js") + " " + ShellWord(file) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return read;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
  read.ran = pclose(pipe.release()) == 0;
  EXPECT_TRUE(read.ran) << output;
  AdifFields* block = nullptr;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end - start);
    start = end == std::string::npos ? output.size() : end + 1;
    if (line == "header") {
      block = &read.header;
    } else if (line == "record") {
      read.records.emplace_back();
      block = &read.records.back();
    } else if (const std::size_t equals = line.find('='); block != nullptr && equals != std::string::npos) {
      (*block)[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return read;
}

// The AllBands log as an in-state mobile logs it: dated, each QSO with the county it was
// sent from, some QSOs with counties, and one record without a call that is left out.
std::vector<kvl::Qso> MobileLog() {
  std::vector<kvl::Qso> qsos = AllBandsLog();
  qsos.push_back(MakeQso(13, "CW", " 40", "K6CTY", "SCLA", "0210", "0050"));
  qsos.push_back(MakeQso(14, "PH", " 20", "N6SLO", "SLO", "0215", "0051"));
  qsos.push_back(MakeQso(15, "CW", " 40", "", "NV", "0220", "0052"));
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    qsos[i].date = CivilDate{2026, 10, i < 9 ? 3 : 4};
    qsos[i].sentLocation = i < 7 ? "SCLA" : "SMAT";
  }
  qsos[12].madeFrom = StationPlace{37'412'000, -122'150'500};
  return qsos;
}

TEST(AdifOutsideReader, AdifParserTsReadsEveryRecordAndFieldOfTheExport) {
  if (!fs::exists(ReaderDir / "node_modules" / "adif-parser-ts")) {
    GTEST_SKIP() << "adif-parser-ts is not installed: scripts/install-adif-reader (make test) installs it";
  }
  ProgramFixture f;
  f.writeSetup("N6ZZ", "SCLA");
  const std::vector<kvl::Qso> qsos = MobileLog();
  RunEntryOverLog(f, qsos);
  const fs::path file = f.file("N6ZZ.ADI");
  const AdifFile own = ReadAdif(ReadFileBytes(file));
  ASSERT_TRUE(own.errors.empty()) << ::testing::PrintToString(own.errors);

  const OutsideRead outside = ReadWithAdifParserTs(file);
  ASSERT_TRUE(outside.ran);
  EXPECT_EQ(outside.header.at("ADIF_VER"), "3.1.4");
  EXPECT_EQ(outside.header.at("PROGRAMID"), "KVL");
  ASSERT_EQ(outside.records.size(), qsos.size() - 1) << "the QSO without a call has no record";
  EXPECT_EQ(outside.records, own.records);

  const AdifFields& county = outside.records[12];
  EXPECT_EQ(county.at("CALL"), "K6CTY");
  EXPECT_EQ(county.at("STATE"), "CA");
  EXPECT_EQ(county.at("CNTY"), "CA,Santa Clara");
  EXPECT_EQ(county.at("MY_STATE"), "CA");
  EXPECT_EQ(county.at("MY_CNTY"), "CA,San Mateo");
  EXPECT_EQ(county.at("QSO_DATE"), "20261004");
  EXPECT_EQ(county.at("MY_LAT"), "N037 24.720");
  EXPECT_EQ(county.at("MY_LON"), "W122 09.030");
  EXPECT_EQ(county.at("MY_GRIDSQUARE"), "CM87wj");
  EXPECT_EQ(outside.records[0].count("MY_LAT"), 0u) << "a QSO without a fix has no place";
  EXPECT_EQ(outside.records[13].at("CNTY"), "CA,San Luis Obispo");
  EXPECT_EQ(outside.records[0].at("MY_CNTY"), "CA,Santa Clara");
  for (const AdifFields& record : outside.records) EXPECT_FALSE(record.at("CALL").empty());
}

}  // namespace
}  // namespace kvl::test
