#include "rules/county_names.h"

#include <gtest/gtest.h>

namespace kvl::test {
namespace {

TEST(CountyNames, EachCodeHasItsOwnCountysName) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {{"ALA", "Alameda"},    {"CCOS", "Contra Costa"},  {"LAX", "Los Angeles"},  {"SLO", "San Luis Obispo"},
               {"SMAT", "San Mateo"}, {"SMAB", "Santa Barbara"}, {"SCLA", "Santa Clara"}, {"SCRUZ", "Santa Cruz"},
               {"YUBA", "Yuba"},      {"SCLA ", "Santa Clara"}};
  for (const auto& c : cases) EXPECT_EQ(CountyName(c.code), c.name) << c.code;
}

TEST(CountyNames, OnlyCountiesHaveNames) {
  for (const char* code : {"CA", "OR", "", "SCL", "scla"}) EXPECT_EQ(CountyName(code), std::nullopt) << code;
}

// A name out of place would give a county the next one's name: each name starts as its code's
// first letter does.
TEST(CountyNames, NamesFollowTheCountyListsOrder) {
  for (std::size_t i = 0; i < CountyList.size(); ++i) {
    EXPECT_EQ(CountyNames[i].front(), CountyList[i].front()) << CountyList[i] << " " << CountyNames[i];
  }
}

}  // namespace
}  // namespace kvl::test
