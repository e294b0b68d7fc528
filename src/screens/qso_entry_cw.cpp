// The entry line hands every text to the one keyer, which sends it while the operator types on.
#include "screens/qso_entry_cw.h"

#include <utility>

#include "cw/function_key_messages.h"
#include "screens/free_text_cw.h"
#include "station/qso_entry_line.h"

namespace kvl {

void SendCw(Program& p, std::string text) {
  p.keyer.cwText = std::move(text);
  p.keyer.send(p.settings);
  if (std::optional<std::string> notice = p.keyer.takeNotice()) ShowProblem(p, *notice);
}

void SendMessageKey(Program& p, int functionKey) {
  const MessageContext context{p.settings.stationCall, p.entry.call, p.entry.nextSeq, p.settings.location};
  SendCw(p, MessageText(functionKey, context, p.cwMessages));
}

void SendFreeText(Program& p) {
  FreeTextCw(p);
  if (!p.keyer.cwText.empty()) SendCw(p, p.keyer.cwText);
}

}  // namespace kvl
