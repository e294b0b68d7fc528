// The log listing's pages: every QSO in the log's order with its date (the stored one where
// it has one) and time, an off line wherever the operator was off the air for an hour or
// more, and the page heads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/qso.h"
#include "data/setup_file.h"

namespace kvl {

// One QSO as the listing prints it: the stored QSO and the new-multiplier mark the listing
// computed for it ("*" or " ").
struct ListedQso {
  Qso qso;
  std::string mark;
};

// The off-air rule: a gap of more than 59 minutes from the QSO before. Between two QSOs
// stored with their dates the gap is measured on date and time; otherwise a time earlier
// than the one before counts as after midnight.
class OffTimeCheck {
 public:
  // The time of the last QSO before the gap when `gmt` ends one; the check moves on to `gmt`.
  // `storedDay` is the DayNumber of the QSO's stored date, where it has one.
  std::optional<std::string> gapBefore(std::string_view gmt, std::optional<long> storedDay = std::nullopt);

 private:
  std::optional<std::string> previous_;
  double previousMinutes_ = 0;
  std::optional<long> previousDay_;
};

using ListingPage = std::vector<std::string>;  // the body lines of one page

// The body lines, split after the QSO line that fills a page to 51 lines or more; no
// pages for no QSOs.
std::vector<ListingPage> LayOutListing(const std::vector<ListedQso>& qsos, std::string_view contestDate);

// The seven head lines of page `page` of `pages`.
std::vector<std::string> ListingPageHead(const StationSettings& settings, std::size_t page, std::size_t pages);

}  // namespace kvl
