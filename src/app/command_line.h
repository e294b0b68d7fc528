// What the command line asks of kvl: an answer printed without starting anything (help, the
// version, what is wrong with the arguments), or a run in the contest directory it names.
#pragma once

#include <optional>
#include <ostream>

namespace kvl {

// The exit status when the command line is answered without a run, a contest directory that
// cannot be used (or is too deep for the log) and a terminal kvl cannot draw on included;
// nothing when kvl is to run, by then in the directory named. Reads and changes no file.
std::optional<int> AnswerCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err);

}  // namespace kvl
