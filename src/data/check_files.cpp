// Both files are read line by line and forgivingly: a line that holds no call is passed over,
// since these files come from many hands and one bad line must not cost the other 40,000.
#include "data/check_files.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/text.h"

namespace kvl {
namespace {

constexpr std::string_view OrderTag = "!!ORDER!!";
constexpr std::string_view CallColumn = "CALL";
constexpr std::string_view LocationColumn = "EXCH1";

std::string Trimmed(std::string_view text) {
  constexpr std::string_view Blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(Blanks) - first + 1));
}

bool IsComment(std::string_view line) { return line.starts_with('#'); }

// What the call field could hold: printable ASCII with no blank. A line with anything else is
// no call, whatever it holds.
bool IsCall(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; });
}

// The file by its name alone: KVL.INI says where it is, and row 24 has room for the reason.
Status Failure(const std::filesystem::path& file, Status::Code code, std::string_view reason) {
  return Status::Failure(code, file.filename().string() + ": " + std::string(reason));
}

Status Unreadable(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return Failure(file, Status::Code::Invalid, "is a directory");
  return Failure(file, std::filesystem::exists(file, error) ? Status::Code::Io : Status::Code::NotFound,
                 "cannot be read");
}

// Opens a regular file for reading; a directory opens as a stream on some systems.
std::optional<std::ifstream> OpenText(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return in;
}

std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    std::string field = Trimmed(line.substr(0, comma));
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
      field = Trimmed(field.substr(1, field.size() - 2));
    fields.push_back(std::move(field));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

struct HistoryColumns {
  std::optional<std::size_t> call, location;
};

// The header's first field is the tag itself; the columns of the lines below count from it.
HistoryColumns ColumnsOf(const std::vector<std::string>& header) {
  HistoryColumns columns;
  for (std::size_t i = 1; i < header.size(); ++i) {
    const std::string name = ToUpper(header[i]);
    if (name == CallColumn && !columns.call) columns.call = i - 1;
    if (name == LocationColumn && !columns.location) columns.location = i - 1;
  }
  return columns;
}

}  // namespace

Status ReadScpFile(const std::filesystem::path& file, CallList& calls) {
  std::optional<std::ifstream> in = OpenText(file);
  if (!in) return Unreadable(file);
  std::string line;
  while (std::getline(*in, line)) {
    const std::string call = ToUpper(Trimmed(line));
    if (IsCall(call) && !IsComment(call)) calls.add(call);
  }
  if (in->bad()) return Unreadable(file);
  return Status::Ok();
}

Status ReadCallHistory(const std::filesystem::path& file, CallHistory& history) {
  std::optional<std::ifstream> in = OpenText(file);
  if (!in) return Unreadable(file);
  std::optional<HistoryColumns> columns;
  std::string line;
  while (std::getline(*in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || IsComment(text)) continue;
    const std::vector<std::string> fields = CsvFields(text);
    if (ToUpper(fields.front()) == OrderTag) {
      columns = ColumnsOf(fields);
      if (!columns->call) return Failure(file, Status::Code::Invalid, "the !!Order!! line names no Call column");
      continue;
    }
    if (!columns) return Failure(file, Status::Code::Invalid, "no !!Order!! line names the columns");
    if (*columns->call >= fields.size()) continue;
    const std::string call = ToUpper(fields[*columns->call]);
    if (!IsCall(call)) continue;
    history.calls.add(call);
    if (columns->location && *columns->location < fields.size() && !fields[*columns->location].empty()) {
      history.locations.emplace(call, ToUpper(fields[*columns->location]));
    }
  }
  if (in->bad()) return Unreadable(file);
  return Status::Ok();
}

}  // namespace kvl
