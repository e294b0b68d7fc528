#include "data/station_call.h"

#include <gtest/gtest.h>

namespace kvl::test {
namespace {

TEST(StationCall, IsTheCallSignPartOfTheCall) {
  const struct {
    const char* call;
    const char* station;
  } cases[] = {
      {"N0CALL", "N0CALL"},       {"N0CALL/M", "N0CALL"},    {"N0CALL/P", "N0CALL"},
      {"N0CALL/QRP", "N0CALL"},   {"W6/N0CALL", "N0CALL"},   {"VE3/N0CALL/P", "N0CALL"},
      {"N0CALL/MM", "N0CALL"},    {"K6ABC/7", "K6ABC"},      {"KH6/K6AB", "K6AB"},
      {"N0CALL      ", "N0CALL"}, {"W6/N0CALL   ", "N0CALL"}, {"AB1C/KH6", "AB1C"},
      {"QRP/M", "QRP"},           {"", ""},                  {"/N0CALL", "N0CALL"},
  };
  for (const auto& c : cases) EXPECT_EQ(StationCall(c.call), c.station) << c.call;
}

}  // namespace
}  // namespace kvl::test
