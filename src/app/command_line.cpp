// The options follow the GNU conventions an operator knows from every other terminal program:
// getopt_long, long and short names, "--" before a directory that starts with "-".
#include "app/command_line.h"

#include <getopt.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "app/help_text.h"
#include "data/log_path_limit.h"
#include "platform/directory_check.h"
#include "platform/terminal.h"

namespace kvl {
namespace {

enum class CommandLineRequest { Run, Help, Version, Misuse };

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::Run;
  std::optional<std::filesystem::path> contestDirectory;
  std::string misuse;  // what is wrong with the arguments, for Misuse
};

constexpr int ExitDone = 0;
constexpr int ExitCannotRun = 1;
constexpr int ExitMisuse = 2;

const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

bool IsOptionLetter(int letter) {
  for (const option& each : LongOptions) {
    if (each.name != nullptr && each.val == letter) return true;
  }
  return false;
}

// getopt_long leaves an unknown letter in optopt; an unknown long option, or a value given to
// one that takes none, is named only by the argument it has just passed.
std::string Refusal(char* argv[]) {
  if (optopt != 0 && !IsOptionLetter(optopt)) return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  const std::string argument = argv[optind - 1];
  if (optopt == 0) return "unknown option '" + argument + "'";
  return "option '" + argument.substr(0, argument.find('=')) + "' takes no value";
}

CommandLine Misuse(std::string what) {
  CommandLine misuse;
  misuse.request = CommandLineRequest::Misuse;
  misuse.misuse = std::move(what);
  return misuse;
}

Status EnterContestDirectory(const std::filesystem::path& directory) {
  const Status usable = CheckWritableDirectory(directory);
  if (!usable) return usable;
  std::error_code failure;
  std::filesystem::current_path(directory, failure);
  if (failure) return Status::Failure(CodeOfErrno(failure.value()), failure.message());
  return Status::Ok();
}

// The path is measured as SQLite will be given it, from the root.
Status CheckCurrentDirectoryDepth() {
  std::error_code failure;
  const std::filesystem::path here = std::filesystem::current_path(failure);
  if (failure) return Status::Failure(CodeOfErrno(failure.value()), failure.message());
  return CheckLogDirectoryDepth(here);
}

// A help cut short by a full disk under a redirection must not pass for one printed.
int Printed(std::ostream& out, std::ostream& err, const std::string& text) {
  out << text << std::flush;
  if (out) return ExitDone;
  err << "kvl: cannot write to standard output\n";
  return ExitCannotRun;
}

CommandLine ParseCommandLine(int argc, char* argv[]) {
  CommandLine line;
  bool help = false, version = false;
  opterr = 0;  // the messages are kvl's own, in its own words
  optind = 1;
  for (int option; (option = getopt_long(argc, argv, "hV", LongOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      default:
        return Misuse(Refusal(argv));
    }
  }
  if (optind < argc) line.contestDirectory = argv[optind++];
  if (optind < argc) return Misuse(std::string("one contest directory only, not also ") + argv[optind]);
  if (help) {
    line.request = CommandLineRequest::Help;
  } else if (version) {
    line.request = CommandLineRequest::Version;
  }
  return line;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.request) {
    case CommandLineRequest::Help:
      return Printed(out, err, HelpText());
    case CommandLineRequest::Version:
      return Printed(out, err, VersionLine() + "\n");
    case CommandLineRequest::Misuse:
      err << "kvl: " << line.misuse << "\nTry 'kvl --help' for more information.\n";
      return ExitMisuse;
    case CommandLineRequest::Run:
      break;
  }
  const Status entered = line.contestDirectory ? EnterContestDirectory(*line.contestDirectory) : Status::Ok();
  const Status usable = entered ? CheckCurrentDirectoryDepth() : entered;
  if (!usable) {
    std::error_code ignored;
    const std::filesystem::path shown = line.contestDirectory.value_or(std::filesystem::current_path(ignored));
    err << "kvl: cannot run in " << shown.string() << ": " << usable.message() << '\n';
    return ExitCannotRun;
  }
  if (const Status terminal = CheckTerminal(); !terminal) {
    err << "kvl: " << terminal.message() << '\n';
    return ExitCannotRun;
  }
  return std::nullopt;
}

}  // namespace kvl
