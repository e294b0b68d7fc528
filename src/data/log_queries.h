// The SQL of a walk through one index: the first record, a greater-or-equal seek
// and the step to the next record, each an ordered look-up of one row in that index.
#pragma once

#include <string>

#include "data/log_schema.h"

namespace kvl {

// Every query returns rowid and the eight columns in record order, ordered by the index's
// keys and then by rowid, so that records with equal keys come in insertion order.
std::string FirstRecordSql(const LogIndexDefinition& index);
// Parameters ?1..?n: the first n key values (1 <= n <= the index's key count).
std::string SeekSql(const LogIndexDefinition& index, int keyCount);
// The next record with the same keys (NULL equal to NULL): parameters ?1..?k the keys,
// ?(k+1) the rowid.
std::string SameKeyNextSql(const LogIndexDefinition& index);
// The first record with greater keys: parameters ?1..?k the keys, none of them NULL.
std::string GreaterKeySql(const LogIndexDefinition& index);
// The first record whose first `level` keys equal ?1..?level and whose key number `level`
// (from 0) is greater than ?(level+1), or, with `afterNull`, is not NULL at all: tried from
// the last key to the first, they find the next greater keys when a key is NULL, which no
// row value comparison can pass.
std::string GreaterAtLevelSql(const LogIndexDefinition& index, int level, bool afterNull);
// Every record whose first n keys equal ?1..?n, in the index's order: one look-up in the
// index, stepped to its last row.
std::string EqualKeysSql(const LogIndexDefinition& index, int keyCount);
// A slice of a walk in the order of a one-key index from the key ?1 on, ?2 records at most;
// the next slice takes the records after the key ?1 and rowid ?2, ?3 records at most.
std::string FirstSliceSql(const LogIndexDefinition& index);
std::string NextSliceSql(const LogIndexDefinition& index);

}  // namespace kvl
