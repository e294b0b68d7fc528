// scripts/log-server itself, on a free port in a directory of the test's own: it makes a
// cluster whose kvl role takes the password it was given (and no other), stops and starts
// it, and never shows the password on a command line that ps lists.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/free_port.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Script = fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "log-server";
constexpr const char* Password = "Kvl-test-9f3Qx7";

// Whether any process's command line holds the text, as ps would list it.
bool OnAnyCommandLine(const std::string& text) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::string line;
    try {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
      continue;  // the process ended while its line was read: it shows nothing any more
    }
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Runs the script with `input` on its standard input; its output, and whether it succeeded.
struct ScriptRun {
  std::string output;
  bool ok = false;
};

ScriptRun RunScript(const TempDir& dir, const std::string& arguments, const std::string& input = "") {
  const fs::path output = dir / "script.out";
  FILE* pipe = ::popen((Script.string() + " " + arguments + " >" + output.string() + " 2>&1").c_str(), "w");
  if (pipe == nullptr) return {};
  std::fputs(input.c_str(), pipe);
  const int status = ::pclose(pipe);
  std::ifstream out(output);
  return {std::string((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>()), status == 0};
}

std::string Url(int port, const std::string& password) {
  return "host=127.0.0.1 port=" + std::to_string(port) + " dbname=kvl user=kvl password=" + password;
}

TEST(LogServerScript, MakesAClusterThatTakesThePasswordStopsAndStartsAndNeverShowsThePassword) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  TempDir dir;
  // The postgres user must reach the cluster's directory when the script runs as root.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path cluster = dir / "cluster";
  const int port = FreeLoopbackPort();
  ASSERT_NE(port, 0);

  std::atomic<bool> creating{true}, shown{false};
  std::thread watcher([&] {
    while (creating) shown = shown || OnAnyCommandLine(Password);
  });
  const ScriptRun created =
      RunScript(dir, "create " + cluster.string() + " " + std::to_string(port), std::string(Password) + "\n");
  creating = false;
  watcher.join();
  ASSERT_TRUE(created.ok) << created.output;
  EXPECT_FALSE(shown) << "the password was on a command line";

  PgSession session;
  const auto deadline = [] { return std::chrono::steady_clock::now() + 5s; };
  ASSERT_TRUE(session.connect(Url(port, Password), deadline())) << session.lastFailure().message();
  const std::optional<PgRows> who = session.run("SELECT current_user", {}, deadline());
  ASSERT_TRUE(who);
  EXPECT_EQ(who->rows.at(0).at(0), "kvl");
  session.close();
  EXPECT_FALSE(session.connect(Url(port, "wrong"), deadline()));
  EXPECT_EQ(session.lastFailure().message(), "password authentication failed for user \"kvl\"");

  EXPECT_TRUE(RunScript(dir, "stop " + cluster.string()).ok);
  EXPECT_FALSE(session.connect(Url(port, Password), deadline()));
  EXPECT_TRUE(RunScript(dir, "start " + cluster.string()).ok);
  EXPECT_TRUE(session.connect(Url(port, Password), deadline())) << session.lastFailure().message();
  session.close();
  const ScriptRun stopped = RunScript(dir, "stop " + cluster.string());
  EXPECT_TRUE(stopped.ok) << stopped.output;
  EXPECT_EQ(RunScript(dir, "status " + cluster.string()).output, "not running\n");
}

}  // namespace
}  // namespace kvl::test
