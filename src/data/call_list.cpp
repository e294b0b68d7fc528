// A plain scan: 50,000 short calls are searched well inside a millisecond (bench/partial_calls),
// so no index is kept that every added call would have to update.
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
  if (added) calls_.push_back(*where);
  return added;
}

bool CallList::contains(std::string_view call) const { return known_.count(std::string(call)) != 0; }

void CallList::clear() {
  calls_.clear();
  known_.clear();
}

std::vector<PartialCall> FindPartialCalls(std::string_view typed, std::span<const CallList* const> lists,
                                          std::size_t limit) {
  std::vector<PartialCall> found;
  const std::string part = ToUpper(typed);
  if (part.empty()) return found;
  for (std::size_t list = 0; list < lists.size() && found.size() < limit; ++list) {
    for (const std::string& call : lists[list]->calls()) {
      if (call.find(part) == std::string::npos || AlreadyFound(found, call)) continue;
      found.push_back({call, list});
      if (found.size() == limit) break;
    }
  }
  return found;
}

}  // namespace kvl
