// Each list keeps its calls as one text as well, so a search is one pass of the library's
// find over it rather than a call of it per call: 50,000 calls in a fifth of a millisecond or
// less (bench/partial_calls), with no index that every added call would have to update.
#include "data/call_list.h"

#include <algorithm>

#include "data/text.h"

namespace kvl {
namespace {

bool AlreadyFound(const std::vector<PartialCall>& found, std::string_view call) {
  return std::any_of(found.begin(), found.end(), [call](const PartialCall& p) { return p.call == call; });
}

}  // namespace

bool CallList::add(std::string_view call) {
  // The log keeps calls blank-filled to their column's width; a call itself has no blank.
  const std::size_t first = call.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  call = call.substr(first, call.find_last_not_of(' ') - first + 1);
  auto [where, added] = known_.emplace(call);
  if (!added) return false;
  calls_.push_back(*where);
  joined_ += '\n';
  joined_ += call;
  return true;
}

bool CallList::contains(std::string_view call) const { return known_.count(std::string(call)) != 0; }

void CallList::clear() {
  calls_.clear();
  known_.clear();
  joined_.clear();
}

std::vector<PartialCall> FindPartialCalls(std::string_view typed, std::span<const CallList* const> lists,
                                          std::size_t limit) {
  std::vector<PartialCall> found;
  const std::string wanted = ToUpper(typed);
  if (wanted.empty()) return found;
  for (std::size_t list = 0; list < lists.size() && found.size() < limit; ++list) {
    // A typed text holds no line feed, so each match lies inside one call.
    const std::string_view joined = lists[list]->joined();
    for (std::size_t at = joined.find(wanted); at != std::string_view::npos && found.size() < limit;
         at = joined.find(wanted, at)) {
      const std::size_t start = joined.rfind('\n', at) + 1;
      const std::size_t end = std::min(joined.find('\n', at), joined.size());
      const std::string_view call = joined.substr(start, end - start);
      if (!AlreadyFound(found, call)) found.push_back({std::string(call), list});
      at = end;
    }
  }
  return found;
}

}  // namespace kvl
