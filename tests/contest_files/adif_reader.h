// Reads an ADIF (.ADI) file back the way a logbook imports it: each field's data is taken by
// its stated length, so a "<" inside a value is data, not a tag.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kvl::test {

using AdifFields = std::map<std::string, std::string>;  // upper-case field name -> data

struct AdifFile {
  std::string headerText;  // the free text before the header's first tag
  AdifFields header;       // the header's fields up to <EOH>
  std::vector<AdifFields> records;
  std::vector<std::string> errors;  // empty when the file reads cleanly
};

AdifFile ReadAdif(const std::string& bytes);

}  // namespace kvl::test
