// Fixed-width assignment keeps every column at its stored width.
#include "data/qso_record.h"

#include "data/text.h"

namespace kvl {

void QsoRecord::Set(std::string& column, std::string_view text, std::size_t width) { column = FixedWidth(text, width); }

std::string QsoRecord::FixedMultiplier(std::string_view code) { return FixedWidth(code, MultiplierWidth); }

std::string QsoRecord::bytes() const { return Seq + Band + Mode + Gmt + Callsign + Number + Multiplier + NewMult; }

}  // namespace kvl
