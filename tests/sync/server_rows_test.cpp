// Rows of the server's table that no position of this program wrote, as another program or
// a damaged dump may leave them: each is skipped and named, nothing of it is stored, and
// the QSOs around them arrive as ever.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/qso_uuid.h"
#include "support/postgres_server.h"
#include "sync/pg_session.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

struct BadRow {
  std::string what;     // the fault, as the reason names it
  std::string columns;  // position, deleted, seq, band, mode, gmt, callsign, number, multiplier, newmult,
                        // freq, sentloc, qsodate as SQL values
};

// A good row's values, each case spoiling one of them.
const std::vector<BadRow>& BadRows() {
  static const std::vector<BadRow> rows = {
      {"position '12'", "12, false, '0001', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"position '-1'", "-1, false, '0001', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"position ''", "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"},
      {"deleted mark ''", "3, NULL, '0001', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"Seq ''", "3, false, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"},
      {"band 'XX'", "3, false, '0002', 'XX', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"mode 'AM'", "3, false, '0003', ' 20', 'AM', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"time '2400'", "3, false, '0004', ' 20', 'CW', '2400', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"time '1260'", "3, false, '0005', ' 20', 'CW', '1260', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"call 'k1bad'", "3, false, '0006', ' 20', 'CW', '1600', 'k1bad', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"call 'K1BAD/MOBILE/P'",
       "3, false, '0007', ' 20', 'CW', '1600', 'K1BAD/MOBILE/P', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"call 'K1?BAD'",
       "3, false, '0008', ' 20', 'CW', '1600', E'K1\\x01BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"number '12AB'", "3, false, '0009', ' 20', 'CW', '1600', 'K1BAD', '12AB', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"number '12345'",
       "3, false, '0010', ' 20', 'CW', '1600', 'K1BAD', '12345', 'SCLA', ' ', '', 'SCLA', '20270103'"},
      {"date '20270231'",
       "3, false, '0011', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '', 'SCLA', '20270231'"},
      {"location 'SCLARA'",
       "3, false, '0012', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLARA', ' ', '', 'SCLA', '20270103'"},
      {"frequency '14.025'",
       "3, false, '0013', ' 20', 'CW', '1600', 'K1BAD', '0001', 'SCLA', ' ', '14.025', 'SCLA', '20270103'"},
  };
  return rows;
}

// The table as another program could leave it: without the checks this program makes it with.
void LoosenTable(PgSession& session) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  ASSERT_TRUE(session.run("ALTER TABLE kvl_qsos DROP CONSTRAINT kvl_qsos_position_check", {}, deadline))
      << session.lastFailure().message();
  for (const char* column : {"position", "deleted", "seq", "band", "mode", "gmt", "callsign", "number", "multiplier",
                             "newmult", "freq", "sentloc", "qsodate"}) {
    ASSERT_TRUE(session.run((std::string("ALTER TABLE kvl_qsos ALTER COLUMN ") + column + " DROP NOT NULL").c_str(), {},
                            deadline))
        << session.lastFailure().message();
  }
}

void Insert(PgSession& session, const std::string& columns) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  ASSERT_TRUE(
      session.run(("INSERT INTO kvl_qsos (uuid, change, position, deleted, seq, band, mode, gmt, callsign, number,"
                   " multiplier, newmult, freq, sentloc, qsodate) SELECT $1::uuid, last + 1, " +
                   columns + " FROM kvl_last_change")
                      .c_str(),
                  {NewQsoUuid()}, deadline))
      << session.lastFailure().message();
  ASSERT_TRUE(session.run("UPDATE kvl_last_change SET last = last + 1", {}, deadline));
}

TEST(ServerRows, EveryBadRowIsSkippedAndNamedAndNothingOfItIsStoredAlsoAtTheNextStart) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  LibeventLoop loop;
  {
    // The first position makes the tables.
    SharedPosition maker(server.url(), 1, loop);
    ASSERT_TRUE(RunLoopUntil(loop, [&] { return maker.state == ServerState::Connected; })) << maker.reason;
  }
  PgSession session;
  ASSERT_TRUE(session.connect(server.url(), std::chrono::steady_clock::now() + 5s));
  LoosenTable(session);
  Insert(session,
         "3, false, '0001', ' 20', 'CW', '1600', 'K1GOOD', '0001', 'SCLA', '*', '14025000', 'SCLA', '20270103'");
  for (const BadRow& row : BadRows()) Insert(session, row.columns);
  Insert(session, "3, false, '0002', ' 40', 'PH', '2359', 'K2GOOD', '', 'SCLA', ' ', '', 'SCLA', ''");

  std::vector<RefusedRow> refused;
  SharedPosition two(server.url(), 2, loop);
  two.onNews = [&](const SharedLogNews& news) {
    refused.insert(refused.end(), news.refused.begin(), news.refused.end());
  };
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return two.find("K2GOOD").has_value(); })) << two.reason;
  EXPECT_TRUE(two.find("K1GOOD"));
  EXPECT_EQ(two.log.recordCount(), 2) << "no bad row stored";
  EXPECT_FALSE(two.find("K1BAD"));
  ASSERT_EQ(refused.size(), BadRows().size());
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(refused[i].fault, BadRows()[i].what);
    EXPECT_EQ(refused[i].number, static_cast<std::int64_t>(i) + 2);
  }

  // The rows read are behind the log's cursor, the last of them one skipped.
  Insert(session, "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return refused.size() == BadRows().size() + 1; }));
  ASSERT_TRUE(
      RunLoopUntil(loop, [&] { return two.log.lastAppliedChange() == static_cast<std::int64_t>(refused.size()) + 2; }));
  refused.clear();
  two.restart();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return two.state == ServerState::Connected; }));
  loop.runOnce(500ms);
  EXPECT_TRUE(refused.empty()) << "named once, not again at the next start";
  EXPECT_EQ(two.log.recordCount(), 2);
}

}  // namespace
}  // namespace kvl::test
