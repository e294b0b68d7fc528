// KVL.SYS is saved from the setup screen and from the county change of the main menu; both
// word a failure the same way.
#include "screens/setup_save.h"

#include <string>

#include "ui/field_input.h"

namespace kvl {

Task<bool> SaveSetupFile(Program& p) {
  Status written = p.setupFile.writeRecord(BuildSetupRecord(p.settings));
  if (written) co_return true;
  // Row 24 has room for 60 characters: the reason matters more than the full path.
  std::string reason = written.message();
  const std::string fileName = p.workFile("KVL.SYS").string() + ": ";
  if (reason.rfind(fileName, 0) == 0) reason.erase(0, fileName.size());
  NormalColors(p.screen);
  co_await ShowMessage(p.screen, p.keys, "KVL.SYS not saved: " + reason, MessageKind::Problem);
  co_return false;
}

}  // namespace kvl
