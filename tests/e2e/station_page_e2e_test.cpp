// The built kvl's station page in Debian's chromium: it loads with no console error and no
// request leaving kvl, shows the 58 counties with the worked ones filled, fills the county of
// a QSO typed under tmux within a second, and shows a call of markup as text; a request
// without the token, or for any other path, gets nothing and changes nothing.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/qso_uuid.h"
#include "e2e/browser_check.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/free_port.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"
#include "sync/server_log.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The same token goes into KVL.INI and into the URLs. The refused "Shack-Screen-2026" in the table
// of requests differs from it in the last character alone, so keep that near miss if this value
// changes.
constexpr const char* Token = "Shack-Screen-2027";
// Compared whole, both with what the browser saw and with the header of each answer in the table
// of requests, refusals included. A change to the header kvl sends has to be made here too.
constexpr const char* Policy = "default-src 'self'; object-src 'none'; frame-ancestors 'none'";

// The fields stand in the order in which the entry line takes them; TypeQso depends on that.
struct Typed {
  std::string call, number, location;
};

// Values are cut at 200 characters so that one long fact cannot bury the others in a failure's
// trace.
std::string Described(const BrowserFacts& facts) {
  std::string text;
  for (const auto& [name, value] : facts) text += name + ' ' + value.substr(0, 200) + '\n';
  return text;
}

// Only types, and returns without waiting for kvl to take the QSO in. A caller that needs it
// stored must watch row 16 for the next number, as StoreQso does.
void TypeQso(TmuxSession& session, const Typed& qso) {
  for (const std::string& field : {qso.call, qso.number, qso.location}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

// SetUp only decides whether to skip. A test must call StartKvl before StoreQso or Url, because
// until then session_ is empty and port_ is 0. session_ is declared after dir_ and so is destroyed
// first, which ends tmux before the directory kvl runs in goes away.
class StationPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    binary_ = BuiltKvl();
    if (!binary_) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    if (const std::optional<std::string> why = BrowserCheck::Unavailable()) GTEST_SKIP() << *why;
  }

  // kvl at the entry line on CW and 20 m, its page on a free port; `more` adds to KVL.INI.
  void StartKvl(const std::string& more = "") {
    port_ = FreeLoopbackPort();
    WriteStation(dir_.path(), Station("N7XX", "NV"));
    // The file has to be there before the session starts kvl. `more` follows the token line
    // directly, so it must open with a section header of its own, or its keys would fall under
    // [web].
    WriteFileBytes(dir_ / "KVL.INI",
                   "[web]\nlisten = 127.0.0.1:" + std::to_string(port_) + "\ntoken = " + Token + "\n" + more);
    // Wide enough for the side panel, which tells the shared log's state.
    session_.emplace(KvlLine(*binary_, dir_.path()), dir_.path(), 110, 25);
    ASSERT_TRUE(session_->waitFor("F1=Log")) << session_->capture();
    // F1 leaves the main menu for the log; the mode and the band are then typed, each closed with
    // Enter.
    session_->sendKeys({"F1"});
    for (const char* field : {"c", "20"}) {
      session_->sendText(field);
      session_->sendKeys({"Enter"});
    }
    // The last figure on the row is the number of the QSO about to be entered, 1 in an empty log.
    ASSERT_TRUE(RowShows(*session_, 16, "CW    20     1")) << session_->capture();
  }

  // `seq` is the number this QSO gets, and the row moving on to the next one shows that it was
  // taken: with seq 1 the wait is for "CW    20     2".
  void StoreQso(const Typed& qso, int seq) {
    TypeQso(*session_, qso);
    ASSERT_TRUE(RowShows(*session_, 16, "CW    20     " + std::to_string(seq + 1))) << session_->capture();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Kept beside the binary and not in dir_, so the picture outlasts the test.
  fs::path Screenshot(const std::string& name) const { return fs::path(*binary_).parent_path() / "screenshots" / name; }

  TempDir dir_;
  std::optional<std::string> binary_;
  int port_ = 0;
  std::optional<TmuxSession> session_;
};

// One QSO is stored before the page opens and two are typed after it, so the "load." facts and the
// "fill" facts cover different counties.
TEST_F(StationPageEndToEnd, LoadsCleanlyAndFillsATypedCountyWithinASecondShowingMarkupAsText) {
  StartKvl();
  StoreQso({"w6abc", "12", "lax"}, 1);
  BrowserCheck browser(Url("/?token=" + std::string(Token)), Screenshot("station_page.png"));
  // Nothing more may be typed until the event stream is up: a QSO stored earlier could arrive with
  // the page itself and would then not be a fill.
  ASSERT_TRUE(browser.ready()) << "the page or its event stream did not come up";

  // TypeQso and not StoreQso, so that the browser is told of SCLA straight after the last Enter
  // and not after a wait for the screen.
  TypeQso(*session_, {"k6xyz", "5", "scla"});
  browser.typed("SCLA");
  ASSERT_TRUE(RowShows(*session_, 16, "CW    20     3")) << session_->capture();
  StoreQso({"<SCRIPT>&", "7", "sf"}, 3);
  browser.typed("SF");
  const BrowserFacts facts = browser.finish();
  SCOPED_TRACE("the browser saw:\n" + Described(facts));

  EXPECT_EQ(FactsNamed(facts, "status"), std::vector<std::string>{"200"});
  EXPECT_EQ(FactsNamed(facts, "policy"), std::vector<std::string>{Policy});
  EXPECT_EQ(FactsNamed(facts, "consoleError"), std::vector<std::string>{});
  EXPECT_EQ(FactsNamed(facts, "foreignRequest"), std::vector<std::string>{});
  EXPECT_EQ(FactsNamed(facts, "load.counties"), std::vector<std::string>{"58"});
  EXPECT_EQ(FactsNamed(facts, "load.worked"), std::vector<std::string>{"LAX"});
  EXPECT_EQ(FactsNamed(facts, "load.unfilledWorked"), std::vector<std::string>{"0"});

  const std::vector<std::string> fills = FactsNamed(facts, "fill");
  // One fill for each county announced with typed(); LAX was already filled when the page loaded.
  ASSERT_EQ(fills.size(), 2u);
  for (const std::string& fill : fills) {
    // A fill reads as a county, a space and a time: "SCLA 120" gives "120". "never" has to be
    // ruled out before std::stoi, which throws on text that is no number.
    const std::string milliseconds = fill.substr(fill.find(' ') + 1);
    ASSERT_NE(milliseconds, "never") << fill;
    EXPECT_LT(std::stoi(milliseconds), 1000) << fill;
  }
  EXPECT_EQ(FactsNamed(facts, "end.counties"), std::vector<std::string>{"58"});
  EXPECT_EQ(FactsNamed(facts, "end.worked"), std::vector<std::string>{"LAX SF SCLA"});  // in the county list's order
  EXPECT_EQ(FactsNamed(facts, "end.unfilledWorked"), std::vector<std::string>{"0"});
  // The call is text in its cell, and the page still runs its own script alone.
  const std::vector<std::string> calls = FactsNamed(facts, "end.call");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "<SCRIPT>&"), calls.end());
  // Had the call been taken as markup, its <SCRIPT> would have made a second script element.
  EXPECT_EQ(FactsNamed(facts, "end.scripts"), std::vector<std::string>{"1"});
  EXPECT_TRUE(fs::exists(Screenshot("station_page.png")));
}

TEST_F(StationPageEndToEnd, ARequestWithoutTheTokenOrForAnotherPathGetsNothingAndChangesNothing) {
  StartKvl();
  StoreQso({"w6abc", "12", "lax"}, 1);
  httplib::Client client("127.0.0.1", port_);
  const std::string token = std::string("token=") + Token;
  // The refusals below are checked for the absence of W6ABC, which proves something only once the
  // page is known to show it. A failed connection gives an empty result, hence the test of `page`
  // before its body is read.
  ASSERT_TRUE(session_->waitUntil([&](const std::string&) {
    const httplib::Result page = client.Get("/?" + token);
    return page && page->body.find("W6ABC") != std::string::npos;
  })) << "the page never showed the QSO";
  // Without the right token the answer is 403, even for kvl.js; with it, an unknown path gives 404
  // and another method on "/" gives 405. The last case is the control: the same client with the
  // right token gets the page.
  const struct {
    const char* method;
    std::string path;
    int status;
  } cases[] = {
      {"GET", "/", 403},
      {"GET", "/?token=Shack-Screen-2026", 403},
      {"GET", "/events", 403},
      {"GET", "/kvl.js", 403},
      {"GET", "/KVL.MDB?" + token, 404},
      {"GET", "/../KVL.SYS?" + token, 404},
      {"GET", "/admin?" + token, 404},
      {"POST", "/?" + token, 405},
      {"DELETE", "/?" + token, 405},
      {"GET", "/?" + token, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ' ' + c.path);
    // The POST carries a call, so a page that accepted it would leave a second QSO for the checks
    // after the loop to find.
    const httplib::Result result = std::string(c.method) == "GET"    ? client.Get(c.path)
                                   : std::string(c.method) == "POST" ? client.Post(c.path, "call=K1ABC", "text/plain")
                                                                     : client.Delete(c.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), Policy);
    // Compares two truths: the QSO must be in the body when the status expected is 200 and must be
    // missing from it otherwise.
    EXPECT_EQ(result->body.find("W6ABC") != std::string::npos, c.status == 200) << result->body.substr(0, 200);
  }
  // Still the one QSO, on the screen as in the log.
  ASSERT_TRUE(RowShows(*session_, 16, "CW    20     2")) << session_->capture();
  // The first Escape goes back to the main menu and the second ends kvl. The log is counted only
  // after that, when kvl can write nothing more to it.
  session_->sendKeys({"Escape"});
  ASSERT_TRUE(session_->waitFor("F1=Log")) << session_->capture();
  session_->sendKeys({"Escape"});
  ASSERT_TRUE(session_->waitForEnd()) << session_->capture();
  EXPECT_EQ(ReadLog(dir_ / "KVL.MDB").size(), 1u);
}

// Another position's QSO planted on the shared log's server, with a call of markup: the page
// shows the whole station with each position's part, and the call as text.
TEST_F(StationPageEndToEnd, AQsoFromTheSharedLogsServerShowsAsTextWithItsPosition) {
  // Skipped here and not in SetUp, since the other tests need no PostgreSQL.
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  StartKvl("[shared-log]\nurl = " + server.url() + "\nposition = 2\n");
  // This text stands in the side panel, which is why StartKvl asks for 110 columns.
  ASSERT_TRUE(session_->waitFor("Server connected", 30s)) << session_->capture();
  StoreQso({"w6abc", "12", "lax"}, 1);
  BrowserCheck browser(Url("/?token=" + std::string(Token)), Screenshot("station_page_shared.png"));
  ASSERT_TRUE(browser.ready()) << "the page or its event stream did not come up";

  // The change is sent over a connection of the test's own, as position 1, while kvl runs as
  // position 2. Its new uuid makes it a QSO apart from the one typed above.
  SharedChange planted;
  planted.uuid = NewQsoUuid();
  planted.position = 1;
  planted.qso = SampleQsos(1, 3).front();
  planted.qso->call = "<SCRIPT>&";
  planted.qso->location = "SF";
  PgSession other;
  ASSERT_TRUE(other.connect(server.url(), std::chrono::steady_clock::now() + 5s));
  ASSERT_TRUE(SendChanges(other, std::span(&planted, 1), 5s)) << other.lastFailure().message();
  // Two QSOs in the local log mean that the planted one has come down from the server; only then
  // is the browser told to look for SF.
  ASSERT_TRUE(session_->waitUntil([&](const std::string&) { return ReadLog(dir_ / "KVL.MDB").size() == 2; }, 20s))
      << session_->capture();
  browser.typed("SF");
  const BrowserFacts facts = browser.finish();
  SCOPED_TRACE("the browser saw:\n" + Described(facts));

  EXPECT_EQ(FactsNamed(facts, "consoleError"), std::vector<std::string>{});
  EXPECT_EQ(FactsNamed(facts, "foreignRequest"), std::vector<std::string>{});
  const std::vector<std::string> fills = FactsNamed(facts, "fill");
  ASSERT_EQ(fills.size(), 1u);
  // Only the arrival is checked; the limit of one second in the first test is for QSOs typed at
  // kvl itself.
  EXPECT_NE(fills.front(), "SF never");
  EXPECT_EQ(FactsNamed(facts, "end.worked"), std::vector<std::string>{"LAX SF"});
  const std::vector<std::string> calls = FactsNamed(facts, "end.call");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "<SCRIPT>&"), calls.end());
  EXPECT_EQ(FactsNamed(facts, "end.scripts"), std::vector<std::string>{"1"});
  EXPECT_EQ(FactsNamed(facts, "end.positions"), std::vector<std::string>{"1 2"});
}

}  // namespace
}  // namespace kvl::test
