// The listing's body and heads, laid out before anything is written so that every head can
// give the real number of pages.
#include "contest_files/listing_layout.h"

#include <utility>

#include "contest_files/column_line.h"
#include "contest_files/qso_dates.h"
#include "data/qso_text.h"
#include "data/text.h"

namespace kvl {
namespace {

constexpr std::size_t FullPage = 51;
constexpr int MinutesPerDay = 1440;

double Minutes(std::string_view gmt) {
  const std::string_view hours = gmt.substr(0, 2);
  const std::string_view minutes = gmt.substr(gmt.size() < 2 ? 0 : gmt.size() - 2);
  return 60 * LeadingNumber(hours) + LeadingNumber(minutes);
}

std::string PageNumber(std::size_t n) { return SignedNumberText(static_cast<long>(n)) + " "; }

// The fields of one body line, as they stand in the record or an off line.
struct BodyFields {
  std::string_view seq, gmt, mode, band, call, number, multiplier, mark;
};

// The date stands on a page's first line and wherever it differs from the line before.
class PageBuilder {
 public:
  void add(const BodyFields& f, const QsoDate& date) {
    ListingPage& page = pages_.back();
    const bool dateShown = page.empty() || date.text != lastDate_;
    lastDate_ = date.text;
    page.push_back(ColumnLine()
                       .at(1, f.seq)
                       .at(8, dateShown ? date.text : std::string(8, ' '))
                       .at(18, f.gmt)
                       .at(25, f.mode)
                       .at(30, f.band)
                       .at(37, f.call)
                       .at(51, f.number)
                       .at(62, f.multiplier)
                       .at(73, f.mark)
                       .str());
  }
  // An off line carries the date and time of the line before it, so it never moves the date.
  void addOffLine(std::string_view lastTime, const QsoDate& lastDate) {
    add({"    ", lastTime, "  ", "   ", "*** OFF ***", "    ", "     ", " "}, lastDate);
  }
  bool full() const { return pages_.back().size() >= FullPage; }
  void newPage() { pages_.emplace_back(); }
  std::vector<ListingPage> take() { return std::move(pages_); }

 private:
  std::string lastDate_;
  std::vector<ListingPage> pages_ = std::vector<ListingPage>(1);
};

std::optional<long> StoredDay(const QsoDate& date) {
  return date.stored ? std::optional<long>(DayNumber(date)) : std::nullopt;
}

}  // namespace

std::optional<std::string> OffTimeCheck::gapBefore(std::string_view gmt, std::optional<long> storedDay) {
  double minutes = Minutes(gmt);
  if (!previous_) {
    previous_ = std::string(gmt);
    previousMinutes_ = minutes;
    previousDay_ = storedDay;
  }
  std::optional<std::string> gap;
  if (storedDay && previousDay_) {
    // Both dated: the distance is the clock's, and an earlier time is no time off.
    const double elapsed = (*storedDay - *previousDay_) * MinutesPerDay + minutes - previousMinutes_;
    if (elapsed > 59) gap = *previous_;
  } else {
    if (previousMinutes_ > minutes) minutes += MinutesPerDay;
    if (minutes - previousMinutes_ > 59) gap = *previous_;
    if (minutes > MinutesPerDay) minutes -= MinutesPerDay;
  }
  previous_ = std::string(gmt);
  previousMinutes_ = minutes;
  previousDay_ = storedDay;
  return gap;
}

std::vector<ListingPage> LayOutListing(const std::vector<ListedQso>& qsos, std::string_view contestDate) {
  if (qsos.empty()) return {};
  PageBuilder pages;
  QsoDateTracker dates(contestDate);
  OffTimeCheck offTime;
  QsoDate lastDate;
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const Qso& r = qsos[i].qso;
    const QsoDate date = EntryFileDate(dates, r);
    const std::string time = TimeText(r.time);
    if (std::optional<std::string> lastTime = offTime.gapBefore(time, StoredDay(date))) {
      pages.addOffLine(*lastTime, lastDate);
    }
    pages.add({SeqText(r.seq), time, ModeText(r.mode), BandText(r.band), r.call, NumberText(r.number), r.location,
               qsos[i].mark},
              date);
    lastDate = date;
    // Only a QSO line ends a page, so an off line on line 51 makes a page of 52.
    if (i + 1 < qsos.size() && pages.full()) pages.newPage();
  }
  return pages.take();
}

std::vector<std::string> ListingPageHead(const StationSettings& settings, std::size_t page, std::size_t pages) {
  return {
      ColumnLine().at(30, "MAROVEL").at(62, "Page ").then(PageNumber(page)).then(" of ").then(PageNumber(pages)).str(),
      ColumnLine().at(39, ContestYear(settings.startDate, ListingYearPivot)).str(),
      " ",
      "Contest Log for Station: " + settings.stationCall + "       State/County: " + settings.location,
      " ",
      ColumnLine()
          .at(1, "QSO #")
          .at(10, "Date")
          .at(18, "Time")
          .at(24, "Mode")
          .at(30, "Band")
          .at(37, "Callsign")
          .at(50, "Number")
          .at(62, "Multiplier")
          .at(73, "New Mult")
          .str(),
      " ",
  };
}

}  // namespace kvl
