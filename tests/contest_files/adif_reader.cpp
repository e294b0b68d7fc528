// A strict ADIF reader: <NAME:length[:type]>data fields, <EOH> and <EOR> markers, and nothing
// but blanks and line ends between fields.
#include "contest_files/adif_reader.h"

#include <algorithm>
#include <optional>

namespace kvl::test {

namespace {

// Parses the bytes of an ADIF log in one forward pass: free text, header fields up to the header's
// end marker, then records closed by their own marker. The header and record loops both pull tags
// from nextTag and hand those with a length to store. They share one read position, so a field's
// data must be consumed before the next tag is sought. Faults are added to the result's error
// list, and what was read up to then is still returned.
struct Tag {
  std::string name;                   // upper case
  std::optional<std::size_t> length;  // none for <EOH> and <EOR>
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  AdifFile run() {
    // With '<' as the first byte there is no free text, so nothing is parsed and the result holds
    // only this error.
    if (bytes_.empty() || bytes_[0] == '<') {
      fail("the file has no header");
      return file_;
    }
    const std::size_t firstTag = bytes_.find('<');
    // Without any '<' the whole file counts as header text, and readHeader then finds no tag and
    // reports the missing end marker.
    file_.headerText = bytes_.substr(0, firstTag == std::string::npos ? bytes_.size() : firstTag);
    position_ = file_.headerText.size();
    readHeader();
    readRecords();
    return file_;
  }

 private:
  void readHeader() {
    while (const std::optional<Tag> tag = nextTag()) {
      if (tag->name == "EOH" && !tag->length) return;
      if (!tag->length) return fail("<" + tag->name + "> inside the header");
      store(file_.header, *tag);
    }
    // Also reached when nextTag stopped at a fault, so one bad tag can leave two messages.
    fail("no <EOH>");
  }

  void readRecords() {
    AdifFields record;
    while (const std::optional<Tag> tag = nextTag()) {
      if (tag->name == "EOR" && !tag->length) {
        file_.records.push_back(record);
        record.clear();
        continue;
      }
      if (!tag->length) return fail("<" + tag->name + "> without a length");
      store(record, *tag);
    }
    if (!record.empty()) fail("the last record has no <EOR>");
  }

  // Takes the field's data by its stated length, whatever characters it holds.
  void store(AdifFields& fields, const Tag& tag) {
    // Checked first because substr would quietly return fewer bytes than the tag states.
    if (position_ + *tag.length > bytes_.size()) return fail(tag.name + " runs past the end of the file");
    // A repeat is reported but reading goes on, and the later value replaces the earlier one.
    if (fields.contains(tag.name)) fail(tag.name + " twice in one record");
    fields[tag.name] = bytes_.substr(position_, *tag.length);
    position_ += *tag.length;
  }

  // The next tag after blanks and line ends; nothing at the end of the file.
  std::optional<Tag> nextTag() {
    while (position_ < bytes_.size() && IsSpace(bytes_[position_])) ++position_;
    if (position_ >= bytes_.size()) return std::nullopt;
    if (bytes_[position_] != '<') {
      fail("text between fields at byte " + std::to_string(position_));
      return std::nullopt;
    }
    const std::size_t close = bytes_.find('>', position_);
    if (close == std::string::npos) {
      fail("an unclosed tag at byte " + std::to_string(position_));
      return std::nullopt;
    }
    const std::string inside = bytes_.substr(position_ + 1, close - position_ - 1);
    // Leaves the position on the first data byte, where store starts to count.
    position_ = close + 1;
    return parseTag(inside);
  }

  std::optional<Tag> parseTag(const std::string& inside) {
    Tag tag;
    const std::size_t colon = inside.find(':');
    tag.name = Upper(inside.substr(0, colon));
    if (tag.name.empty()) fail("a tag without a name");
    if (colon == std::string::npos) return tag;
    const std::string rest = inside.substr(colon + 1);
    // For "srx:2:N" the rest is "2:N" and the digits are "2"; the type is dropped.
    const std::string digits = rest.substr(0, rest.find(':'));
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fail("the length of " + tag.name + " is not a number: " + digits);
      return std::nullopt;
    }
    tag.length = std::stoul(digits);
    return tag;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

  static std::string Upper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  void fail(const std::string& what) { file_.errors.push_back(what); }

  // Held by reference, so the caller's string must outlive the reader.
  const std::string& bytes_;
  std::size_t position_ = 0;
  AdifFile file_;
};

}  // namespace

AdifFile ReadAdif(const std::string& bytes) { return Reader(bytes).run(); }

}  // namespace kvl::test
