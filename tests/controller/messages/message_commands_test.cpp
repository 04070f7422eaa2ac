// The controller's message entries: the send dialog's result, the login or
// the picked users the text goes to, the car's position only when it is
// real, and the group, operator and custom-event dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/car_controller.h"
#include "controller/main_command.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/dialog_runs.h"

namespace {

// Runs the controller's message entries between two fakes: dialog stubs in the process-wide
// VxDialogRunTable and a pager that records what it is asked to send. A stub notes in g_dialog
// what the controller handed it and answers with what the test put there beforehand. The
// controller then decides from the answer, the login, the text and the picked ids whether and how
// to call the pager, and the tests compare both records. Since the table and g_dialog are global,
// the fixture resets them for each test.
struct Sent {
  std::string how;  // "name" or "ids"
  std::string to;
  std::string text;
  bool located = false;
  double lat = 0, lon = 0;
  int value = 0;
};

struct RecordingPager : VXPagingClient {
  std::vector<Sent> sent;
  static Sent Of(const char* how, const vxchar* text, const GEO_POINT* point, int value) {
    Sent s;
    s.how = how;
    s.text = narrow(VXString(text ? text : u""));
    // Only a non-null point counts as a position; without one lat and lon stay 0.
    s.located = point != nullptr;
    if (point) s.lat = point->lat, s.lon = point->lon;
    s.value = value;
    return s;
  }
  int SendMessageByName(const vxchar* name, const vxchar* text, const GEO_POINT* point, int value) override {
    Sent s = Of("name", text, point, value);
    // Keeps a null name apart from an empty one in the record.
    s.to = narrow(VXString(name ? name : u"(null)"));
    sent.push_back(s);
    return 1;
  }
  int SendMessageByInstId(const uint32_t* ids, unsigned count, const vxchar* text, const GEO_POINT* point,
                          int value) override {
    Sent s = Of("ids", text, point, value);
    // Joins the ids with commas, so 7 and 9 are recorded as "7,9".
    for (unsigned i = 0; i < count; ++i) s.to += (i ? "," : "") + std::to_string(ids[i]);
    sent.push_back(s);
    return 1;
  }
};

using Controller = vxtest::CarController;

// What the dialog was handed and how it answers.
struct Dialog {
  std::string login;
  bool askLogin = false;
  void* parent = nullptr;
  int answer = 1;
  std::string typedLogin;  // empty: the login stays
  std::vector<unsigned> picked;
  int kind = -1;
  std::string text = "?";
  int textEvents = 0;
};
// The stubs are free functions without access to the fixture, so their answers and records go
// through this global.
Dialog g_dialog;
// The text for the stub in NoTextOrNoRecipientSendsNothing, whose lambda captures nothing.
const vxchar* g_text = u"";

// The login and text are both input and output: what came in is recorded first, then overwritten
// with the answer. The text is filled and the ids are added even when the answer is 0, so a test
// of a cancelled dialog has something that could wrongly be sent.
int SendDialog(void* parent, VXString& login, VXString& text, vx_vector<unsigned>& ids, bool ask, VXString*) {
  g_dialog.parent = parent;
  g_dialog.login = narrow(login);
  g_dialog.askLogin = ask;
  g_dialog.text = narrow(text);
  if (!g_dialog.typedLogin.empty()) login.Assign(g_dialog.typedLogin.c_str());
  text = u"on my way";
  for (unsigned id : g_dialog.picked) ids.push_back(id);
  return g_dialog.answer;
}

// Leaves kind and text alone, so the record shows the values the controller starts the dialog
// with.
int CustomDialog(void* parent, int& kind, VXString& text, VXString*) {
  g_dialog.parent = parent;
  g_dialog.kind = kind;
  g_dialog.text = narrow(text);
  return g_dialog.answer;
}

int TextDialog(void* parent) {
  g_dialog.parent = parent;
  ++g_dialog.textEvents;
  return 1;
}

class MessageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dialog = Dialog();
    VxDialogRunTable() = VxDialogRuns();
    VxDialogRunTable().sendTextMessageDlg = SendDialog;
    VxDialogRunTable().customPoiDlg = CustomDialog;
    VxDialogRunTable().textDpoiDlg = TextDialog;
    c.pager = &pager;
  }
  // Without this the stubs would stay in the table for whatever test runs next in the process.
  void TearDown() override { VxDialogRunTable() = VxDialogRuns(); }
  // Declared before the controller, so it is destroyed after the controller that points to it.
  RecordingPager pager;
  Controller c;
  // Only its address matters: it stands for the parent window and is compared by identity.
  int parent = 0;
};

TEST_F(MessageCommands, TheTextGoesToTheLoginOrThePickedUsersWithARealPosition) {
  struct Case {
    const char* name;
    const vxchar* recipient;
    bool ask, simulator, located;
    std::vector<unsigned> picked;
    std::string typed;
    const char* how;
    const char* to;
    bool withPosition;
  };
  // A position goes along only when the car is located and not simulated. Picked ids win over the
  // login: "picked users" starts with anna but is sent to 7 and 9.
  const Case cases[] = {
      {"by name with the car", u"anna", false, false, true, {}, "", "name", "anna", true},
      {"simulated: no position", u"anna", false, true, true, {}, "", "name", "anna", false},
      {"no car data: no position", u"anna", false, false, false, {}, "", "name", "anna", false},
      {"picked users", u"anna", false, false, true, {7, 9}, "", "ids", "7,9", true},
      {"picked, simulated", nullptr, false, true, true, {12}, "", "ids", "12", false},
      // The login the user typed when asked for one is where the text goes.
      {"typed login", nullptr, true, false, true, {}, "boris", "name", "boris", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh record for each case, or the ids and login of the previous one would carry over.
    g_dialog = Dialog();
    g_dialog.picked = k.picked;
    g_dialog.typedLogin = k.typed;
    pager.sent.clear();
    c.simulator = k.simulator;
    c.located = k.located;
    EXPECT_EQ(c.OnSendMessage(&parent, k.recipient, k.ask, nullptr), 1);
    EXPECT_EQ(g_dialog.parent, &parent);
    // A null recipient reaches the dialog as an empty login.
    EXPECT_EQ(g_dialog.login, k.recipient ? narrow(VXString(k.recipient)) : "");
    EXPECT_EQ(g_dialog.askLogin, k.ask);
    EXPECT_EQ(g_dialog.text, "");
    ASSERT_EQ(pager.sent.size(), 1u);
    const Sent& s = pager.sent[0];
    EXPECT_EQ(s.how, k.how);
    EXPECT_EQ(s.to, k.to);
    EXPECT_EQ(s.text, "on my way");
    EXPECT_EQ(s.value, 20);
    EXPECT_EQ(s.located, k.withPosition);
    if (k.withPosition) {
      EXPECT_DOUBLE_EQ(s.lat, 43.7347);
      EXPECT_DOUBLE_EQ(s.lon, 7.4206);
    }
  }
}

TEST_F(MessageCommands, ACancelledDialogSendsNothing) {
  g_dialog.answer = 0;
  EXPECT_EQ(c.OnSendMessage(&parent, u"anna", false, nullptr), 0);
  EXPECT_TRUE(pager.sent.empty());
  // With no dialog in the table the result is 0, the same as for a cancelled one.
  VxDialogRunTable().sendTextMessageDlg = nullptr;
  EXPECT_EQ(c.OnSendMessage(&parent, u"anna", false, nullptr), 0);
  EXPECT_TRUE(pager.sent.empty());
  // Without a paging client the dialog's text goes nowhere.
  VxDialogRunTable().sendTextMessageDlg = SendDialog;
  g_dialog.answer = 1;
  c.pager = nullptr;
  // The result is the dialog's answer, not the outcome of a send, so it is 1 even without a pager.
  EXPECT_EQ(c.OnSendMessage(&parent, u"anna", false, nullptr), 1);
}

// The mend: a dialog that ends without Next gives no text or no one to
// send it to, and then nothing is sent.
TEST_F(MessageCommands, NoTextOrNoRecipientSendsNothing) {
  struct Case {
    const char* name;
    const vxchar* recipient;
    const vxchar* text;
  } cases[] = {{"no text", u"anna", u""}, {"no one", nullptr, u"on my way"}, {"neither", nullptr, u""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pager.sent.clear();
    VxDialogRunTable().sendTextMessageDlg = [](void*, VXString&, VXString& text, vx_vector<unsigned>&, bool,
                                               VXString*) {
      text = g_text;
      return 1;
    };
    g_text = k.text;
    // The dialog answers 1 here, so only the empty text or login holds the message back.
    EXPECT_EQ(c.OnSendMessage(&parent, k.recipient, false, nullptr), 1);
    EXPECT_TRUE(pager.sent.empty());
  }
}

TEST_F(MessageCommands, TheGroupAndOperatorDialogsSendNothingThemselves) {
  // An unusual answer, to show that the dialog's result is passed through unchanged.
  g_dialog.answer = 7;
  EXPECT_EQ(c.OnSendMessageGroup(&parent, u"drivers", nullptr), 7);
  EXPECT_EQ(g_dialog.login, "drivers");
  EXPECT_FALSE(g_dialog.askLogin);
  EXPECT_EQ(c.OnSendMessageGroup(&parent, nullptr, nullptr), 7);
  EXPECT_EQ(g_dialog.login, "");
  // The call before left the login empty, so this mark proves that the operator entry opens the
  // dialog and clears the login itself.
  g_dialog.login = "?";
  EXPECT_EQ(c.OnSendOperatorMessage(&parent, nullptr), 7);
  EXPECT_EQ(g_dialog.login, "");
  // The stub returned a text and a non-zero answer each time, which OnSendMessage would have sent
  // on to a named login.
  EXPECT_TRUE(pager.sent.empty());
}

TEST_F(MessageCommands, TheCustomEventStartsAsKindFiveWithoutText) {
  g_dialog.answer = 0;
  EXPECT_EQ(c.OnSendCustomEvent(&parent, nullptr), 0);
  // The record starts with kind -1 and text "?", so 5 and the empty text can only come from the
  // controller.
  EXPECT_EQ(g_dialog.kind, 5);
  EXPECT_EQ(g_dialog.text, "");
  EXPECT_EQ(g_dialog.parent, &parent);
  VxDialogRunTable().customPoiDlg = nullptr;
  // Unlike OnSendMessage, which gives 0, a custom event without a dialog gives kVxDialogClosed.
  EXPECT_EQ(c.OnSendCustomEvent(&parent, nullptr), kVxDialogClosed);
}

TEST_F(MessageCommands, TheTextEventOpensItsDialog) {
  c.OnDinTextEvent(&parent, 0);
  EXPECT_EQ(g_dialog.textEvents, 1);
  EXPECT_EQ(g_dialog.parent, &parent);
  VxDialogRunTable().textDpoiDlg = nullptr;
  // With the entry empty the call does nothing, and the count stays at 1.
  c.OnDinTextEvent(&parent, 0);
  EXPECT_EQ(g_dialog.textEvents, 1);
}

}  // namespace
