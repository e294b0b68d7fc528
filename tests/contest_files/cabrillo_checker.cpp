// The Cabrillo 3.0 rules a log robot applies to a QSO-party entry: tag names and category
// values from the format's lists, the claimed score, and the fixed columns of QSO: lines.
#include "contest_files/cabrillo_checker.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace kvl::test {

namespace {

// Checks the text of a Cabrillo log line by line and returns both the errors and the data read.
// The bytes are cut at CR LF, header lines are judged by the tables below, and QSO lines are cut
// at fixed columns before their cells are validated. Rules that need the whole log, such as the
// required tags and one sent call throughout, run after the last line. The result also serves as
// state: a stored QSO marks the end of the header, and times are compared with those of earlier
// QSOs.
const std::set<std::string> KnownTags = {
    "START-OF-LOG",
    "END-OF-LOG",
    "CALLSIGN",
    "CONTEST",
    "CATEGORY-ASSISTED",
    "CATEGORY-BAND",
    "CATEGORY-MODE",
    "CATEGORY-OPERATOR",
    "CATEGORY-POWER",
    "CATEGORY-STATION",
    "CATEGORY-TIME",
    "CATEGORY-TRANSMITTER",
    "CATEGORY-OVERLAY",
    "CERTIFICATE",
    "CLAIMED-SCORE",
    "CLUB",
    "CREATED-BY",
    "EMAIL",
    "GRID-LOCATOR",
    "LOCATION",
    "NAME",
    "ADDRESS",
    "ADDRESS-CITY",
    "ADDRESS-STATE-PROVINCE",
    "ADDRESS-POSTALCODE",
    "ADDRESS-COUNTRY",
    "OPERATORS",
    "OFFTIME",
    "SOAPBOX",
    "QSO",
    "X-QSO",
};

// Tags that may stand on more than one line.
const std::set<std::string> RepeatableTags = {"ADDRESS", "SOAPBOX", "OPERATORS", "QSO", "X-QSO"};

// Values must match exactly, in upper case. A tag without an entry here has its value left
// unchecked by this table, so a new category needs its list here as well as its name among the
// known tags.
const std::map<std::string, std::set<std::string>> CategoryValues = {
    {"CATEGORY-ASSISTED", {"ASSISTED", "NON-ASSISTED"}},
    {"CATEGORY-BAND", {"ALL", "160M", "80M", "40M",  "20M",  "15M",  "10M",   "6M",         "4M",
                       "2M",  "222",  "432", "902",  "1.2G", "2.3G", "3.4G",  "5.7G",       "10G",
                       "24G", "47G",  "75G", "122G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY"}},
    {"CATEGORY-MODE", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}},
    {"CATEGORY-OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
    {"CATEGORY-POWER", {"HIGH", "LOW", "QRP"}},
    {"CATEGORY-STATION",
     {"FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION", "HQ", "SCHOOL"}},
    {"CATEGORY-TIME", {"6-HOURS", "12-HOURS", "24-HOURS"}},
    {"CATEGORY-TRANSMITTER", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}},
    {"CATEGORY-OVERLAY", {"CLASSIC", "ROOKIE", "TB-WIRES", "NOVICE-TECH", "OVER-50"}},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The test for empty is needed because all_of is true for an empty range, and stoi or stol would
// throw on a text without digits.
bool AllDigits(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

// Frequencies in kHz inside the bands the contest uses, or a VHF band's name.
bool ValidFrequency(const std::string& text) {
  // These two would pass as digits but lie in none of the kHz ranges below, so they are accepted
  // first.
  if (text == "50" || text == "144") return true;
  if (!AllDigits(text)) return false;
  const long khz = std::stol(text);
  const std::pair<long, long> bands[] = {{1800, 2000},   {3500, 4000},   {7000, 7300},
                                         {14000, 14350}, {21000, 21450}, {28000, 29700}};
  // Both band edges count as inside: 7300 passes and 7301 does not.
  return std::any_of(std::begin(bands), std::end(bands),
                     [khz](const auto& band) { return khz >= band.first && khz <= band.second; });
}

// Lower case and blanks are refused, while a suffix as in "W7AB/M" passes. An empty call is
// refused explicitly, as all_of would accept it.
bool ValidCall(const std::string& call) {
  return !call.empty() && std::all_of(call.begin(), call.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
  });
}

bool ValidDate(const std::string& date) {
  // Fixing the length and the dashes first lets the lines below cut year, month and day at known
  // positions.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  const std::string y = date.substr(0, 4), m = date.substr(5, 2), d = date.substr(8, 2);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return false;
  const int year = std::stoi(y), month = std::stoi(m), day = std::stoi(d);
  if (month < 1 || month > 12 || day < 1) return false;
  // Century years are leap only when divisible by 400, so 2000 has a 29 February and 2100 has
  // none.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month was limited to 1 through 12 above, which keeps this index inside the table.
  return day <= lengths[month - 1];
}

bool ValidTime(const std::string& time) {
  // The order matters: stoi runs only once four digits are certain. "2359" passes; "2400" and
  // "1260" do not.
  return time.size() == 4 && AllDigits(time) && std::stoi(time.substr(0, 2)) < 24 && std::stoi(time.substr(2)) < 60;
}

// Minutes since the start of the date's year 0, good enough to compare two QSOs' distance.
long MinuteOfContest(const std::string& date, const std::string& time) {
  // Date and time must already have passed ValidDate and ValidTime, since stoi throws on text that
  // is not a number.
  int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2));
  const int day = std::stoi(date.substr(8, 2));
  // Days from civil (March-based year), so month and year ends count as the calendar does.
  year -= month <= 2 ? 1 : 0;
  const long era = year / 400, yearOfEra = year - era * 400;
  // Counts from 1 March, so a leap day falls at the end of the shifted year and moves no other
  // month. For 3 October the shifted month is 7, (153 * 7 + 2) / 5 is 214, and adding 3 - 1 gives
  // day 216.
  const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  // 146097 is the number of days in 400 Gregorian years. As the days run on without gaps, 2350 on
  // 31 October and 0010 on 1 November come out 20 minutes apart.
  const long days = era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return days * 24 * 60 + std::stol(time.substr(0, 2)) * 60 + std::stol(time.substr(2));
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone has no first character to cut from and gives an empty string.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Serves one run only: the result, the address count and the times build up and are not reset.
class Checker {
 public:
  explicit Checker(long expectedScore) : expectedScore_(expectedScore) {}

  CabrilloCheck run(const std::string& bytes) {
    const std::vector<std::string> lines = splitLines(bytes);
    // Returns before front() and back(), which need at least one line. Line number 0 stands for
    // the file as a whole.
    if (lines.empty()) {
      fail(0, "the file is empty");
      return result_;
    }
    if (lines.front() != "START-OF-LOG: 3.0") fail(1, "the first line is not START-OF-LOG: 3.0");
    if (lines.back() != "END-OF-LOG:") fail(lines.size(), "the last line is not END-OF-LOG:");
    // The first and last lines go through here too, so their tags are recorded and checked like
    // the others.
    for (std::size_t i = 0; i < lines.size(); ++i) line(i + 1, lines[i]);
    afterAll();
    return result_;
  }

 private:
  std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) {
        fail(lines.size() + 1, "the last line does not end in CR LF");
        // The unended rest is kept as a line, so its content is still checked. A file that does
        // end in CR LF gives no empty line after it.
        lines.push_back(bytes.substr(start));
        break;
      }
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The cuts removed the CR LF pairs, so a CR or LF still present stood alone.
      if (lines[i].find_first_of("\r\n") != std::string::npos) fail(i + 1, "a bare CR or LF inside the line");
      if (lines[i].find('\0') != std::string::npos) fail(i + 1, "a zero byte inside the line");
    }
    return lines;
  }

  void line(std::size_t number, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return fail(number, "no tag: " + text);
    const std::string tag = text.substr(0, colon);
    std::string value = text.substr(colon + 1);
    // An empty value is allowed, which lets "END-OF-LOG:" pass with nothing after its colon.
    if (!value.empty() && value[0] != ' ') fail(number, "no blank after the colon of " + tag);
    if (!KnownTags.contains(tag) && !tag.starts_with("X-")) fail(number, "unknown tag " + tag);
    // Leaves before the tag is recorded, so QSO does not appear in tags or tagOrder. The whole
    // line is passed on because its columns are counted from the line's start.
    if (tag == "QSO") return qsoLine(number, text);
    if (!result_.qsos.empty() && tag != "END-OF-LOG") fail(number, "header tag " + tag + " after the QSOs");
    if (result_.tags.contains(tag) && !RepeatableTags.contains(tag)) fail(number, "tag " + tag + " twice");
    value = Trimmed(value);
    // For a repeated tag the map keeps the last value, while tagOrder gets an entry for each line.
    result_.tags[tag] = value;
    result_.tagOrder.push_back(tag);
    if (const auto allowed = CategoryValues.find(tag); allowed != CategoryValues.end()) {
      if (!allowed->second.contains(value)) fail(number, tag + " has no such value: " + value);
    }
    if (tag == "CLAIMED-SCORE") claimedScore(number, value);
    if (tag == "ADDRESS") ++addressLines_;
    if (tag == "ADDRESS" && value.size() > MaxAddressLength)
      fail(number, "ADDRESS line of " + std::to_string(value.size()));
    if (tag == "EMAIL" && value.find('@') == std::string::npos) fail(number, "EMAIL without @: " + value);
  }

  void claimedScore(std::size_t number, const std::string& value) {
    // Refuses signs, decimal points and blanks before stol sees them.
    if (!AllDigits(value)) return fail(number, "CLAIMED-SCORE is not a whole number: " + value);
    if (std::stol(value) != expectedScore_) {
      fail(number, "CLAIMED-SCORE " + value + " is not the score " + std::to_string(expectedScore_));
    }
  }

  // QSO: freq mo yyyy-mm-dd hhmm call(13) nr(4) loc(5) call(13) nr(4) loc(5)
  void qsoLine(std::size_t number, const std::string& text) {
    constexpr std::size_t Length = 79;
    // The last column starts at offset 74 and is 5 wide, which makes 79, so a short location needs
    // its trailing blanks. A line of another length is not cut or stored, as its columns could not
    // be trusted to line up.
    if (text.size() != Length) return fail(number, "QSO line of " + std::to_string(text.size()) + " characters");
    // These are offsets from 0, while the message counts from 1: a missing blank at offset 13 is
    // reported as column 14.
    for (std::size_t blankAt : {4, 10, 13, 24, 29, 43, 48, 54, 68, 73}) {
      if (text[blankAt] != ' ') fail(number, "no blank at column " + std::to_string(blankAt + 1));
    }
    CabrilloQso qso;
    qso.frequency = column(number, text, 5, 5, Align::Right);
    qso.mode = column(number, text, 11, 2, Align::Left);
    qso.date = text.substr(14, 10);
    qso.time = text.substr(25, 4);
    qso.sentCall = column(number, text, 30, 13, Align::Left);
    // Serial numbers are taken untrimmed, as are date and time, so a blank in them fails the later
    // check for digits.
    qso.sentNumber = text.substr(44, 4);
    qso.sentLocation = column(number, text, 49, 5, Align::Left);
    qso.call = column(number, text, 55, 13, Align::Left);
    qso.number = text.substr(69, 4);
    qso.location = column(number, text, 74, 5, Align::Left);
    // Must come before the QSO is stored, because checkQso knows the first QSO by the list still
    // being empty.
    checkQso(number, qso);
    std::istringstream words(text);
    std::string word;
    int count = 0;
    while (words >> word) ++count;
    // Eleven is "QSO:" plus the ten columns. A blank inside a call raises the count to 12, and an
    // empty cell lowers it to 10.
    if (count != 11) fail(number, "a robot splitting at blanks finds " + std::to_string(count) + " fields");
    result_.qsos.push_back(qso);
  }

  void checkQso(std::size_t number, const CabrilloQso& qso) {
    if (!ValidFrequency(qso.frequency)) fail(number, "frequency " + qso.frequency);
    if (qso.mode != "CW" && qso.mode != "PH" && qso.mode != "FM" && qso.mode != "RY" && qso.mode != "DG") {
      fail(number, "mode " + qso.mode);
    }
    if (!ValidDate(qso.date)) fail(number, "date " + qso.date);
    if (!ValidTime(qso.time)) fail(number, "time " + qso.time);
    if (!ValidCall(qso.sentCall)) fail(number, "sent call " + qso.sentCall);
    if (!ValidCall(qso.call)) fail(number, "call " + qso.call);
    if (!AllDigits(qso.sentNumber)) fail(number, "sent number " + qso.sentNumber);
    if (!AllDigits(qso.number)) fail(number, "received number " + qso.number);
    if (qso.sentLocation.empty() || qso.location.empty()) fail(number, "a location is missing");
    // A robot refuses a QSO outside the contest, which for a party of a weekend means two QSOs
    // more than three days apart, and a QSO line earlier than the one before it.
    if (ValidDate(qso.date) && ValidTime(qso.time)) {
      const long minute = MinuteOfContest(qso.date, qso.time);
      // The limit is 4320 minutes either way, and a QSO exactly that far from the first still
      // passes.
      if (!result_.qsos.empty() && (minute < firstMinute_ - MaxSpan || minute > firstMinute_ + MaxSpan)) {
        fail(number, "QSO at " + qso.date + " " + qso.time + " more than three days from the first");
      }
      // Two QSOs in the same minute are in order; only a step back is an error.
      if (previousMinute_ && minute < *previousMinute_) {
        fail(number,
             "QSOs need to be ordered time-wise: " + qso.date + " " + qso.time + " after an earlier line's later time");
      }
      if (result_.qsos.empty()) firstMinute_ = minute;
      previousMinute_ = minute;
    }
  }

  enum class Align { Left, Right };

  // A fixed column's text; the blanks that pad it stand only on the side away from its alignment.
  std::string column(std::size_t number, const std::string& text, std::size_t start, std::size_t width, Align align) {
    const std::string cell = text.substr(start, width);
    const std::string value = Trimmed(cell);
    // An empty value counts as aligned either way, since any text starts and ends with it;
    // checkQso reports the empty cell instead.
    const bool aligned = align == Align::Left ? cell.starts_with(value) : cell.ends_with(value);
    if (!aligned) fail(number, "column " + std::to_string(start + 1) + " not aligned: [" + cell + "]");
    return value;
  }

  void afterAll() {
    for (const char* tag : {"CALLSIGN", "CONTEST", "CATEGORY-OPERATOR", "CATEGORY-BAND", "CLAIMED-SCORE"}) {
      if (!result_.tags.contains(tag)) fail(0, std::string("no ") + tag);
    }
    // A missing tag gives an empty call here, so it is reported both as missing and as no call.
    const std::string call = tagValue("CALLSIGN");
    if (!ValidCall(call)) fail(0, "CALLSIGN is no call: [" + call + "]");
    // A mobile sends the county it is in, so the sent location may change from QSO to QSO.
    for (const CabrilloQso& qso : result_.qsos) {
      if (qso.sentCall != call) fail(0, "sent call " + qso.sentCall + " is not CALLSIGN " + call);
    }
    if (addressLines_ > MaxAddressLines) fail(0, std::to_string(addressLines_) + " ADDRESS lines");
  }

  std::string tagValue(const std::string& tag) const {
    const auto found = result_.tags.find(tag);
    return found == result_.tags.end() ? std::string() : found->second;
  }

  void fail(std::size_t line, const std::string& what) {
    result_.errors.push_back("line " + std::to_string(line) + ": " + what);
  }

  // In minutes, the unit MinuteOfContest returns.
  static constexpr long MaxSpan = 3 * 24 * 60;
  static constexpr int MaxAddressLines = 6;
  static constexpr std::size_t MaxAddressLength = 45;
  int addressLines_ = 0;
  long expectedScore_;
  long firstMinute_ = 0;
  // Empty until a QSO with a valid date and time has been seen, so that one is compared with
  // nothing before it.
  std::optional<long> previousMinute_;
  CabrilloCheck result_;
};

}  // namespace

// A new Checker for each call keeps one log's state out of the next.
CabrilloCheck CheckCabrillo(const std::string& bytes, long expectedScore) { return Checker(expectedScore).run(bytes); }

}  // namespace kvl::test
