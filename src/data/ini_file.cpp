// inih parses; we feed it the file one line per call so that every key knows its line.
#include "data/ini_file.h"

#include <ini.h>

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
  int firstOverlongLine = 0;
  IniFile* result = nullptr;
};

// inih's fgets: one whole line per call, so the count of calls is the line number. A line
// longer than inih's buffer would come back in pieces read as lines of their own; it is cut
// and counted as unreadable instead.
char* NextLine(char* buffer, int size, void* stream) {
  auto& source = *static_cast<LineSource*>(stream);
  if (source.pos >= source.text.size()) return nullptr;
  std::size_t end = source.text.find('\n', source.pos);
  end = end == std::string_view::npos ? source.text.size() : end + 1;
  std::string_view line = source.text.substr(source.pos, end - source.pos);
  source.pos = end;
  ++source.line;

  const auto room = static_cast<std::size_t>(size - 1);
  if (line.size() > room && source.firstOverlongLine == 0) source.firstOverlongLine = source.line;
  const std::string_view kept = line.substr(0, room);
  kept.copy(buffer, kept.size());
  buffer[kept.size()] = '\0';

  std::string_view header = line;
  if (source.line == 1 && header.starts_with(ByteOrderMark)) header.remove_prefix(ByteOrderMark.size());
  if (std::optional<std::string> name = HeaderSection(header)) source.section = *name;
  source.sectionOfLine.push_back(source.section);
  return buffer;
}

int TakeEntry(void* user, const char* section, const char* key, const char* value) {
  auto& source = *static_cast<LineSource*>(user);
  source.result->entries.push_back(IniEntry{Lower(section), Lower(key), value, source.line});
  return 1;  // every value is judged later, by the feature it belongs to
}

std::optional<std::string> WholeFile(const std::filesystem::path& file) {
  std::error_code error;
  std::ifstream in(file, std::ios::binary);
  if (std::filesystem::is_directory(file, error) || !in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Parse(std::string_view text, IniFile& result) {
  LineSource source;
  source.text = text;
  source.result = &result;
  int errorLine = ini_parse_stream(NextLine, &source, TakeEntry, &source);
  if (source.firstOverlongLine != 0 && (errorLine <= 0 || source.firstOverlongLine <= errorLine)) {
    errorLine = source.firstOverlongLine;
    result.syntaxErrorIsOverlong = true;
  }
  if (errorLine > 0) {
    result.syntaxErrorLine = errorLine;
    result.syntaxErrorSection = source.sectionOfLine[static_cast<std::size_t>(errorLine - 1)];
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
    result.status = Status::Failure(file.filename().string() + ": cannot be read");
  }
  return result;
}

}  // namespace kvl
