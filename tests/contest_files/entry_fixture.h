// A Program over a given log for the contest-entry tests, the keys of one entry run, and
// the contest log behind the golden files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/program_fixture.h"
#include "platform/keyboard.h"
#include "screens/log_fixture.h"
#include "support/temp_dir.h"

namespace kvl::test {

// "y", then a key for the closing message (or the failure message).
NextStep RunEntry(Program& p, ScriptedKeyboard& keyboard);

// The lines of a text file, split at CR LF; a line end of any other kind fails the test.
inline std::vector<std::string> FileLines(const std::filesystem::path& file) {
  const std::string bytes = ReadFileBytes(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << file << " does not end its last line with CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << file;
  return lines;
}

// A log of n QSOs on one band and mode, calls K0AAA, K0AAB, ... in call order, one minute apart.
inline std::vector<kvl::Qso> OneGroupLog(int n, const std::string& mode = "CW", const std::string& band = " 20") {
  std::vector<kvl::Qso> qsos;
  for (int i = 0; i < n; ++i) {
    const std::string call = std::string("K0") + static_cast<char>('A' + i / 676) +
                             static_cast<char>('A' + i / 26 % 26) + static_cast<char>('A' + i % 26);
    const int minute = i % 1440;
    qsos.push_back(MakeQso(i + 1, mode, band, call, "NV", FourDigits(minute / 60 * 100 + minute % 60)));
  }
  return qsos;
}

// The golden log: an in-state station (SCLA) on 40, 20 and 15 m in both modes from 1600 on
// 10/03/26 past midnight, with an hour off the air after 1745, K6ABC worked also as K6ABC/M
// and K6ABC/P, W7AAA and W1NH each logged twice in one group, and two DX QSOs. Three stored
// NewMult marks are wrong (QSOs 1, 17 and 60) for the listing to correct.
inline std::vector<kvl::Qso> GoldenQsos() {
  struct Row {
    const char *mode, *band, *gmt, *call, *number, *multiplier, *stored;
  };
  const std::vector<Row> rows = {
      {"CW", " 40", "1600", "W6OAK", "0001", "CA", " "}, {"CW", " 40", "1602", "K7RAT", "0003", "AZ", "*"},
      {"CW", " 40", "1604", "K6ABC", "0002", "NV", "*"}, {"CW", " 40", "1606", "N7DD", "0010", "OR", "*"},
      {"CW", " 40", "1608", "W7AAA", "0004", "WA", "*"}, {"CW", " 40", "1610", "K5TX", "0007", "TX", "*"},
      {"CW", " 40", "1612", "W2NYC", "0012", "NY", "*"}, {"CW", " 40", "1614", "K8OH", "0005", "OH", "*"},
      {"CW", " 40", "1616", "K4FL", "0009", "FL", "*"},  {"CW", " 40", "1618", "VE3ON", "0015", "ON", "*"},
      {"CW", " 40", "1620", "K6AB", "0021", "NV", " "},  {"CW", " 40", "1622", "K6ABC/M", "0003", "NV", " "},
      {"CW", " 40", "1624", "VE7BC", "0008", "BC", "*"}, {"CW", " 40", "1626", "W3MD", "0030", "MDC", "*"},
      {"CW", " 40", "1628", "N6XYZ", "0044", "CA", " "}, {"CW", " 40", "1630", "K0CO", "0011", "CO", "*"},
      {"CW", " 40", "1632", "W7AAA", "0006", "WA", "*"}, {"CW", " 40", "1634", "KH6HI", "0002", "HI", "*"},
      {"CW", " 40", "1636", "KL7AK", "0001", "AK", "*"}, {"CW", " 40", "1638", "W1CT", "0019", "CT", "*"},
      {"CW", " 20", "1641", "W2NYC", "0025", "NY", " "}, {"CW", " 20", "1645", "K9IL", "0033", "IL", "*"},
      {"CW", " 20", "1650", "W0MN", "0040", "MN", "*"},  {"CW", " 20", "1656", "JA1XYZ", "0012", "DX", " "},
      {"CW", " 20", "1703", "K5TX", "0013", "TX", " "},  {"CW", " 20", "1710", "W4GA", "0027", "GA", "*"},
      {"CW", " 20", "1718", "N8MI", "0020", "MI", "*"},  {"CW", " 20", "1727", "K7UT", "0018", "UT", "*"},
      {"CW", " 20", "1736", "W6OAK", "0031", "CA", " "}, {"CW", " 20", "1745", "K1ME", "0022", "ME", "*"},
      {"PH", " 20", "1845", "W5LA", "0050", "LA", "*"},  {"PH", " 20", "1857", "K6ABC", "0061", "NV", " "},
      {"PH", " 20", "1909", "N4NC", "0012", "NC", "*"},  {"PH", " 20", "1921", "W9IN", "0044", "IN", "*"},
      {"PH", " 20", "1933", "K0KS", "0035", "KS", "*"},  {"PH", " 20", "1945", "W8WV", "0017", "WV", "*"},
      {"PH", " 20", "1957", "K2NJ", "0066", "NJ", "*"},  {"PH", " 20", "2009", "VE2PQ", "0008", "PQ", "*"},
      {"PH", " 20", "2021", "W7MT", "0029", "MT", "*"},  {"PH", " 20", "2033", "K6ABC/P", "0062", "NV", " "},
      {"PH", " 20", "2045", "N1VT", "0041", "VT", "*"},  {"PH", " 20", "2057", "EA8XX", "0005", "DX", " "},
      {"PH", " 20", "2109", "K7WY", "0033", "WY", "*"},  {"PH", " 20", "2121", "W0ND", "0020", "ND", "*"},
      {"PH", " 20", "2133", "W0SD", "0014", "SD", "*"},  {"PH", " 20", "2145", "K5OK", "0038", "OK", "*"},
      {"PH", " 20", "2157", "W5NM", "0049", "NM", "*"},  {"PH", " 20", "2209", "K3PA", "0072", "PA", "*"},
      {"PH", " 20", "2221", "W1RI", "0016", "RI", "*"},  {"PH", " 20", "2233", "N4SC", "0023", "SC", "*"},
      {"PH", " 15", "2245", "K4TN", "0034", "TN", "*"},  {"PH", " 15", "2300", "W4VA", "0051", "VA", "*"},
      {"PH", " 15", "2315", "K6ABC", "0070", "NV", " "}, {"PH", " 15", "2330", "W9WI", "0045", "WI", "*"},
      {"PH", " 15", "2352", "N0NE", "0026", "NE", "*"},  {"PH", " 15", "0004", "W7ID", "0037", "ID", "*"},
      {"PH", " 15", "0010", "K0IA", "0029", "IA", "*"},  {"PH", " 15", "0018", "VE6AB", "0011", "AB", "*"},
      {"PH", " 15", "0025", "W1NH", "0043", "NH", "*"},  {"PH", " 15", "0031", "W1NH", "0044", "NH", "*"},
  };
  std::vector<kvl::Qso> qsos;
  int seq = 0;
  for (const Row& r : rows)
    qsos.push_back(MakeQso(++seq, r.mode, r.band, r.call, r.multiplier, r.gmt, r.number, r.stored));
  return qsos;
}

}  // namespace kvl::test
