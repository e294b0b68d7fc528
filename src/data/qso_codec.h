// A QSO's value and the fixed-width record the log stores it as: the one place that knows
// the record's columns. Only the log store encodes and decodes; everything above data/
// holds the value.
#pragma once

#include "data/qso.h"
#include "data/qso_record.h"

namespace kvl {

// The value a stored record holds, read column by column as data/qso.h says.
Qso DecodeQso(const QsoRecord& record);
// The record KVL stores for `qso`: every column at its width.
QsoRecord EncodeQso(const Qso& qso);

}  // namespace kvl
