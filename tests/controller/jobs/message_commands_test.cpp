// The controller's message commands over a send dialog the test stands in
// for: the message sent by login or by the friends' ids, with the car's
// position unless the GPS is the simulator, only when the dialog gave 1
// with a text and a recipient; the group and operator forms send nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/dialog_runs.h"
#include "support/wide_text.h"

namespace {

// One call to the pager, with both ways of sending brought to the same shape. The coordinates are
// 0 when no position was passed, so located is what tells a missing position from a real one.
struct Sent {
  std::string to;
  std::string text;
  bool located;
  double lat, lon;
  int value;
};

struct RecordingPager : VXPagingClient {
  std::vector<Sent> sent;
  int SendMessageByName(const vxchar* name, const vxchar* text, const GEO_POINT* p, int value) override {
    sent.push_back({VXString(name).GetAString(), VXString(text).GetAString(), p != nullptr, p ? p->lat : 0,
                    p ? p->lon : 0, value});
    return 1;
  }
  int SendMessageByInstId(const uint32_t* ids, unsigned count, const vxchar* text, const GEO_POINT* p,
                          int value) override {
    std::string to;
    // The leading "#" marks a message sent by ids, so 501 and 502 become "#501,502" and cannot be
    // taken for a login.
    for (unsigned i = 0; i < count; ++i) to += (i ? "," : "#") + std::to_string(ids[i]);
    sent.push_back({to, VXString(text).GetAString(), p != nullptr, p ? p->lat : 0, p ? p->lon : 0, value});
    return 1;
  }
};

struct Controller : CMainCommand {
  RecordingPager pager;
  bool simulator = false;
  bool located = true;
  VXPagingClient* GetPager() override { return &pager; }
  bool IsSimulatorGPS() override { return simulator; }
  // The coordinates are filled in even when the result is false, so a caller that ignored the
  // result would send them and fail the "no car position" case.
  bool GetLastCarData(double& lat, double& lon, double& speed) override {
    lat = 43.7384;
    lon = 7.4246;
    speed = 12;
    return located;
  }
};

// What the stand-in dialog gives, and what it was given.
struct Dialog {
  int result = 1;
  std::string login, text;
  std::vector<uint32_t> ids;
  std::string givenLogin;
  bool givenPrompt = false;
  int runs = 0;
};
// The dialog table holds a plain function, which cannot carry the fixture, so StandIn finds the
// current test's Dialog here. It is set only between SetUp and TearDown.
Dialog* g_dialog = nullptr;

int StandIn(void*, VXString& login, VXString& text, vx_vector<uint32_t>& ids, bool prompt, VXString*) {
  ++g_dialog->runs;
  // The login is both input and output: it has to be recorded before the next lines overwrite it.
  g_dialog->givenLogin = login.GetAString();
  g_dialog->givenPrompt = prompt;
  login = vxtest::Wide(g_dialog->login);
  text = vxtest::Wide(g_dialog->text);
  ids.assign(g_dialog->ids.begin(), g_dialog->ids.end());
  return g_dialog->result;
}

class MessageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dialog = &dialog;
    VxDialogRunTable().sendTextMessageDlg = &StandIn;
  }
  void TearDown() override {
    // The table outlives the test, and an entry left in it would make StandIn follow a null
    // g_dialog.
    VxDialogRunTable().sendTextMessageDlg = nullptr;
    g_dialog = nullptr;
  }
  Dialog dialog;
  Controller c;
};

TEST_F(MessageCommands, SendsWhatTheDialogGave) {
  const struct {
    const char* what;
    int result;
    const char* login;
    const char* text;
    std::vector<uint32_t> ids;
    bool simulator, located;
    std::vector<std::string> sent;  // "to|text|lat,lon or -|value"
  } cases[] = {
      {"by login, from the car", 1, "typed;ann", "hi", {}, false, true, {"typed;ann|hi|43.7384,7.4246|20"}},
      {"by the friends' ids", 1, "ann;bob", "yo", {501, 502}, false, true, {"#501,502|yo|43.7384,7.4246|20"}},
      {"the simulator's position is not sent", 1, "bob", "hi", {}, true, true, {"bob|hi|-|20"}},
      {"no car position", 1, "bob", "hi", {}, false, false, {"bob|hi|-|20"}},
      {"not accepted", 0, "bob", "hi", {}, false, true, {}},
      {"no text", 1, "bob", "", {}, false, true, {}},
      {"no recipient", 1, "", "hi", {}, false, true, {}},
  };
  for (const auto& k : cases) {
    c.pager.sent.clear();
    c.simulator = k.simulator;
    c.located = k.located;
    // Assigning in place keeps the address g_dialog holds, while clearing what the previous case
    // recorded.
    dialog = Dialog();
    dialog.result = k.result;
    dialog.login = k.login;
    dialog.text = k.text;
    dialog.ids = k.ids;
    // The dialog's result comes back even when nothing is sent: the case without a text returns 1
    // and leaves the pager empty.
    EXPECT_EQ(c.OnSendMessage(nullptr, u"sender", true, nullptr), k.result) << k.what;
    EXPECT_EQ(dialog.givenLogin, "sender") << k.what;
    EXPECT_TRUE(dialog.givenPrompt) << k.what;
    // std::to_string writes six decimals, so 43.738400 cut to 7 characters and 7.424600 cut to 6
    // give "43.7384,7.4246".
    std::vector<std::string> sent;
    for (const Sent& s : c.pager.sent)
      sent.push_back(s.to + "|" + s.text + "|" +
                     (s.located ? std::to_string(s.lat).substr(0, 7) + "," + std::to_string(s.lon).substr(0, 6) : "-") +
                     "|" + std::to_string(s.value));
    EXPECT_EQ(sent, k.sent) << k.what;
  }
}

TEST_F(MessageCommands, TheGroupAndOperatorFormsOnlyRunTheDialog) {
  dialog.login = "bob";
  dialog.text = "hi";
  EXPECT_EQ(c.OnSendMessageGroup(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(c.OnSendOperatorMessage(nullptr, nullptr), 1);
  EXPECT_EQ(dialog.runs, 2);
  // Each run overwrites this flag, so it speaks for the operator form, the later of the two.
  EXPECT_FALSE(dialog.givenPrompt);
  EXPECT_TRUE(c.pager.sent.empty());
  // With no dialog installed, the closed code comes back and nothing is sent.
  VxDialogRunTable().sendTextMessageDlg = nullptr;
  EXPECT_EQ(c.OnSendMessage(nullptr, nullptr, false, nullptr), kVxDialogClosed);
  EXPECT_TRUE(c.pager.sent.empty());
}

}  // namespace
