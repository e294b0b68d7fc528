// A station running answers each caller with his call and the exchange and thanks him as the
// QSO is logged; a station searching gives its own call, then only the exchange.
#include "cw/enter_message.h"

#include <string>

namespace kvl {
namespace {

EnterAction Running(const EnterSituation& s) {
  if (s.callEmpty) return {MessageKey::F1, CallInMessage::Named, AfterEnter::CallAgain};
  if (s.dupe) return {MessageKey::B4, CallInMessage::Named, AfterEnter::NewCall};
  if (s.complete) return {MessageKey::Tu, CallInMessage::Named, AfterEnter::GoOn};
  return {MessageKey::F4, CallInMessage::Named, AfterEnter::GoOn};
}

// A dupe is the operator's to judge while he searches: the line warns as ever and sends nothing.
EnterAction Searching(const EnterSituation& s) {
  if (s.callEmpty || s.dupe) return {};
  if (s.complete) return {MessageKey::F4, CallInMessage::LeftOut, AfterEnter::GoOn};
  return {MessageKey::F3, CallInMessage::Named, AfterEnter::GoOn};
}

std::string KeyName(MessageKey key) {
  switch (key) {
    case MessageKey::Tu:
      return "TU";
    case MessageKey::B4:
      return "B4";
    default:
      return "F" + std::to_string(static_cast<int>(key) + 1);
  }
}

}  // namespace

EnterAction WhatEnterDoes(EnterSends role, const EnterSituation& situation) {
  switch (role) {
    case EnterSends::Run:
      return Running(situation);
    case EnterSends::Search:
      return Searching(situation);
    case EnterSends::Off:
      break;
  }
  return {};
}

std::string EnterKeyBarLabel(EnterSends role, const EnterAction& action) {
  if (role == EnterSends::Off) return {};
  const std::string way = role == EnterSends::Run ? "RUN:" : "S&P:";
  return way + (action.message ? KeyName(*action.message) : std::string("--"));
}

}  // namespace kvl
