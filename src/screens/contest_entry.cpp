// F7: the entry screen and, on "Y", the whole entry in one run: the summary sheet, the dupe
// sheet, the log listing with its export, the electronic entry and the report page with the
// log check, then the closing texts, which name any QSO stored with a time no clock shows.
// The earlier entry's files are replaced only once every file of the run is complete.
#include "screens/contest_entry.h"

#include "contest_files/dupe_sheet.h"
#include "contest_files/electronic_entry.h"
#include "contest_files/entry_file.h"
#include "contest_files/entry_files.h"
#include "contest_files/html_report.h"
#include "contest_files/impossible_times.h"
#include "contest_files/log_listing.h"
#include "contest_files/logged_qsos.h"
#include "contest_files/station_log_check.h"
#include "contest_files/summary_sheet.h"
#include "data/check_file_loader.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "rules/time_of_day.h"
#include "screens/entry_screen.h"
#include "station/open_log.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

enum class EntryStep {
  AskToPrint,
  ClearLeftovers,
  SummarySheet,
  DupeSheet,
  LogListing,
  ReadLog,
  ElectronicEntry,
  HtmlReport,
  PutInPlace,
  FindImpossibleTimes,
  Finished,
  Failed,
  Leave
};

// The step after a file: the next one, or the failure that stops the run.
EntryStep After(const Status& written, EntryStep next) { return written ? next : EntryStep::Failed; }

// The QSOs whose stored time no clock shows, named as F2 finds them.
Status FindImpossibleTimes(const EntryContext& entry, std::vector<std::string>& names) {
  return ForEachLoggedQso(entry, [&names](Qso& qso) {
    if (!IsTimeOfDay(TimeText(qso.time))) names.push_back(QsoName(qso));
    return Status::Ok();
  });
}

}  // namespace

Task<NextStep> GenerateContestEntry(ContestEntryContext context) {
  const bool open = co_await context.log.ensureOpen();
  if (!open) co_return NextStep::MainScreenEntry;
  const EntryScreenContext screen{context.screen, context.keys, context.settings};
  const EntryContext entry{
      context.screen, context.keyboard, context.settings,    context.multipliers,
      context.totals, context.kvlIni,   context.log.store(), {context.workDir, context.settings.dataPath}};
  EntryFiles files(context.settings.FileStem);
  Status outcome = Status::Ok();
  std::vector<std::string> impossibleTimes;
  std::vector<Qso> qsos;
  EntryStep step = EntryStep::AskToPrint;
  while (step != EntryStep::Leave) {
    switch (step) {
      case EntryStep::AskToPrint:
        step = co_await AskToPrintEntry(screen) ? EntryStep::ClearLeftovers : EntryStep::Leave;
        break;
      case EntryStep::ClearLeftovers:
        RemoveTemporaryEntryFiles(entry.data, files);
        step = EntryStep::SummarySheet;
        break;
      case EntryStep::SummarySheet:
        outcome = WriteSummarySheet(entry, files);
        step = After(outcome, EntryStep::DupeSheet);
        break;
      case EntryStep::DupeSheet:
        outcome = WriteDupeSheet(entry, files);
        step = After(outcome, EntryStep::LogListing);
        break;
      case EntryStep::LogListing:
        outcome = WriteLogListing(entry, files);
        step = After(outcome, EntryStep::ReadLog);
        break;
      case EntryStep::ReadLog:
        // Once, after the listing has marked them, for the electronic entry and the page alike;
        // part of a log is no entry: a log that cannot be read stops the run.
        outcome = ReadEntryQsos(entry, qsos);
        step = After(outcome, EntryStep::ElectronicEntry);
        break;
      case EntryStep::ElectronicEntry:
        outcome = WriteElectronicEntry(entry, qsos, files);
        step = After(outcome, EntryStep::HtmlReport);
        break;
      case EntryStep::HtmlReport:
        outcome = WriteHtmlReport(entry, std::move(qsos), context.checkFiles.lists(), files);
        step = After(outcome, EntryStep::PutInPlace);
        break;
      case EntryStep::PutInPlace:
        outcome = PutEntryFilesInPlace(entry.data, files);
        step = After(outcome, EntryStep::FindImpossibleTimes);
        break;
      case EntryStep::FindImpossibleTimes:
        // The files stand written; a log that cannot be read now names no QSO.
        (void)FindImpossibleTimes(entry, impossibleTimes);
        step = EntryStep::Finished;
        break;
      case EntryStep::Finished:
        co_await ShowEntryFinished(screen, files, impossibleTimes);
        step = EntryStep::Leave;
        break;
      case EntryStep::Failed:
        RemoveTemporaryEntryFiles(entry.data, files);
        co_await ShowEntryFailure(screen, outcome);
        step = EntryStep::Leave;
        break;
      case EntryStep::Leave:
        break;
    }
  }
  NormalColors(context.screen);
  context.screen.clear();
  co_return NextStep::MainScreenEntry;
}

}  // namespace kvl
