// The station a call names, whatever it adds before or after a "/": the key of the dupe check.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// Of the "/"-separated parts of the call (each cut at its first blank, punctuation or control
// character), the one that is a call sign, holding a digit and a letter; of two such, the
// longer, the first on a tie. A call with no such part is its first part.
std::string StationCall(std::string_view call);

}  // namespace kvl
