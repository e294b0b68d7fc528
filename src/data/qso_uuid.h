// The identifier a QSO of a shared log gets when it is logged (a random UUID, RFC 9562
// version 4), which the server keeps unique.
#pragma once

#include <string>

namespace kvl {

// 36 characters, lower-case hexadecimal in the 8-4-4-4-12 groups.
std::string NewQsoUuid();

}  // namespace kvl
