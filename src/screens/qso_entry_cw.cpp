// The entry line hands every text to the one keyer, which sends it while the operator types on.
#include "screens/qso_entry_cw.h"

#include <utility>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "screens/free_text_cw.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_state.h"

namespace kvl {
namespace {

// Blanks at the ends would only be silence before and after the text.
std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string MessageOnLine(const QsoEntryContext& p, MessageKey key, CallInMessage call) {
  const QsoEntryState& e = p.entry;
  const std::string typedCall = ToUpper(e.callKept);
  std::string_view named = e.call.empty() ? std::string_view(typedCall) : std::string_view(e.call);
  if (call == CallInMessage::LeftOut) named = {};
  const MessageContext context{p.settings.stationCall, named, e.nextSeq, p.settings.location, e.number, e.location};
  const std::string text = MessageText(key, context, p.cwMessages);
  return call == CallInMessage::LeftOut ? WithoutOuterBlanks(text) : text;
}

}  // namespace

Task<> SendCw(const QsoEntryContext& p, std::string text) {
  p.keyer.cwText = std::move(text);
  p.keyer.send(p.settings);
  const std::optional<std::string> notice = p.keyer.takeNotice();
  if (!notice) co_return;
  const EntryLineView line{p.screen, p.keys, p.settings, p.multipliers, p.cwMessages, p.entry};
  co_await ShowProblem(line, *notice);
}

Task<> SendMessage(const QsoEntryContext& p, MessageKey key, CallInMessage call) {
  std::string text = MessageOnLine(p, key, call);
  co_await SendCw(p, std::move(text));
}

Task<> SendFreeText(const QsoEntryContext& p) {
  co_await FreeTextCw(p.screen, p.keys, p.keyer);
  if (!p.keyer.cwText.empty()) co_await SendCw(p, p.keyer.cwText);
}

}  // namespace kvl
