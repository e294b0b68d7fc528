// Start-up runs in a fixed order; a restart runs it again on a fresh Program.
#include "app/start_up.h"

#include <optional>
#include <string>
#include <utility>

#include "data/cw_message_file.h"
#include "data/setup_file.h"
#include "rules/vocabulary.h"
#include "station/gmt_offset_check.h"
#include "station/open_log.h"
#include "station/radio_start.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

// A transmitter left keyed by a run that was killed comes up now, not at the first sending;
// but the port of a log another KVL holds is that KVL's. A port that cannot be had is said
// when CW is first sent, as before.
void LiftKeyLineOfTheCwPort(Program& p) {
  if (OwnsLog(p) && p.settings.cwPort >= 1 && p.settings.cwPort <= 4) p.keyLine.open(p.settings.cwPort);
}

}  // namespace

Task<> StartUp(Program& p) {
  // The Morse table and the key-line devices are constants the keyer holds from its
  // construction; the key codes are fixed by the keyboard backend, and the terminal has no
  // function-key label line of its own to switch off.
  ReadCwMessageFile(p.workFile("CWKEYS.INI"), p.cwMessages);
  p.readKvlIni();
  Status opened = p.setupFile.open(p.workFile("KVL.SYS"));
  p.settings = DeriveSettings(p.setupFile.readRecord());
  p.multipliers = DetermineHomeLocation(p.settings.location);
  StartRadio(p);
  // A lock that cannot be taken for another reason is told by the open step, with the file.
  (void)ClaimLog(p);
  LiftKeyLineOfTheCwPort(p);
  // Told with the background's news, so it never waits for a key.
  if (std::optional<std::string> notice = GmtOffsetNotice(p.clock.read(), p.settings.gmtOffset)) {
    p.notices.post(std::move(*notice));
  }
  p.screen.setColors(Colour::LightGray, Colour::Black);
  p.screen.clear();
  // Without KVL.SYS the settings are those of an empty record; the operator must know why.
  if (!opened) co_await ShowMessage(p.screen, p.keys, opened.message(), MessageKind::Problem);
  if (p.session.lock.heldElsewhere()) co_await ShowMessage(p.screen, p.keys, LogInUseText(p), MessageKind::Problem);
}

}  // namespace kvl
