// The calls a station may be: lists of distinct calls (the log's, the check files') and the
// partial-call search over them, which shows the operator whole calls while he types a piece of one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kvl {

// Distinct calls in the order they were first added.
class CallList {
 public:
  // Adds the call (blanks around it dropped) unless it is there already or empty; true when
  // it was added.
  bool add(std::string_view call);
  bool contains(std::string_view call) const;
  const std::vector<std::string>& calls() const { return calls_; }
  std::size_t size() const { return calls_.size(); }
  void clear();
  // Every call after a line feed, in the order of calls(): one text to search at once.
  const std::string& joined() const { return joined_; }

 private:
  std::vector<std::string> calls_;
  std::unordered_set<std::string> known_;
  std::string joined_;
};

// The partial calls shown at most.
inline constexpr std::size_t PartialCallLimit = 10;

struct PartialCall {
  std::string call;
  std::size_t list = 0;  // the position of the list it came from
  bool operator==(const PartialCall&) const = default;
};

// The calls that contain `typed` (compared in upper case), the lists searched in their
// order, each call once, at most `limit`; nothing for an empty text.
std::vector<PartialCall> FindPartialCalls(std::string_view typed, std::span<const CallList* const> lists,
                                          std::size_t limit = PartialCallLimit);

}  // namespace kvl
