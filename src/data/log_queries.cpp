// The next record is found in two look-ups, the same keys with a greater rowid and then the
// greater keys, because SQLite seeks a row value ending in rowid on the keys alone and filters
// the rowid: a walk through thousands of equal keys (Modeidx) would read them over and over.
#include "data/log_queries.h"

namespace kvl {
namespace {

std::string Column(int column) { return std::string(LogColumns[static_cast<std::size_t>(column)]); }

std::string SelectFrom(const LogIndexDefinition& index) {
  std::string sql = "SELECT rowid";
  for (std::string_view column : LogColumns) sql += ", " + std::string(column);
  return sql + " FROM QSOS INDEXED BY " + std::string(index.name);
}

// "k1, k2, ..." for the first `count` keys.
std::string KeyList(const LogIndexDefinition& index, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + Column(index.columns[static_cast<std::size_t>(i)]);
  return list;
}

std::string Parameters(int first, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", ?" : "?") + std::to_string(first + i);
  return list;
}

// "k1 IS ?1 AND ... AND " for the first `count` keys; IS, because a NULL key equals itself.
std::string SameLeadingKeys(const LogIndexDefinition& index, int count) {
  std::string where;
  for (int i = 0; i < count; ++i) {
    where += Column(index.columns[static_cast<std::size_t>(i)]) + " IS ?" + std::to_string(i + 1) + " AND ";
  }
  return where;
}

std::string AllInIndexOrder(const LogIndexDefinition& index) {
  return " ORDER BY " + KeyList(index, index.keyCount) + ", rowid";
}

std::string InIndexOrder(const LogIndexDefinition& index) { return AllInIndexOrder(index) + " LIMIT 1"; }

}  // namespace

std::string FirstRecordSql(const LogIndexDefinition& index) { return SelectFrom(index) + InIndexOrder(index); }

std::string SeekSql(const LogIndexDefinition& index, int keyCount) {
  return SelectFrom(index) + " WHERE (" + KeyList(index, keyCount) + ") >= (" + Parameters(1, keyCount) + ")" +
         InIndexOrder(index);
}

std::string SameKeyNextSql(const LogIndexDefinition& index) {
  return SelectFrom(index) + " WHERE " + SameLeadingKeys(index, index.keyCount) + "rowid > ?" +
         std::to_string(index.keyCount + 1) + InIndexOrder(index);
}

std::string GreaterKeySql(const LogIndexDefinition& index) {
  return SelectFrom(index) + " WHERE (" + KeyList(index, index.keyCount) + ") > (" + Parameters(1, index.keyCount) +
         ")" + InIndexOrder(index);
}

std::string GreaterAtLevelSql(const LogIndexDefinition& index, int level, bool afterNull) {
  const std::string key = Column(index.columns[static_cast<std::size_t>(level)]);
  const std::string condition = afterNull ? key + " IS NOT NULL" : key + " > ?" + std::to_string(level + 1);
  return SelectFrom(index) + " WHERE " + SameLeadingKeys(index, level) + condition + InIndexOrder(index);
}

std::string EqualKeysSql(const LogIndexDefinition& index, int keyCount) {
  std::string where;
  for (int i = 0; i < keyCount; ++i) {
    where += (i ? " AND " : "") + Column(index.columns[static_cast<std::size_t>(i)]) + " = ?" + std::to_string(i + 1);
  }
  return SelectFrom(index) + " WHERE " + where + AllInIndexOrder(index);
}

std::string FirstSliceSql(const LogIndexDefinition& index) {
  return SelectFrom(index) + " WHERE " + KeyList(index, 1) + " >= ?1" + AllInIndexOrder(index) + " LIMIT ?2";
}

std::string NextSliceSql(const LogIndexDefinition& index) {
  return SelectFrom(index) + " WHERE (" + KeyList(index, 1) + ", rowid) > (?1, ?2)" + AllInIndexOrder(index) +
         " LIMIT ?3";
}

}  // namespace kvl
