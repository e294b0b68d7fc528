// The check of a stored time and the line that names the QSOs that fail it.
#include "contest_files/impossible_times.h"

#include "data/qso_text.h"
#include "data/text.h"

namespace kvl {

std::string QsoName(const Qso& qso) {
  return qso.position ? std::to_string(*qso.position) + "-" + SeqText(qso.seq) : SeqText(qso.seq);
}

std::string NamedQsos(const std::vector<std::string>& names, std::size_t width) {
  std::string line = "Seq ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string next = (i == 0 ? "" : ", ") + names[i];
    const std::size_t left = names.size() - i - 1;
    // Room is kept for the count of the names that would not fit after this one.
    const std::string more = left == 0 ? "" : " and " + std::to_string(left) + " more";
    const std::string rest = " and " + std::to_string(names.size() - i) + " more";
    if (line.size() + next.size() + more.size() > width) return line + rest;
    line += next;
  }
  return line;
}

}  // namespace kvl
