// Reads a Cabrillo 3.0 log back and checks it against the rules of the format that apply to
// this contest's entries, the way a contest's log robot would.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kvl::test {

// One QSO: line cut at its fixed columns, blanks removed.
struct CabrilloQso {
  std::string frequency, mode, date, time;
  std::string sentCall, sentNumber, sentLocation;
  std::string call, number, location;
};

struct CabrilloCheck {
  std::vector<std::string> errors;          // empty when the log passes every rule
  std::map<std::string, std::string> tags;  // header tag -> value
  std::vector<std::string> tagOrder;        // header tags in file order
  std::vector<CabrilloQso> qsos;            // in file order
};

// The whole file's bytes. The claimed score must equal `expectedScore`.
CabrilloCheck CheckCabrillo(const std::string& bytes, long expectedScore);

}  // namespace kvl::test
