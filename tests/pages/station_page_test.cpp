// The live page's markup: every part in its place, the station's call escaped, the token on
// every path the page loads, and nothing loaded from anywhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/boundary_shapes.h"
#include "pages/contest_summary.h"
#include "pages/station_page.h"

namespace kvl::test {
namespace {

// Builds the whole page from one contact and searches the finished text for what must and must not
// be there. The contact's call, the finding's text and the station's name all hold markup
// characters, so an insertion left unescaped shows up as a raw tag. The same parts go into the
// document and into the loop over the sections, which ties the two together.
TEST(StationPage, TheDocumentHoldsEveryPartEscapedAndLoadsOnlyItsOwnPaths) {
  Qso qso;
  qso.seq = 1;
  qso.band = Band::B20;
  qso.mode = Mode::Cw;
  qso.time = 1700;
  qso.call = "<B>&W6";
  qso.location = "SCLA";
  const std::vector<Qso> qsos = {qso};
  const ContestSummary summary = SummariseContest(qsos, DetermineHomeLocation("NV"));
  const BoundaryShapes shapes;
  const std::vector<LogFinding> findings = {{1, FindingKind::Unique, "<B>&W6 worked once"}};
  const auto parts = StationPageParts({summary, shapes, "N7<X>", findings, true});
  const std::string page = StationPageDocument("N7<X>", parts, "abcdefghijkl");

  std::vector<std::string> ids;
  for (const auto& [id, markup] : parts) {
    ids.push_back(id);
    EXPECT_NE(page.find("<section id=\"" + id + "\">" + markup + "</section>"), std::string::npos) << id;
  }
  EXPECT_EQ(ids,
            (std::vector<std::string>{"score", "bands", "rate", "bandchart", "map", "last", "positions", "check"}));
  EXPECT_EQ(page.find("<B>"), std::string::npos);
  EXPECT_EQ(page.find("N7<X>"), std::string::npos);
  // The exact text also rules out escaping twice, which would give &amp;lt; here.
  EXPECT_NE(page.find("<td class=\"call\">&lt;B&gt;&amp;W6</td>"), std::string::npos);
  EXPECT_NE(page.find("&lt;B&gt;&amp;W6 worked once"), std::string::npos);
  // The quote straight after the token makes it the end of the address.
  for (const std::string_view path : {StationScriptPath, StationStylePath, StationIconPath})
    EXPECT_NE(page.find("\"" + std::string(path) + "?token=abcdefghijkl\""), std::string::npos) << path;
  // This bars a namespace attribute on an inline SVG as well as outside addresses.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos) << "the only script is loaded from the page's own path";
  EXPECT_EQ(page.find("style="), std::string::npos) << "the policy forbids inline styles";
}

}  // namespace
}  // namespace kvl::test
