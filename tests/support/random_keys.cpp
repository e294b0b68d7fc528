// Random key streams: noise keys of every kind mixed with the gestures of a real operator,
// weighted so that QSOs get logged and every screen of the program is visited.
#include "support/random_keys.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace kvl::test {
namespace {

enum class Gesture {
  Noise,
  FullQso,
  NextQso,
  CwKeys,
  Lookup,
  LeaveEntry,
  Edit,
  Search,
  Setup,
  Initialize,
  InitializeYes,
  ContestEntry
};

struct WeightedGesture {
  Gesture gesture;
  int weight;  // per thousand
};

// Most of a contest is logging; the screens are visited often enough that each run of a
// few ten thousand keys goes through every one of them many times. Initialize is rare so
// that the log grows long enough for dupes, paging and renumbering to matter.
const std::vector<WeightedGesture> Gestures = {
    {Gesture::Noise, 230}, {Gesture::FullQso, 140},   {Gesture::NextQso, 260},     {Gesture::CwKeys, 50},
    {Gesture::Lookup, 30}, {Gesture::LeaveEntry, 30}, {Gesture::Edit, 65},         {Gesture::Search, 65},
    {Gesture::Setup, 50},  {Gesture::Initialize, 30}, {Gesture::InitializeYes, 2}, {Gesture::ContestEntry, 48},
};

const std::vector<std::string> Prefixes = {"W",  "K",  "N",  "AA", "AB", "KA", "KB", "KD", "KI", "KJ",
                                           "N6", "WA", "WB", "VE", "VA", "VY", "XE", "DL", "G",  "JA"};
const std::vector<std::string> Portables = {"/7", "/M", "/P", "/QRP", "/6", "/VE3"};

// After these gestures add() appends a full QSO 80 times in 100, which sets mode and band anew
// before the log is filled further.
bool EndsInTheMenu(Gesture gesture) {
  switch (gesture) {
    case Gesture::LeaveEntry:
    case Gesture::Edit:
    case Gesture::Search:
    case Gesture::Setup:
    case Gesture::Initialize:
    case Gesture::InitializeYes:
    case Gesture::ContestEntry:
      return true;
    default:
      return false;
  }
}

// A one-byte key holding the raw code; the noise uses it for 0 to 31 and for 127.
Key Ctrl(int code) { return Key(1, static_cast<char>(code)); }

// Appends the keys of one gesture after another to `keys`. All chance comes from random_, so a
// seed and a word list fix the whole stream; one draw added, removed or moved changes what every
// later draw means, and a seed noted from an earlier failure then gives other keys.
class StreamBuilder {
 public:
  StreamBuilder(std::uint64_t seed, const ExchangeWords& words) : random_(seed), words_(words) {}

  void add(Gesture gesture) {
    switch (gesture) {
      case Gesture::Noise:
        noise(1 + random_.below(8));
        break;
      case Gesture::FullQso:
        fullQso();
        break;
      case Gesture::NextQso:
        nextQso();
        break;
      case Gesture::CwKeys:
        cwKeys();
        break;
      case Gesture::Lookup:
        lookup();
        break;
      case Gesture::LeaveEntry:
        press(Keys::Esc);
        break;
      case Gesture::Edit:
        edit();
        break;
      case Gesture::Search:
        search();
        break;
      case Gesture::Setup:
        setup();
        break;
      case Gesture::Initialize:
        initialize(false);
        break;
      case Gesture::InitializeYes:
        initialize(true);
        break;
      case Gesture::ContestEntry:
        contestEntry();
        break;
    }
    // An operator back at the menu mostly goes on logging.
    if (EndsInTheMenu(gesture) && random_.percent(80)) fullQso();
  }

  // Walks the table, taking each weight off the roll until the rest falls inside one. A roll of
  // 400 loses 230 for Noise and 140 for FullQso, and the 30 left is below 260, so it gives
  // NextQso. The weights add up to 1000; the return after the loop is reached only if they are
  // changed to add up to less.
  Gesture nextGesture() {
    int roll = random_.below(1000);
    for (const WeightedGesture& each : Gestures) {
      if (roll < each.weight) return each.gesture;
      roll -= each.weight;
    }
    return Gesture::Noise;
  }

  std::vector<Key> keys;

 private:
  void press(const Key& key) { keys.push_back(key); }
  void type(std::string_view text) {
    for (char ch : text) keys.push_back(Key(1, ch));
  }
  void field(std::string_view text) {
    type(text);
    press(Keys::Enter);
  }
  std::string oneOf(const std::vector<std::string>& choices) { return random_.pick(choices); }

  // Every key the keyboard backend can deliver, and a few it never does. "/" is left to the
  // call signs, so a data path typed by chance never leaves the test's directory.
  Key noiseKey() {
    // The limits are cumulative, so each kind's share in percent is the gap to the limit before
    // it: 45 for printable characters, 10 for Enter, 5 for Backspace and so on.
    const int roll = random_.below(100);
    if (roll < 45) {
      // 32 plus 0 to 94 covers printable ASCII, from the space to 126.
      char ch = static_cast<char>(32 + random_.below(95));
      return Key(1, ch == '/' ? '-' : ch);
    }
    if (roll < 55) return Keys::Enter;
    if (roll < 60) return Keys::Backspace;
    if (roll < 63) return Keys::Tab;
    if (roll < 66) return Keys::Esc;
    if (roll < 74) return Keys::Function(1 + random_.below(12));
    if (roll < 84) {
      static const std::vector<Key> Cursor = {Keys::Home, Keys::Up,   Keys::PgUp, Keys::Left, Keys::Right,
                                              Keys::End,  Keys::Down, Keys::PgDn, Keys::Ins,  Keys::Del};
      return random_.pick(Cursor);
    }
    if (roll < 89) return Ctrl(random_.below(32));
    if (roll < 90) return Ctrl(127);
    if (roll < 98) return Key(1, static_cast<char>(128 + random_.below(128)));
    return Keys::Scan(random_.below(256));  // a scan code GetField does not know
  }

  void noise(int count) {
    for (int i = 0; i < count; ++i) press(noiseKey());
  }

  std::string lowerSometimes(std::string text) {
    if (random_.percent(30)) {
      // Goes through unsigned char because tolower is undefined for negative values other than
      // EOF.
      for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
  }

  // A plausible call sign; often one worked before, for dupes and offered locations.
  std::string call() {
    // A call worked before is drawn from the stored upper-case form, so the same station can come
    // back in the other case.
    if (!worked_.empty() && random_.percent(30)) return lowerSometimes(random_.pick(worked_));
    // A prefix, a digit and one to three letters: "VE", 3 and two letters can give VE3AB. Eight in
    // a hundred also get a portable suffix.
    std::string text = oneOf(Prefixes) + std::to_string(random_.below(10));
    const int letters = 1 + random_.below(3);
    for (int i = 0; i < letters; ++i) text += static_cast<char>('A' + random_.below(26));
    if (random_.percent(8)) text += oneOf(Portables);
    // After 200 calls the list is full; new calls are still made, but repeats come from those
    // first 200.
    if (worked_.size() < 200) worked_.push_back(text);
    return lowerSometimes(text);
  }

  std::string number() {
    const int roll = random_.below(100);
    // Half of these rolls, those below 40, stay within 1 to 99 and the others range up to 9999.
    // The branches below give an empty field, text that is no plain number, numbers of five or six
    // digits, and zero.
    if (roll < 80) return std::to_string(1 + random_.below(roll < 40 ? 99 : 9999));
    if (roll < 85) return "";
    if (roll < 90) return oneOf({"AGN", "?", "5nn", "1a"});
    if (roll < 95) return std::to_string(10000 + random_.below(900000));
    return "0";
  }

  std::string location() {
    // A refused location keeps the entry line in the location field, where the next QSO's
    // keys are refused too; most received locations are therefore good ones.
    const int roll = random_.below(100);
    // An empty word list lets the roll fall through to the next branch. With both lists empty, a
    // roll of 50 passes these two tests and gives DX.
    if (roll < 80 && !words_.multipliers.empty()) return lowerSometimes(random_.pick(words_.multipliers));
    if (roll < 86 && !words_.otherList.empty()) return lowerSometimes(random_.pick(words_.otherList));
    if (roll < 90) return "DX";
    if (roll < 94) return oneOf({"NT", "nwt", "YT"});
    if (roll < 97) return "";
    return oneOf({"XX", "CAL", "12", "SCLAX"});
  }

  // Refused modes and bands are rare: each one sends the rest of the QSO into a field that
  // refuses it too.
  std::string mode() {
    if (random_.percent(5)) return oneOf({"x", "CWX", "", "PHONE"});
    return oneOf({"c", "cw", "CW", "p", "ph", "PH"});
  }
  std::string band() {
    if (random_.percent(5)) return oneOf({"30", "abc", "", "1600"});
    return oneOf({"160", "80", "40", "20", "15", "10", "6", "2", " 20", "020"});
  }

  void fullQso() {
    // F1 stands twice in the list, so it opens half of the full QSOs; Right and Home open a
    // quarter each.
    press(random_.pick(std::vector<Key>{Keys::Function(1), Keys::Function(1), Keys::Right, Keys::Home}));
    field(mode());
    field(band());
    nextQso();
  }

  // Types call, number and location only, so mode and band stay as an earlier gesture left them.
  // The stray keys in between are rare enough that most contacts go through undisturbed.
  void nextQso() {
    field(call());
    if (random_.percent(10)) noise(1);
    field(number());
    if (random_.percent(5)) press(Keys::Left);
    field(location());
    if (random_.percent(10)) press(Keys::Enter);
  }

  // Four equally likely cases: a function key, text typed after Ins, a lone question mark, and Ins
  // taken back with Esc. The texts include an empty one and one of two bytes outside ASCII.
  void cwKeys() {
    switch (random_.below(4)) {
      case 0:
        press(Keys::Function(1 + random_.below(12)));
        break;
      case 1:
        press(Keys::Ins);
        field(oneOf({"CQ TEST", "TU", "QRZ?", "", "5NN CA", "\x80\xff"}));
        break;
      case 2:
        field("?");
        break;
      default:
        press(Keys::Ins);
        press(Keys::Esc);
        break;
    }
  }

  // Enters a call, then leaves the normal path with PgUp or Left. Half of the time number and
  // location follow, so the contact can still be finished.
  void lookup() {
    field(call());
    press(random_.percent(70) ? Keys::PgUp : Keys::Left);
    press(Keys::Enter);
    if (random_.percent(50)) {
      field(number());
      field(location());
    }
  }

  void editItem() {
    const int item = 1 + random_.below(7);
    field(std::to_string(item));
    switch (item) {
      case 1:
        field(oneOf({"cw", "ph", "PH", "x"}));
        break;
      case 2:
        field(oneOf({"80", "160", "2", "20", "30"}));
        break;
      case 3:
        field(oneOf({"1234", "0000", "12", "abcd", "2359"}));
        break;
      case 4:
        field(random_.percent(80) ? call() : "");
        break;
      case 5:
        field(number());
        break;
      case 6:
        field(location());
        break;
      default:
        break;  // 7 is no item: the prompt comes again
    }
  }

  void edit() {
    press(Keys::Esc);
    press(Keys::Function(2));
    // Cases 3 to 5 share the default, so half of the edits name a record from 1 to 60; Home, End
    // and the odd answers get a sixth each.
    switch (random_.below(6)) {
      case 0:
        press(Keys::Home);
        break;
      case 1:
        press(Keys::End);
        break;
      case 2:
        field(oneOf({"L", "l", "0", "12345", "", "x"}));
        break;
      default:
        field(std::to_string(1 + random_.below(60)));
        break;
    }
    const int actions = 1 + random_.below(3);
    for (int i = 0; i < actions; ++i) {
      const int roll = random_.below(10);
      // Each action is an item edit 70 times in 100, a deletion with some answer 20 times and an
      // Esc 10 times.
      if (roll < 7) {
        editItem();
      } else if (roll < 9) {
        press(Keys::Del);
        field(oneOf({"yes", "YES", "no", "x", "y"}));
      } else {
        press(Keys::Esc);
      }
    }
    // Pressed whatever the actions above did, since add() counts this gesture among those that end
    // in the menu.
    press(Keys::Esc);
    press(Keys::Esc);
  }

  void search() {
    press(Keys::Esc);
    press(Keys::Function(6));
    // One list per search field, in the order in which the fields are filled.
    const std::vector<std::string> values[] = {
        {"cw", "ph", "c"}, {"20", "80", "160", "30"}, {"W", "K", "N6", "VE"}, {"SB", "S", "ALA", "NV", "DX"}};
    for (const std::vector<std::string>& choices : values) {
      // Each field gets a value at 40 percent, F1 at 10 and a bare Enter at 42; at 8 percent the
      // remaining fields are left out and the search key below comes early.
      const int roll = random_.below(100);
      if (roll < 40) {
        field(random_.pick(choices));
      } else if (roll < 50) {
        press(Keys::Function(1));
      } else if (roll < 58) {
        break;
      } else {
        press(Keys::Enter);
      }
    }
    press(Keys::Function(6));
    // Zero to four answers to the result pages, mostly Enter.
    const int pages = random_.below(5);
    for (int i = 0; i < pages; ++i) {
      const int roll = random_.below(10);
      if (roll < 6)
        press(Keys::Enter);
      else if (roll < 8)
        field("x");
      else
        press(Keys::Esc);
    }
    press(Keys::Enter);
  }

  // A value for one setup item, good or bad. Items 10 to 12 have no case of their own and take the
  // default, a number from 0 to 8.
  std::string setupValue(int item) {
    switch (item) {
      case 1:
        return random_.percent(5) ? "kvl" : call();
      case 2: {
        const int roll = random_.below(100);
        // As in location(), an empty list hands the roll on: with no words on either side the
        // fixed strings at the end are used.
        if (roll < 85 && !words_.sameSide.empty()) return lowerSometimes(random_.pick(words_.sameSide));
        if (roll < 95 && !words_.otherSide.empty()) return random_.pick(words_.otherSide);
        return oneOf({"XX", "", "SCLAX"});
      }
      case 3:
        return oneOf({"so", "MS", "mm", "xx"});
      case 4:
        return oneOf({"10/03/26", "1/1/26", "12/31/99"});
      case 5:
        return oneOf({"1600", "160", "0000"});
      case 6:
        return oneOf({"-8", "8", "0", "25", "-30", "x"});
      case 7:
        return oneOf({"0", "1", "2", "4", "5"});
      case 8:
        return oneOf({"0", "20", "35", "60", "99", "100"});
      case 9:
        return std::to_string(random_.below(17));
      case 13:
        return oneOf({".", "..", "data", "nosuch", "  ", "data  "});
      default:
        return std::to_string(random_.below(9));  // the three background colours
    }
  }

  void setup() {
    press(Keys::Esc);
    press(Keys::Function(3));
    const int items = 1 + random_.below(3);
    for (int i = 0; i < items; ++i) {
      // One choice in ten is no valid item number, such as 0 or 14 beside the 1 to 13 used below.
      // No value follows it, hence the continue.
      if (random_.percent(10)) {
        field(oneOf({"0", "14", "1.6", "x", ""}));
        continue;
      }
      const int item = 1 + random_.below(13);
      field(std::to_string(item));
      field(setupValue(item));
      if (item == 2) press(Keys::Enter);  // a refused location waits for a key
    }
    press(random_.percent(60) ? Keys::Function(3) : Keys::Esc);
  }

  void initialize(bool yes) {
    press(Keys::Esc);
    press(Keys::Function(5));
    // Stops right after the confirming word, so the next keys come from whatever gesture follows.
    if (yes) {
      field(oneOf({"yes", "YES", "Yes"}));
      return;
    }
    if (random_.percent(15)) {
      press(Keys::Esc);
      return;
    }
    field(oneOf({"no", "n", "", "y", "Y", "x", "nope"}));
  }

  void contestEntry() {
    press(Keys::Esc);
    press(Keys::Function(7));
    if (random_.percent(15)) {
      press(Keys::Esc);
    } else {
      // Three of the six answers are a yes in either case, so about half of the answered prompts
      // are confirmed.
      field(oneOf({"y", "Y", "y", "n", "N", "x"}));
    }
    press(Keys::Enter);
  }

  SeededRandom random_;
  // Only a reference: the word lists must outlive the builder, as they do within RandomKeyStream.
  const ExchangeWords& words_;
  std::vector<std::string> worked_;
};

// Tries the named keys, then F1 to F12, and falls back to a number, so every key gets some text.
// An empty key is shown as Char(0), just like a single zero byte.
std::string KeyName(const Key& key) {
  static const std::vector<std::pair<Key, std::string>> Names = {
      {Keys::Enter, "Enter"}, {Keys::Tab, "Tab"}, {Keys::Esc, "Esc"},   {Keys::Backspace, "Backspace"},
      {Keys::Home, "Home"},   {Keys::Up, "Up"},   {Keys::PgUp, "PgUp"}, {Keys::Left, "Left"},
      {Keys::Right, "Right"}, {Keys::End, "End"}, {Keys::Down, "Down"}, {Keys::PgDn, "PgDn"},
      {Keys::Ins, "Ins"},     {Keys::Del, "Del"}};
  for (const auto& [named, name] : Names) {
    if (key == named) return name;
  }
  for (int n = 1; n <= 12; ++n) {
    if (key == Keys::Function(n)) return "F" + std::to_string(n);
  }
  std::ostringstream out;
  // Two bytes with a leading zero are a scan code, and the second byte is its number.
  if (key.size() == 2 && key[0] == '\0') {
    out << "Scan(" << static_cast<int>(static_cast<unsigned char>(key[1])) << ")";
  } else {
    out << "Char(" << static_cast<int>(static_cast<unsigned char>(key.empty() ? 0 : key[0])) << ")";
  }
  return out.str();
}

bool Printable(const Key& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && static_cast<unsigned char>(key[0]) < 127;
}

}  // namespace

std::uint64_t SeededRandom::next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  // The arithmetic is unsigned and wraps by definition, so a seed gives the same sequence on every
  // platform.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Gives 0 to n - 1; n must be above zero. The remainder is taken before the cast, because casting
// the full 64 bits first could give a negative int.
int SeededRandom::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

// Gestures are added whole, so the stream may run past `count` by part of the last one; it is not
// cut back.
std::vector<Key> RandomKeyStream(std::uint64_t seed, std::size_t count, const ExchangeWords& words) {
  StreamBuilder builder(seed, words);
  while (builder.keys.size() < count) builder.add(builder.nextGesture());
  return builder.keys;
}

// Runs of printable keys are joined in quotes and the others are named: F1, c, w, Enter becomes F1
// "cw" Enter. The quote character itself is kept out of the runs, where it would look like their
// end, and appears as Char(34).
std::string DescribeKeys(const std::vector<Key>& keys) {
  std::string out;
  std::string text;
  auto flushText = [&] {
    if (text.empty()) return;
    out += (out.empty() ? "\"" : " \"") + text + "\"";
    text.clear();
  };
  for (const Key& key : keys) {
    if (Printable(key) && key != "\"") {
      text += key;
      continue;
    }
    flushText();
    out += (out.empty() ? "" : " ") + KeyName(key);
  }
  // A stream that ends in text still has its last run waiting here.
  flushText();
  return out;
}

std::uint64_t SeedFromEnvironmentOrClock() {
  if (const char* given = std::getenv("KVL_RANDOM_SEED"); given != nullptr && *given != '\0') {
    // Base 0 accepts decimal, hex with 0x and octal with a leading 0, so 010 means 8. Text that is
    // no number gives seed 0.
    return std::strtoull(given, nullptr, 0);
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The remainder keeps the seed to ten digits at most, short enough to copy into the environment
  // variable.
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) % 1000000007u;
}

// `keys` must fail as given; that is not tested again. stillFails runs many times on different
// streams, so each call has to start from the same fresh state, or the search follows chance.
std::vector<Key> MinimiseKeys(std::vector<Key> keys, const std::function<bool(const std::vector<Key>&)>& stillFails) {
  // The shortest failing prefix first: the keys after the fault never matter.
  std::size_t passes = 0, fails = keys.size();
  // Halves the gap between a length taken to pass and one known to fail. With 100 keys and the
  // fault at the 37th, it tries 50, 25, 37, 31, 34, 35 and 36 and ends with 37. The empty stream
  // is assumed to pass.
  while (fails - passes > 1) {
    const std::size_t middle = passes + (fails - passes) / 2;
    if (stillFails(std::vector<Key>(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(middle)))) {
      fails = middle;
    } else {
      passes = middle;
    }
  }
  keys.resize(fails);
  // Then tries to drop runs from within, half the length first and single keys last; 8 keys are
  // tried in runs of 4, 2 and 1. A single key gives a run of 0, so the loop is skipped and the key
  // stays.
  for (std::size_t run = keys.size() / 2; run >= 1; run /= 2) {
    for (std::size_t start = 0; start < keys.size();) {
      std::vector<Key> shorter(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(start));
      // The last run may be shorter than the others.
      const std::size_t end = std::min(keys.size(), start + run);
      shorter.insert(shorter.end(), keys.begin() + static_cast<std::ptrdiff_t>(end), keys.end());
      if (stillFails(shorter)) {
        // `start` stays where it is, because the keys after the dropped run have moved up to it
        // and are tried next.
        keys = std::move(shorter);
      } else {
        start += run;
      }
    }
  }
  return keys;
}

}  // namespace kvl::test
