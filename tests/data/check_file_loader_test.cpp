// The check files read in the background: a file that fails is told and costs only its own
// calls, and the lists are there once the thread is done.
#include "data/check_file_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const CheckLists* WaitForLists(CheckFileLoader& loader) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (loader.lists() == nullptr && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return loader.lists();
}

TEST(CheckFileLoader, AFileThatFailsIsToldAndTheOtherIsReadAllTheSame) {
  TempDir dir;
  WriteFileBytes(dir / "MASTER.SCP", "K6XX\nN6RO\n");
  WriteFileBytes(dir / "CQP.TXT", "K6XX,SCLA\n");
  std::mutex mutex;
  std::vector<std::string> told;
  CheckFileLoader loader;
  loader.start(CheckSettings{dir / "MASTER.SCP", dir / "CQP.TXT"}, [&](std::string text) {
    std::lock_guard lock(mutex);
    told.push_back(std::move(text));
  });
  const CheckLists* lists = WaitForLists(loader);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->scp.calls(), (std::vector<std::string>{"K6XX", "N6RO"}));
  EXPECT_EQ(lists->history.calls.size(), 0u);
  std::lock_guard lock(mutex);
  EXPECT_EQ(told, (std::vector<std::string>{"Check file not read: CQP.TXT: no !!Order!! line names the columns"}));
}

TEST(CheckFileLoader, GivesNoListsWhenNothingWasAskedFor) {
  CheckFileLoader loader;
  EXPECT_EQ(loader.lists(), nullptr);
}

}  // namespace
}  // namespace kvl::test
