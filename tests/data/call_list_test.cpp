// The partial-call search over the log's calls and the check files' calls.
#include "data/call_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

CallList ListOf(const std::vector<std::string>& calls) {
  CallList list;
  for (const std::string& call : calls) list.add(call);
  return list;
}

TEST(CallList, KeepsEachCallOnceInTheOrderFirstAdded) {
  CallList list;
  EXPECT_TRUE(list.add("K6XX"));
  EXPECT_TRUE(list.add("N6RO"));
  EXPECT_FALSE(list.add("K6XX"));
  EXPECT_FALSE(list.add(""));
  EXPECT_FALSE(list.add("K6XX        ")) << "as the log stores it";
  EXPECT_FALSE(list.add("   "));
  EXPECT_EQ(list.calls(), (std::vector<std::string>{"K6XX", "N6RO"}));
  EXPECT_TRUE(list.contains("N6RO"));
  list.clear();
  EXPECT_FALSE(list.contains("N6RO"));
  EXPECT_TRUE(list.add("N6RO"));
}

TEST(FindPartialCalls, GivesTheCallsThatContainTheTextTheLogFirst) {
  const CallList logged = ListOf({"W6YX", "K6XX", "N6XX/M"});
  const CallList scp = ListOf({"AA6XX", "K6XX", "K6XY", "KH6XX", "W1AW"});
  const CallList history = ListOf({"N6XX", "K6XX", "NX6XX"});
  const std::vector<const CallList*> lists = {&logged, &scp, &history};

  struct Case {
    const char* typed;
    std::vector<PartialCall> found;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"6xx", {{"K6XX", 0}, {"N6XX/M", 0}, {"AA6XX", 1}, {"KH6XX", 1}, {"N6XX", 2}, {"NX6XX", 2}}},
      {"K6X", {{"K6XX", 0}, {"K6XY", 1}}},
      {"/M", {{"N6XX/M", 0}}},
      {"X",
       {{"W6YX", 0}, {"K6XX", 0}, {"N6XX/M", 0}, {"AA6XX", 1}, {"K6XY", 1}, {"KH6XX", 1}, {"N6XX", 2}, {"NX6XX", 2}}},
      {"W6YX", {{"W6YX", 0}}},
      {"W1AW", {{"W1AW", 1}}},
      {"ZZ9", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FindPartialCalls(c.typed, lists), c.found);
  }
}

TEST(FindPartialCalls, StopsAtTheLimitTakingTheLogsCallsFirst) {
  std::vector<std::string> many;
  for (int n = 0; n < 12; ++n) many.push_back("K" + std::to_string(n) + "A");
  const CallList logged = ListOf({"W6A", "N6A"});
  const CallList scp = ListOf(many);
  const std::vector<const CallList*> lists = {&logged, &scp};
  const std::vector<PartialCall> found = FindPartialCalls("A", lists);
  ASSERT_EQ(found.size(), PartialCallLimit);
  EXPECT_EQ(found[0], (PartialCall{"W6A", 0}));
  EXPECT_EQ(found[1], (PartialCall{"N6A", 0}));
  EXPECT_EQ(found[9], (PartialCall{"K7A", 1}));
  EXPECT_EQ(FindPartialCalls("A", lists, 3).size(), 3u);
}

}  // namespace
}  // namespace kvl::test
