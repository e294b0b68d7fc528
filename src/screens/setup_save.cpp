// KVL.SYS is saved from the setup screen and from the county change of the main menu; both
// word a failure the same way.
#include "screens/setup_save.h"

#include <string>

#include "data/setup_file.h"
#include "platform/screen.h"
#include "platform/status.h"
#include "ui/field_input.h"
#include "ui/key_inbox.h"
#include "ui/message_line.h"

namespace kvl {

Task<bool> SaveSetupFile(Screen& screen, KeyInbox& keys, SetupFile& setupFile, const StationSettings& settings,
                         std::filesystem::path path) {
  Status written = setupFile.writeRecord(BuildSetupRecord(settings));
  if (written) co_return true;
  // Row 24 has room for 60 characters: the reason matters more than the full path.
  std::string reason = written.message();
  const std::string fileName = path.string() + ": ";
  if (reason.rfind(fileName, 0) == 0) reason.erase(0, fileName.size());
  NormalColors(screen);
  co_await ShowMessage(screen, keys, "KVL.SYS not saved: " + reason, MessageKind::Problem);
  co_return false;
}

}  // namespace kvl
