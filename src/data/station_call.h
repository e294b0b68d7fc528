// The station a call names, whatever it adds before or after a "/": the key of the dupe check.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// Of the "/"-separated parts of the call (each cut at its first blank, punctuation or control
// character), the one that is a call sign, holding a digit and a letter; of two such, the
// longer; of two as long, the one ending in a letter (KH6/N0A is N0A), else the first. A call
// with no such part is its first part.
std::string StationCall(std::string_view call);

}  // namespace kvl
