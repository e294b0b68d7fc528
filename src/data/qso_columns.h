// The columns of a QSO, written once: the name the log's table QSOS gives each, the name the
// shared log's server gives it, and the field of the record it is read into. The store and
// the server's rows both read and write a QSO through this one list.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "data/qso.h"
#include "data/qso_record.h"

namespace kvl {

struct QsoColumn {
  std::string_view logName;     // in KVL.MDB's table QSOS
  std::string_view serverName;  // in the server's table kvl_qsos
  std::string QsoRecord::*field;
  // The record's own columns are blank-padded and cut to their width; the columns kept
  // beside the record (width 0) hold their text as it is.
  std::size_t width;
};

// The eight columns of the record in record order, then the five kept beside it.
inline constexpr std::array<QsoColumn, 13> QsoColumns{{
    {"Seq", "seq", &QsoRecord::Seq, QsoRecord::SeqWidth},
    {"Band", "band", &QsoRecord::Band, QsoRecord::BandWidth},
    {"Mode", "mode", &QsoRecord::Mode, QsoRecord::ModeWidth},
    {"Gmt", "gmt", &QsoRecord::Gmt, QsoRecord::GmtWidth},
    {"Callsign", "callsign", &QsoRecord::Callsign, QsoRecord::CallsignWidth},
    {"Number", "number", &QsoRecord::Number, QsoRecord::NumberWidth},
    {"Multiplier", "multiplier", &QsoRecord::Multiplier, QsoRecord::MultiplierWidth},
    {"NewMult", "newmult", &QsoRecord::NewMult, QsoRecord::NewMultWidth},
    {"Freq", "freq", &QsoRecord::Freq, 0},
    {"SentLoc", "sentloc", &QsoRecord::SentLocation, 0},
    {"QsoDate", "qsodate", &QsoRecord::QsoDate, 0},
    {"MyLat", "mylat", &QsoRecord::MyLat, 0},
    {"MyLon", "mylon", &QsoRecord::MyLon, 0},
}};

// The record whose columns hold `texts`, in QsoColumns order, each as the record is written.
// Its Position and Uuid are left empty: they are not columns of the QSO itself.
QsoRecord RecordOfColumns(std::span<const std::string, QsoColumns.size()> texts);

// The columns of `record` in QsoColumns order, each at its width.
std::array<std::string, QsoColumns.size()> ColumnsOfRecord(const QsoRecord& record);

// The width of the column the log's table names `logName` (0 for one kept as it is).
constexpr std::size_t ColumnWidth(std::string_view logName) {
  for (const QsoColumn& column : QsoColumns) {
    if (column.logName == logName) return column.width;
  }
  return 0;
}

// The QSO whose columns hold `texts` (RecordOfColumns's, read as data/qso_codec reads them), and
// the columns a QSO is written with: the server's rows are read and written through these.
Qso QsoOfColumns(std::span<const std::string, QsoColumns.size()> texts);
std::array<std::string, QsoColumns.size()> ColumnsOfQso(const Qso& qso);

// The server's names of the columns, "seq, band, ...", for a SELECT or an INSERT.
std::string ServerColumnList();

}  // namespace kvl
