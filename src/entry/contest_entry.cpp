// F7: the entry screen and, on "Y", the whole entry in one run: the summary sheet, the dupe
// sheet, the log listing with its export and the electronic entry, then the closing texts.
#include "entry/contest_entry.h"

#include "console/field_input.h"
#include "console/open_log.h"
#include "entry/dupe_sheet.h"
#include "entry/electronic_entry.h"
#include "entry/entry_files.h"
#include "entry/entry_screen.h"
#include "entry/log_listing.h"
#include "entry/summary_sheet.h"

namespace kvl {
namespace {

enum class EntryStep { AskToPrint, SummarySheet, DupeSheet, LogListing, ElectronicEntry, Finished, Failed, Leave };

// The step after a file: the next one, or the failure that stops the run.
EntryStep After(const Status& written, EntryStep next) { return written ? next : EntryStep::Failed; }

}  // namespace

NextStep GenerateContestEntry(Program& p) {
  if (!EnsureLogOpen(p)) return NextStep::MainScreenEntry;
  EntryFiles files(p.settings.FileStem);
  Status outcome = Status::Ok();
  EntryStep step = EntryStep::AskToPrint;
  while (step != EntryStep::Leave) {
    switch (step) {
      case EntryStep::AskToPrint:
        step = AskToPrintEntry(p) ? EntryStep::SummarySheet : EntryStep::Leave;
        break;
      case EntryStep::SummarySheet:
        outcome = WriteSummarySheet(p, files);
        step = After(outcome, EntryStep::DupeSheet);
        break;
      case EntryStep::DupeSheet:
        outcome = WriteDupeSheet(p, files);
        step = After(outcome, EntryStep::LogListing);
        break;
      case EntryStep::LogListing:
        outcome = WriteLogListing(p, files);
        step = After(outcome, EntryStep::ElectronicEntry);
        break;
      case EntryStep::ElectronicEntry:
        outcome = WriteElectronicEntry(p, files);
        step = After(outcome, EntryStep::Finished);
        break;
      case EntryStep::Finished:
        ShowEntryFinished(p, files);
        step = EntryStep::Leave;
        break;
      case EntryStep::Failed:
        ShowEntryFailure(p, outcome);
        step = EntryStep::Leave;
        break;
      case EntryStep::Leave:
        break;
    }
  }
  NormalColors(p.screen);
  p.screen.clear();
  return NextStep::MainScreenEntry;
}

}  // namespace kvl
