// inih parses; we feed it the file one line per call so that every key knows its line.
#include "data/ini_file.h"

#include <ini.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace kvl {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The name a section header gives, as inih reads one: a line that starts with "[" and
// holds a "]". A "[" without "]" is a syntax error that leaves the section as it was.
std::optional<std::string> HeaderSection(std::string_view line) {
  line = Trimmed(line);
  const std::size_t close = line.find(']');
  if (!line.starts_with('[') || close == std::string_view::npos) return std::nullopt;
  return Lower(Trimmed(line.substr(1, close - 1)));
}

struct LineSource {
  std::string_view text;
  std::size_t pos = 0;
  int line = 0;
  std::string section;  // the section the line last handed out stands in
  std::vector<std::string> sectionOfLine;
  IniFile* result = nullptr;

  void fault(IniLineFault kind) { result->faultyLines.push_back({line, kind, section}); }
};

// inih's fgets: one whole line per call, so the count of calls is the line number. A line
// longer than inih's buffer would come back in pieces read as lines of their own; it is cut
// and counted as unreadable instead. A line holding a NUL byte reaches inih as an empty one.
char* NextLine(char* buffer, int size, void* stream) {
  auto& source = *static_cast<LineSource*>(stream);
  if (source.pos >= source.text.size()) return nullptr;
  std::size_t end = source.text.find('\n', source.pos);
  end = end == std::string_view::npos ? source.text.size() : end + 1;
  std::string_view line = source.text.substr(source.pos, end - source.pos);
  source.pos = end;
  ++source.line;
  source.sectionOfLine.push_back(source.section);

  const bool holdsNul = line.find('\0') != std::string_view::npos;
  if (holdsNul) line = "\n";
  std::string_view header = line;
  if (source.line == 1 && header.starts_with(ByteOrderMark)) header.remove_prefix(ByteOrderMark.size());
  if (std::optional<std::string> name = HeaderSection(header)) {
    source.section = *name;
    source.sectionOfLine.back() = *name;
    source.result->headers.push_back({*name, source.line});
  }

  const auto room = static_cast<std::size_t>(size - 1);
  if (holdsNul) source.fault(IniLineFault::NulByte);
  if (line.size() > room) source.fault(IniLineFault::TooLong);
  const std::string_view kept = line.substr(0, room);
  kept.copy(buffer, kept.size());
  buffer[kept.size()] = '\0';
  return buffer;
}

int TakeEntry(void* user, const char* section, const char* key, const char* value) {
  auto& source = *static_cast<LineSource*>(user);
  source.result->entries.push_back(IniEntry{Lower(section), Lower(key), value, source.line});
  return 1;  // every value is judged later, by the feature it belongs to
}

// Only a plain file: the open of a FIFO would wait for a writer, and a device may never end.
std::optional<std::string> WholeFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Parse(std::string_view text, IniFile& result) {
  LineSource source;
  source.text = text;
  source.result = &result;
  const int errorLine = ini_parse_stream(NextLine, &source, TakeEntry, &source);
  std::vector<IniFaultyLine>& faulty = result.faultyLines;
  const bool alreadyNamed =
      std::any_of(faulty.begin(), faulty.end(), [&](const IniFaultyLine& f) { return f.line == errorLine; });
  if (errorLine > 0 && !alreadyNamed) {
    const std::string& section = source.sectionOfLine[static_cast<std::size_t>(errorLine - 1)];
    const auto later =
        std::find_if(faulty.begin(), faulty.end(), [&](const IniFaultyLine& f) { return f.line > errorLine; });
    faulty.insert(later, IniFaultyLine{errorLine, IniLineFault::NotAnIniLine, section});
  }
}

}  // namespace

IniFile ReadIniFile(const std::filesystem::path& file) {
  IniFile result;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return result;
  result.present = true;
  if (std::optional<std::string> text = WholeFile(file)) {
    Parse(*text, result);
  } else {
    result.status = Status::Failure(Status::Code::Io, file.filename().string() + ": cannot be read");
  }
  return result;
}

}  // namespace kvl
