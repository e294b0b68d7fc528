// Wording a problem for row 24: a reason too long for the row is shortened at a word, so the
// operator never reads half a word run into "Return to recover".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/message_line.h"

namespace kvl {

// `head` (what failed and with which file) followed by as many whole words of `reason` as fit
// in `width`; the head is kept whole, and cut only when it alone is wider than the row.
std::string FitMessage(std::string_view head, std::string_view reason, std::size_t width = MessageRowWidth);

}  // namespace kvl
