// A QSO read from its columns and written to them, by the one list of its columns.
#include "data/qso_columns.h"

#include "data/qso_codec.h"
#include "data/text.h"

namespace kvl {
namespace {

// Moves a QSO between its record and an array of texts by walking QsoColumns, whose member
// pointers say which field belongs to each index. Both directions apply the column's width, so
// texts from outside and fields of a record come out in the same form. The QSO versions add the
// codec's step before or after.
std::string AtWidth(const QsoColumn& column, std::string_view text) {
  return column.width > 0 ? FixedWidth(text, column.width) : std::string(text);
}

}  // namespace

QsoRecord RecordOfColumns(std::span<const std::string, QsoColumns.size()> texts) {
  QsoRecord record;
  // Texts are matched to columns by index alone, so the caller's order must be that of QsoColumns.
  for (std::size_t i = 0; i < QsoColumns.size(); ++i) record.*QsoColumns[i].field = AtWidth(QsoColumns[i], texts[i]);
  return record;
}

std::array<std::string, QsoColumns.size()> ColumnsOfRecord(const QsoRecord& record) {
  std::array<std::string, QsoColumns.size()> texts;
  for (std::size_t i = 0; i < QsoColumns.size(); ++i) texts[i] = AtWidth(QsoColumns[i], record.*QsoColumns[i].field);
  return texts;
}

Qso QsoOfColumns(std::span<const std::string, QsoColumns.size()> texts) { return DecodeQso(RecordOfColumns(texts)); }

std::array<std::string, QsoColumns.size()> ColumnsOfQso(const Qso& qso) { return ColumnsOfRecord(EncodeQso(qso)); }

std::string ServerColumnList() {
  std::string list;
  for (const QsoColumn& column : QsoColumns) list += (list.empty() ? "" : ", ") + std::string(column.serverName);
  return list;
}

}  // namespace kvl
