// Kept within 79 columns and 50 lines, so that it reads in one terminal window without a
// pager; the manual page says the rest.
#include "app/help_text.h"

#include "version.h"

namespace kvl {

std::string HelpText() {
  return R"(Usage: kvl [OPTION]... [DIRECTORY]
Log the Marovel QSO party on a full-screen terminal of at least 80 x 25.
KVL runs in DIRECTORY, the contest directory, as if started there; without one
it runs in the current directory. Each contest directory keeps its own files.

  -h, --help     show this help and exit
  -V, --version  show the version and exit

Files of a contest directory:
  KVL.SYS        the station setup (F3)
  KVL.MDB        the log, an SQLite database, in the setup's data path; while
                 KVL runs, KVL.MDB-wal and KVL.MDB-shm beside it
  KVL.LCK        the lock held by the KVL that writes the log
  KVL.DAT        the running totals, checked against the log at every start
  CWKEYS.INI     optional CW messages of F5 to F12, one a line: F5:TU 5NN CA
  KVL.INI        optional settings, below
  CALL.SUM .DUP .LOG .DAT .CBR .ADI
                 the contest entry F7 writes: summary sheet, dupe sheet, log
                 listing, export, Cabrillo and ADIF files (CALL is the station
                 call with "/" as "_"; without a call KVL.SUM .DUP .LOG)

KVL.INI sections and keys:
  [backup] path  a directory that gets a copy of the log after every QSO
  [rig] model device speed
                 radio control through hamlib (model 2 is rigctld, device
                 host:port)
  [check] scp history
                 a MASTER.SCP super-check-partial file and a call-history
                 CSV file
  [cabrillo] category-power category-station operators name address email
             club soapbox
                 lines of the Cabrillo log's header (address up to 4 times)
  [shared-log] url position
                 a PostgreSQL connection string and this computer's position
                 0-9, for several positions logging into one log
  [gps] server follow
                 gpsd's host:port (localhost:2947) and what a county
                 reached does: ask, auto or off

Environment:
  TERM           the terminal's type
  TZ             the time zone of the clock; the setup's GMT offset makes UTC
  PGPASSFILE, PGPASSWORD and the other PG* variables of libpq
                 what the [shared-log] url leaves out, such as the password

Exit status: 0 when KVL ended with Esc or only answered, 1 when it could not
run (no terminal to draw on, a contest directory it cannot use, a failure it
names) or not write out its answer, 2 for a wrong command line, 128+N when
signal N ended it.

The manual page has more: man kvl
)";
}

std::string VersionLine() { return "KVL version " + std::string(KvlVersion); }

}  // namespace kvl
