// The built kvl logging onto a disk that fills up: a small tmpfs of its own. The operator is
// told, the program goes on, and once there is room again every QSO shown as logged is in
// the log and none that was refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const std::string Refused = "QSO not logged: KVL.MDB: ";

// A tmpfs mounted on a directory for the life of the object.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, const std::string& size) : where_(where) {
    fs::create_directories(where);
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      problem_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (problem_.empty()) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  const std::string& problem() const { return problem_; }

 private:
  fs::path where_;
  std::string problem_;
};

// Fills the disk with a file of its own and then gives back `room` bytes of it.
bool FillLeaving(const fs::path& ballast, off_t room) {
  const int fd = ::open(ballast.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(64 * 1024, 'x');
  off_t size = 0;
  for (ssize_t written; (written = ::write(fd, block.data(), block.size())) > 0;) size += written;
  const bool full = errno == ENOSPC;
  const bool left = ::ftruncate(fd, size > room ? size - room : 0) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return full && left;
}

class DiskFull : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    disk_ = std::make_unique<SmallDisk>(contest_, "2m");
    if (!disk_->problem().empty()) GTEST_SKIP() << disk_->problem();
    WriteStation(contest_, Station("W1AW", "NV"));
  }

  void Type(TmuxSession& session, const std::string& text) {
    session.sendText(text);
    session.sendKeys({"Enter"});
  }

  // Types one QSO and waits for its fate: shown in the log box, or refused on row 24.
  bool LogQso(TmuxSession& session, const std::string& call, int seq) {
    Type(session, call);
    Type(session, std::to_string(seq));
    Type(session, "SCLA");
    bool shown = false;
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
      shown = PaneColumns(session.row(17), 14, 4) == RightJustify(std::to_string(seq), 4) &&
              PaneColumns(session.row(17), 20, 12) == FixedWidth(call, 12);
      return shown || session.row(24).find(Refused) != std::string::npos;
    })) << session.capture();
    return shown;
  }

  void ExpectRefusalMessage(const TmuxSession& session) {
    const std::string row = session.row(24);
    std::cout << "the operator reads: " << row << std::endl;
    EXPECT_EQ(row.find(Refused), 0u) << row;
    EXPECT_NE(row.find("Return to recover"), std::string::npos) << row;
  }

  TempDir dir_;
  fs::path contest_ = dir_ / "contest";
  std::unique_ptr<SmallDisk> disk_;
  std::string kvl_;
};

TEST_F(DiskFull, TheOperatorIsToldAndEveryQsoShownAsLoggedIsThereAfterwards) {
  std::vector<std::string> shown;
  std::string abandoned;
  {
    TmuxSession session(KvlLine(kvl_, contest_), contest_);
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    ASSERT_TRUE(FillLeaving(contest_ / "ballast", 256 * 1024)) << "could not fill the disk";
    session.sendKeys({"F1"});
    Type(session, "cw");
    Type(session, "20");

    // Logging until the disk refuses a QSO.
    for (int i = 0; i < 100 && abandoned.empty(); ++i) {
      const std::string call = "K6" + std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26);
      if (LogQso(session, call, static_cast<int>(shown.size()) + 1)) {
        shown.push_back(call);
      } else {
        abandoned = call;
      }
    }
    ASSERT_FALSE(abandoned.empty()) << "the disk never filled up";
    ASSERT_FALSE(shown.empty()) << "not even the first QSO fitted";
    ExpectRefusalMessage(session);

    // Enter acknowledges; the QSO is still on the line, and Enter tries it again, in vain.
    session.sendKeys({"Enter"});
    ASSERT_TRUE(
        session.waitUntil([&](const std::string&) { return session.row(24).find(Refused) == std::string::npos; }));
    EXPECT_NE(session.row(16).find(abandoned), std::string::npos) << session.capture();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(RowShows(session, 24, Refused)) << session.capture();
    session.sendKeys({"Enter"});
    // The operator gives up on this one: Esc, and on to the next QSO from the menu.
    session.sendKeys({"Escape"});
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"F1"});
    Type(session, "");  // the last QSO's mode and band
    Type(session, "");
    const std::string retried = "W6RETRY";
    ASSERT_FALSE(LogQso(session, retried, static_cast<int>(shown.size()) + 1)) << "logged on a full disk";
    ExpectRefusalMessage(session);
    session.sendKeys({"Enter"});

    // Room again: Enter in the location field stores the QSO that was refused.
    fs::remove(contest_ / "ballast");
    session.sendKeys({"Enter"});
    const int seq = static_cast<int>(shown.size()) + 1;
    ASSERT_TRUE(session.waitUntil([&](const std::string&) {
      return PaneColumns(session.row(17), 14, 4) == RightJustify(std::to_string(seq), 4);
    })) << session.capture();
    shown.push_back(retried);
    ASSERT_TRUE(LogQso(session, "N6AFTER", seq + 1)) << session.capture();
    shown.push_back("N6AFTER");

    session.sendKeys({"Escape"});
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForEnd()) << session.capture();
  }

  const std::vector<kvl::Qso> log = ReadLog(contest_ / "KVL.MDB");
  ASSERT_EQ(log.size(), shown.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].call, shown[i]);
    EXPECT_EQ(SeqText(log[i].seq), FourDigits(static_cast<int>(i) + 1));
  }
  const ContestTotals rebuilt = RebuildTotals(log, "NV");

  TmuxSession session(KvlLine(kvl_, contest_), contest_);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return ScoreBoxCells(session) == ScoreBoxCells(rebuilt); }))
      << session.capture();
  std::cout << shown.size() - 2 << " QSOs fitted before the disk was full" << std::endl;
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
