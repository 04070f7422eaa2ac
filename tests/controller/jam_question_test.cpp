// The controller's part of the jam question: with the command menu closed
// and both "confirm jam" and "receive updates" on the question is left to
// the driver (the send-jam panel's two commands), in every other case it is
// answered no at once; the commands' answers reach OnJamSendByUser.
#include <gtest/gtest.h>

#include <vector>

#include "controller/main_command.h"

namespace {

struct Answers : CMainCommand {
  void OnJamSendByUser(bool yes) override { answers.push_back(yes); }
  std::vector<bool> answers;
};

struct QuestionCase {
  bool menuOpen, confirm, receive;
  bool leftToTheDriver;
};

TEST(JamQuestion, IsLeftToTheDriverOnlyWithTheMenuClosedAndBothSwitchesOn) {
  const QuestionCase cases[] = {{false, true, true, true},   {true, true, true, false},
                                {false, false, true, false}, {false, true, false, false},
                                {true, false, false, false}};
  for (const QuestionCase& k : cases) {
    Answers c;
    c.SetSplashOnScreen(k.menuOpen);
    c.SetConfirmJam(k.confirm);
    c.SetReceiveUpd(k.receive);
    c.OnJamSuspicion();
    if (k.leftToTheDriver)
      EXPECT_TRUE(c.answers.empty()) << k.menuOpen << k.confirm << k.receive;
    else
      EXPECT_EQ(c.answers, std::vector<bool>{false}) << k.menuOpen << k.confirm << k.receive;
  }
}

TEST(JamQuestion, TheSendJamCommandsCarryTheAnswer) {
  Answers c;
  VXString followUp;
  c.ProcessCommand(nullptr, u"SEND_JAM_MB_OK", &followUp);
  c.ProcessCommand(nullptr, u"SEND_JAM_MB_CANCEL", &followUp);
  EXPECT_EQ(c.answers, (std::vector<bool>{true, false}));
}

TEST(JamQuestion, AnAnswerWithoutAViewGoesNowhere) {
  CMainCommand c;
  c.OnJamSendByUser(true);
  c.SetReceiveUpd(false);
  c.OnJamSuspicion();
}

}  // namespace
