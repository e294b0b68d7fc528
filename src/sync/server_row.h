// A row of the server's table of QSOs read as a change for this log. The server is outside
// the program: any row may have been written by another program, so every value is checked
// as the entry line would have checked it before anything of it is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/shared_change.h"

namespace kvl {

// The columns a row is read with, in this order: the change, the identifier, the position and
// the deleted mark, then the QSO's (QsoColumns).
std::string ServerRowColumns();

struct ServerRow {
  SharedChange change;  // its number is the row's change number, also when the row is refused
  std::string fault;    // why the row is not a QSO of this log; empty when it is one
};

ServerRow ReadServerRow(const std::vector<std::string>& columns);

// A row skipped: its change number and what was wrong with it.
struct RefusedRow {
  std::int64_t number = 0;
  std::string fault;
};

}  // namespace kvl
