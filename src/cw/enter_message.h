// What Enter on the entry line sends and does when it sends the messages: one decision over the
// station's way of working and the QSO's state, and nothing else.
#pragma once

#include <optional>
#include <string>

#include "cw/function_key_messages.h"
#include "data/operating_settings.h"

namespace kvl {

// What the QSO on the line is at the Enter.
struct EnterSituation {
  bool callEmpty = true;
  bool dupe = false;      // the call is a dupe on this band and mode
  bool complete = false;  // every field holds an accepted value: the QSO would be logged
};

// Where the line goes after the message.
enum class AfterEnter {
  GoOn,       // as Enter always does: the next field, or the QSO logged when it is complete
  CallAgain,  // the call field again, empty (a CQ went out)
  NewCall,    // the QSO is dropped unlogged and the call field starts again
};

struct EnterAction {
  std::optional<MessageKey> message;  // nothing sent when none
  CallInMessage call = CallInMessage::Named;
  AfterEnter then = AfterEnter::GoOn;
  bool operator==(const EnterAction&) const = default;
};

// Off sends nothing and changes nothing.
EnterAction WhatEnterDoes(EnterSends role, const EnterSituation& situation);

// The key bar's word for it: the way of working and the key of the message ("RUN:F4", "S&P:--"
// when nothing goes out); empty for Off.
std::string EnterKeyBarLabel(EnterSends role, const EnterAction& action);

}  // namespace kvl
