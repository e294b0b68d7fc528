// Kept within 79 columns and 50 lines, so that it reads in one terminal window without a
// pager; the manual page says the rest.
#include "app/help_text.h"

#include "version.h"

namespace kvl {

// Builds the two texts that kvl prints without starting a run: the usage page and the version
// line. The page is one raw string literal, so line breaks and quotes stand in it as typed, and a
// closing parenthesis directly followed by a double quote would end it early. It starts right
// after the opening parenthesis and ends with its own line break, so AnswerCommandLine prints it
// unchanged. Nothing ties the page to the code it describes: the options repeat LongOptions, and
// exit statuses 0, 1 and 2 repeat the constants in command_line.cpp, so a change there must be
// made here by hand.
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
  CWKEYS.INI     optional CW messages of F1-F12, TU and B4: F5:TU %call% 5NN
  KVL.INI        optional settings, below
  CALL.SUM .DUP .LOG .DAT .CBR .ADI
                 the contest entry F7 writes: summary sheet, dupe sheet, log
                 listing, export, Cabrillo and ADIF files (CALL is the station
                 call with "/" as "_"; without a call KVL.SUM .DUP .LOG)

KVL.INI sections and keys (the manual page tells each):
  [backup] path  a directory that gets a copy of the log after every QSO
  [rig] model device speed   the radio through hamlib (2: rigctld, host:port)
  [cw] keyer     dtr (the CW port's key line, the default) or radio
  [check] scp history   a MASTER.SCP file and a call-history CSV file
  [cabrillo] category-power category-station operators name address email
             club soapbox contest-hours   the Cabrillo header, contest hours
  [shared-log] url position   a PostgreSQL server and this position, 0-9
  [web] listen token   the live station page (127.0.0.1:8073) and its token
  [cluster] host port login password commands keep-minutes
                 a DX cluster for the band map (telnet: the password in clear)
  [operating] enter-sends cq-repeat confirm-exit   Enter's messages, CQ again
  [voice] f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 f11 f12 tu b4 device capture ptt
                 recordings played on phone, the ALSA devices, radio or rts PTT
  [gps] server follow   gpsd (localhost:2947); a county reached: ask, auto or off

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

// The line comes without a line break, unlike HelpText, and AnswerCommandLine adds one when it
// prints it. Converting KvlVersion to std::string first makes the plus sign join two texts, which
// it could not do with two plain character pointers.
std::string VersionLine() { return "KVL version " + std::string(KvlVersion); }

}  // namespace kvl
