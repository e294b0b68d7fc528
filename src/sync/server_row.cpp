// The checks follow the fields of the entry line: a call of printable characters in capitals,
// a four-digit time of the day, a received number of digits, a band and mode of the tables.
#include "sync/server_row.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "data/qso_columns.h"
#include "data/text.h"
#include "rules/time_of_day.h"
#include "rules/vocabulary.h"

namespace kvl {
namespace {

// The change, the identifier, the position and the deleted mark come before the QSO's columns.
constexpr std::size_t RowHeadColumns = 4;
constexpr std::size_t ColumnCount = RowHeadColumns + QsoColumns.size();
constexpr std::size_t UuidLength = 36;
constexpr std::size_t FreqWidth = 12;
constexpr std::size_t SentLocationWidth = 5;

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

bool IsUuid(std::string_view text) {
  if (text.size() != UuidLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Text stored in a column of `width`, blanks on the right allowed: nothing is cut.
bool FitsColumn(std::string_view text, std::size_t width) { return TrimRight(text).size() <= width; }

bool IsSeq(std::string_view seq) {
  const std::string digits = TrimRight(seq);
  return FitsColumn(seq, ColumnWidth("Seq")) && AllDigits(digits) && WholeNumber(digits).value_or(0) > 0;
}

bool IsCall(std::string_view call) {
  const std::string typed = TrimRight(call);
  return !typed.empty() && typed.front() != ' ' && FitsColumn(call, ColumnWidth("Callsign")) && Printable(typed) &&
         ToUpper(typed) == typed;
}

bool IsNumber(std::string_view number) {
  const std::string typed = TrimRight(number);
  return FitsColumn(number, ColumnWidth("Number")) && (typed.empty() || AllDigits(typed));
}

bool IsDate(std::string_view date) {
  if (date.empty()) return true;  // QSOs logged before the date was kept
  if (date.size() != 8 || !AllDigits(date)) return false;
  const int year = static_cast<int>(*WholeNumber(date.substr(0, 4)));
  const int month = static_cast<int>(*WholeNumber(date.substr(4, 2)));
  const int day = static_cast<int>(*WholeNumber(date.substr(6, 2)));
  constexpr int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > Days[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

// The first value that is not what the entry line would have stored, or empty.
std::string QsoFault(const std::vector<std::string>& c) {
  if (!IsSeq(c[4])) return "Seq '" + c[4] + "'";
  if (BandIndex(FixedWidth(c[5], ColumnWidth("Band"))) == 0 || c[5].size() > ColumnWidth("Band")) {
    return "band '" + c[5] + "'";
  }
  if (ModeIndex(c[6]) == 0) return "mode '" + c[6] + "'";
  if (!IsTimeOfDay(c[7])) return "time '" + c[7] + "'";
  if (!IsCall(c[8])) return "call '" + c[8] + "'";
  if (!IsNumber(c[9])) return "number '" + c[9] + "'";
  if (!FitsColumn(c[10], ColumnWidth("Multiplier")) || !Printable(c[10])) return "location '" + c[10] + "'";
  if (TrimRight(c[11]) != "" && c[11] != "*") return "new-multiplier mark '" + c[11] + "'";
  if (c[12].size() > FreqWidth || (!c[12].empty() && !AllDigits(c[12]))) return "frequency '" + c[12] + "'";
  if (!FitsColumn(c[13], SentLocationWidth) || !Printable(c[13])) return "sent location '" + c[13] + "'";
  if (!IsDate(c[14])) return "date '" + c[14] + "'";
  return {};
}

// A value shown in a reason is kept short and printable: it came from outside.
std::string Shown(std::string fault) {
  for (char& c : fault) {
    if (c < 32 || c > 126) c = '?';
  }
  constexpr std::size_t Longest = 40;
  return fault.size() > Longest ? fault.substr(0, Longest) + "...'" : fault;
}

}  // namespace

std::string ServerRowColumns() { return "change, uuid::text, position, deleted, " + ServerColumnList(); }

ServerRow ReadServerRow(const std::vector<std::string>& c) {
  ServerRow row;
  if (c.size() != ColumnCount) return {row.change, "not a row of this program's table"};
  row.change.number = WholeNumber(c[0]).value_or(0);
  row.change.uuid = c[1];
  const std::optional<std::int64_t> position = WholeNumber(c[2]);
  if (!position || *position < 0 || *position > 9) {
    row.fault = Shown("position '" + c[2] + "'");
  } else if (!IsUuid(c[1])) {
    row.fault = Shown("identifier '" + c[1] + "'");
  } else if (c[3] != "t" && c[3] != "f") {
    row.fault = Shown("deleted mark '" + c[3] + "'");
  }
  if (!row.fault.empty()) return row;
  row.change.position = static_cast<int>(*position);
  if (c[3] == "t") return row;
  if (std::string fault = QsoFault(c); !fault.empty()) {
    row.fault = Shown(std::move(fault));
    return row;
  }
  row.change.qso =
      QsoOfColumns(std::span<const std::string, QsoColumns.size()>(c.data() + RowHeadColumns, QsoColumns.size()));
  return row;
}

}  // namespace kvl
