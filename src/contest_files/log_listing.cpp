// The log listing: the QSOs read in the log's order (a shared log's in the station's) with
// their marks (the first QSO of each multiplier), the pages laid out, then the listing and
// the export written.
#include "contest_files/log_listing.h"

#include <array>

#include "contest_files/entry_file.h"
#include "contest_files/logged_qsos.h"
#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "platform/screen.h"
#include "rules/vocabulary.h"
#include "station/open_log.h"

namespace kvl {
namespace {

constexpr int ProgressRow = 17;
constexpr int ProgressCol = 35;

// The first QSO with each entry of the active MultiplierList; fresh for every listing.
class FirstOccurrence {
 public:
  explicit FirstOccurrence(const MultiplierChoice& choice) : choice_(choice) {}
  std::string markFor(std::string_view multiplier) {
    const int n = MultiplierNumber(choice_, multiplier);
    if (n == 0 || seen_[static_cast<std::size_t>(n)]) return " ";
    seen_[static_cast<std::size_t>(n)] = true;
    return "*";
  }

 private:
  const MultiplierChoice& choice_;
  std::array<bool, MultiplierCount + 1> seen_{};  // [1..MultiplierCount]
};

// The logged QSOs with their marks; every stored NewMult that differs from its mark is
// rewritten on the way. A shared log's marks are only computed: another position's QSOs are
// changed only there, and a change to one of this position's own would travel to every
// position for a mark that each of them computes for itself.
Status ReadMarkedQsos(const EntryContext& entry, std::vector<ListedQso>& qsos) {
  qsos.reserve(LoggedQsoLimit(entry.totals));
  FirstOccurrence firsts(entry.multipliers);
  const bool storesMarks = !entry.log.sharedPosition();
  return ForEachLoggedQso(entry, [&](Qso& qso) {
    const std::string mark = firsts.markFor(qso.location);
    if (storesMarks) qso.newMultiplier = mark == "*";
    qsos.push_back({qso, mark});
    return Status::Ok();
  });
}

void ShowPage(Screen& s, std::size_t page, std::size_t pages) {
  s.printAt(ProgressRow, ProgressCol,
            "Page " + RightJustify(std::to_string(page), 3) + " of" + SignedNumberText(static_cast<long>(pages)) + " ");
}

void WritePages(const EntryContext& entry, EntryFile& file, const std::vector<ListingPage>& pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    ShowPage(entry.screen, i + 1, pages.size());
    file.writeLines(ListingPageHead(entry.settings, i + 1, pages.size()));
    file.writeLines(pages[i]);
    if (i + 1 < pages.size()) file.writeLine("\f");
  }
}

std::vector<std::string> ExportLines(const std::vector<ListedQso>& qsos) {
  std::vector<std::string> lines;
  lines.reserve(qsos.size());
  for (const ListedQso& qso : qsos) lines.push_back(ExportLine(qso));
  return lines;
}

}  // namespace

std::string ExportLine(const ListedQso& qso) {
  const Qso& r = qso.qso;
  return SeqText(r.seq) + " " + TimeText(r.time) + " " + std::string(ModeText(r.mode)) + " " +
         std::string(BandText(r.band)) + " " + CallText(r.call) + " " + NumberText(r.number) + " " +
         LocationText(r.location) + " " + qso.mark;
}

Status WriteLogListing(const EntryContext& entry, EntryFiles& files) {
  entry.screen.printAt(ProgressRow, 20, "Printing log...");
  EntryFile listing(entry.data, files.name("LOG"));
  if (Status created = listing.create(); !created) return created;
  std::vector<ListedQso> qsos;
  if (Status read = ReadMarkedQsos(entry, qsos); !read) return read;
  WritePages(entry, listing, LayOutListing(qsos, entry.settings.startDate));
  if (Status finished = listing.finish(files); !finished) return finished;
  // "KVL" is the stem of a station without a call; its log is not exported.
  if (entry.settings.FileStem != "KVL") {
    if (Status exported = WriteEntryFile(entry.data, files, "DAT", ExportLines(qsos)); !exported) return exported;
  }
  entry.screen.printAt(ProgressRow, ProgressCol, "Done.          ");
  return Status::Ok();
}

}  // namespace kvl
