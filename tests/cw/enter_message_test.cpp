// What Enter sends and where the line goes, for every way of working and state of the QSO.
#include "cw/enter_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

// Each row calls WhatEnterDoes and hands the action it returned, not the expected one, to
// EnterKeyBarLabel, so a wrong action can fail the label check as well.
TEST(EnterMessage, EveryCaseOfTheWayOfWorkingAndTheQso) {
  struct Case {
    EnterSends role;
    // Filled by position in the rows, so {false, true, true} is a call that is entered, a dupe and
    // complete.
    EnterSituation situation;  // call empty, dupe, complete
    EnterAction action;
    std::string mark;
  };
  using enum MessageKey;
  const EnterAction nothing{};
  // A dupe outranks a complete QSO: in Run, {false, true, true} gives B4 and not Tu. An action of
  // nothing does not settle the label by itself, since Search shows "S&P:--" for it and Off shows
  // an empty text.
  const std::vector<Case> cases = {
      {EnterSends::Run, {true, false, false}, {F1, CallInMessage::Named, AfterEnter::CallAgain}, "RUN:F1"},
      {EnterSends::Run, {false, false, false}, {F4, CallInMessage::Named, AfterEnter::GoOn}, "RUN:F4"},
      {EnterSends::Run, {false, false, true}, {Tu, CallInMessage::Named, AfterEnter::GoOn}, "RUN:TU"},
      {EnterSends::Run, {false, true, false}, {B4, CallInMessage::Named, AfterEnter::NewCall}, "RUN:B4"},
      {EnterSends::Run, {false, true, true}, {B4, CallInMessage::Named, AfterEnter::NewCall}, "RUN:B4"},
      {EnterSends::Search, {true, false, false}, nothing, "S&P:--"},
      {EnterSends::Search, {false, false, false}, {F3, CallInMessage::Named, AfterEnter::GoOn}, "S&P:F3"},
      {EnterSends::Search, {false, false, true}, {F4, CallInMessage::LeftOut, AfterEnter::GoOn}, "S&P:F4"},
      {EnterSends::Search, {false, true, false}, nothing, "S&P:--"},
      {EnterSends::Search, {false, true, true}, nothing, "S&P:--"},
      {EnterSends::Off, {true, false, false}, nothing, ""},
      {EnterSends::Off, {false, false, true}, nothing, ""},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the trace prints their inputs to tell which one failed.
    SCOPED_TRACE(testing::Message() << "role " << static_cast<int>(c.role) << " empty " << c.situation.callEmpty
                                    << " dupe " << c.situation.dupe << " complete " << c.situation.complete);
    const EnterAction action = WhatEnterDoes(c.role, c.situation);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(EnterKeyBarLabel(c.role, action), c.mark);
  }
}

}  // namespace
}  // namespace kvl::test
