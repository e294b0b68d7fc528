// Placeholder until this screen is built: it returns where its caller expects.
#include "console/free_text_cw.h"

namespace kvl {

void FreeTextCw(Program& p) { p.keyer.cwText.clear(); }

}  // namespace kvl
