// The entry line hands every text to the one keyer, which sends it while the operator types on.
#include "screens/qso_entry_cw.h"

#include <utility>

#include "cw/cw_keyer.h"
#include "cw/function_key_messages.h"
#include "data/setup_file.h"
#include "screens/free_text_cw.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_state.h"

namespace kvl {

Task<> SendCw(const QsoEntryContext& p, std::string text) {
  p.keyer.cwText = std::move(text);
  p.keyer.send(p.settings);
  const std::optional<std::string> notice = p.keyer.takeNotice();
  if (!notice) co_return;
  const EntryLineView line{p.screen, p.keys, p.settings, p.multipliers, p.cwMessages, p.entry};
  co_await ShowProblem(line, *notice);
}

Task<> SendMessageKey(const QsoEntryContext& p, int functionKey) {
  const MessageContext context{p.settings.stationCall, p.entry.call, p.entry.nextSeq, p.settings.location};
  co_await SendCw(p, MessageText(functionKey, context, p.cwMessages));
}

Task<> SendFreeText(const QsoEntryContext& p) {
  co_await FreeTextCw(p.screen, p.keys, p.keyer);
  if (!p.keyer.cwText.empty()) co_await SendCw(p, p.keyer.cwText);
}

}  // namespace kvl
