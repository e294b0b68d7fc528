/*
 * Runs a table of calls through StationCall and compares each result with the bare call sign. The
 * longest part between slashes wins wherever it stands, and trailing blanks or a dash with what
 * follows are dropped.
 */
#include "data/station_call.h"

#include <gtest/gtest.h>

namespace kvl::test {
namespace {

TEST(StationCall, IsTheCallSignPartOfTheCall) {
  const struct {
    const char* call;
    const char* station;
  } cases[] = {
      {"N0CALL", "N0CALL"},
      {"N0CALL/M", "N0CALL"},
      {"N0CALL/P", "N0CALL"},
      {"N0CALL/QRP", "N0CALL"},
      {"W6/N0CALL", "N0CALL"},
      {"VE3/N0CALL/P", "N0CALL"},
      {"N0CALL/MM", "N0CALL"},
      {"K6ABC/7", "K6ABC"},
      {"KH6/K6AB", "K6AB"},
      {"N0CALL      ", "N0CALL"},
      {"W6/N0CALL   ", "N0CALL"},
      {"AB1C/KH6", "AB1C"},
      {"QRP/M", "QRP"},
      {"", ""},
      {"/N0CALL", "N0CALL"},
      {"N0CALL/AM", "N0CALL"},
      {"K6ABC/KH6", "K6ABC"},
      {"W6ABC/VE3", "W6ABC"},
      {"4X/K6ABC", "K6ABC"},
      {"2E0ABC/P", "2E0ABC"},
      {"DL/N0CALL/M", "N0CALL"},
      {"K6ABC-1", "K6ABC"},
      {"N0CALL/M1", "N0CALL"},
      // Of two parts as long, the call sign ends in a letter and the prefix in a digit.
      {"KH6/N0A", "N0A"},
      {"VE3/W1A/P", "W1A"},
      {"N0A/KH6", "N0A"},
      {"K1A/W2B", "K1A"},
  };
  // EXPECT lets the remaining rows run after a failure, and the printed call tells which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(StationCall(c.call), c.station) << c.call;
}

}  // namespace
}  // namespace kvl::test
