// The message dialogs through the real modal loop on the writer's pages,
// touched at its layouts' cells and typed on the toolkit's keyboard: the
// history of one direction and the page of one message, the messages with
// one friend addressed by their whole-log index, and the send dialogs with
// their recipients (a typed login, the friends' check list, a given login).
#include "online/dialogs/message_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/car_controller.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "online/dialogs/service_dialog_pages.h"
#include "online/dialogs/service_dialogs.h"
#include "platform/dialog_runs.h"
#include "online/support/queued_records.h"

namespace {

using guitest::Utf8;
using onlinetest::Cell;
using onlinetest::Row;
using onlinetest::Touch;

class MessageDialogs : public onlinetest::ServiceDialogs {
 protected:
  void Log(double time, const char16_t* peer, const char16_t* text, bool outgoing) {
    client->GetMessageHistory().AddMessage(time, 6, peer, text, outgoing);
  }
  static std::string Lang(const char16_t* id) { return Utf8(GetLangManager()->GetString(id).c_str()); }
  static std::vector<std::string> Rows(const VXSetingsList& rows) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < rows.Size(); ++i)
      out.push_back(Utf8(rows[i].key.c_str()) + "|" + Utf8(rows[i].value_text.c_str()) + "|" +
                    std::to_string(rows[i].tag));
    return out;
  }
  static std::vector<Touch> Join(std::vector<std::vector<Touch>> parts) {
    std::vector<Touch> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(MessageDialogs, TheSecondIncomingRowAndNextShowTheSecondReceivedMessage) {
  Log(45658.25, u"ann", u"in one", false);
  Log(45658.5, u"bob", u"out one", true);
  Log(45658.75, u"cy", u"50% in two %s", false);
  Log(45659.25, u"dan", u"out two", true);
  VXString out(u"untouched");
  const int result = Run({Row("SendMessage", 1), Cell("SendMessage", "StdButtonNext"), Cell("showmessage", "menu_back"),
                          Cell("SendMessage", "StdButtonBack")},
                         [&] { return ProcessMessageHystory(nullptr, nullptr, false, &out); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Utf8(out.c_str()), "untouched");
  EXPECT_EQ(Lang(u"@send_message_title"), "Incoming");
  EXPECT_EQ(Lang(u"@his_text1"), "From cy");
  EXPECT_EQ(Lang(u"@his_text2"), "01.01.2025 18:00:00");
  EXPECT_EQ(Lang(u"@his_text3"), "50% in two %s");
}

TEST_F(MessageDialogs, AnEmptyDirectionEndsAtNextAndNoClientGivesZero) {
  Log(45658.25, u"ann", u"in one", false);
  VXString out;
  EXPECT_EQ(Run({Cell("SendMessage", "StdButtonNext")}, [&] { return ProcessMessageHystory(nullptr, nullptr, true, &out); }),
            1);
  EXPECT_EQ(Lang(u"@send_message_title"), "Outgoing");
  controller.pager = nullptr;
  EXPECT_EQ(ProcessMessageHystory(nullptr, nullptr, false, &out), 0);
  EXPECT_EQ(ProcessShowMessage(nullptr, 0), 0);
}

TEST_F(MessageDialogs, AFriendsRowsCarryTheirWholeLogIndexNewestFirst) {
  AddFriend(u"Ann", u"ann", 501);
  Log(45658.25, u"ann", u"a1", false);
  Log(45658.3, u"bob", u"b1", false);
  Log(45658.5, u"Ann", u"a2", true);  // a sent message is logged under his name
  Log(45658.6, u"bob", u"b2", true);
  Log(45658.75, u"ANN", u"a3", false);
  CMessageManDlg dlg(nullptr, 501);
  dlg.InitBySettings();
  EXPECT_EQ(Rows(*dlg.GetSettings()), (std::vector<std::string>{"send_message||-1", "a3|vxinhis|4", "a2|vxouthis|2",
                                                                "a1|vxinhis|0"}));
  VXString out;
  const int result = Run({Row("FriendMsgDlg", 2), Row("FriendMsgDlg", 2), Cell("showmessage", "menu_back"),
                          Cell("FriendMsgDlg", "StdButtonBack")},
                         [&] { return ProcessPersonalMessagesDlg(nullptr, 501, &out); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Utf8(out.c_str()), "menu_back");
  EXPECT_EQ(Lang(u"@his_text1"), "To Ann");
  EXPECT_EQ(Lang(u"@his_text3"), "a2");
  EXPECT_EQ(ProcessShowMessage(nullptr, -1), 0);
  EXPECT_EQ(ProcessShowMessage(nullptr, 5), 0);
}

// The mend: the service messages and an unknown friend have no send row,
// so nothing typed there is sent to an id that is no one.
TEST_F(MessageDialogs, ServiceMessagesAndUnknownFriendsHaveNoSendRow) {
  Log(45658.25, u"ann", u"a1", false);
  const struct {
    uint32_t id;
    const char* title;
  } cases[] = {{0xFFFFFFFFu, "Service messages, messages"}, {777, nullptr}};
  for (const auto& c : cases) {
    CMessageManDlg dlg(nullptr, c.id);
    dlg.InitBySettings();
    EXPECT_EQ(dlg.GetSettings()->Size(), 0u) << c.id;
    VXString out;
    EXPECT_EQ(Run({Cell("FriendMsgDlg", "more")}, [&] { return ProcessPersonalMessagesDlg(nullptr, c.id, &out); }), 1)
        << c.id;
    if (c.title) EXPECT_EQ(Lang(u"@FriendMsgDlg_title"), c.title) << c.id;
    EXPECT_TRUE(vxtest::QueuedRecords(*client, u"MESS").empty()) << c.id;
  }
}

TEST_F(MessageDialogs, TheSendRowsByPromptAndLogin) {
  AddFriend(u"Ann", u"ann", 501);
  AddFriend(u"Bob", u"bob", 502);
  AddFriend(u"Cy", u"cy", 503, false);
  const struct {
    const char16_t* login;
    bool prompt;
    std::vector<std::string> rows;
    std::vector<std::string> friends;
  } cases[] = {{u"", true, {"login||-1", "message||-1", "monitoring_list||-1"}, {"ann|Ann|501", "bob|Bob|502"}},
               {u"ann", true, {"login|ann|-1", "message||-1"}, {}},
               {u"bob", false, {"message||-1"}, {}}};
  for (const auto& c : cases) {
    VXSetingsList rows;
    BuildSendTextMessageRows(rows, VXString(c.login), c.prompt);
    EXPECT_EQ(Rows(rows), c.rows) << Utf8(c.login);
    const VXSetting* list = rows._find(u"monitoring_list");
    EXPECT_EQ(list ? Rows(list->children) : std::vector<std::string>(), c.friends) << Utf8(c.login);
  }
}

TEST_F(MessageDialogs, TheRecipientsAreTheCheckedLoginsJoinedInRowOrder) {
  AddFriend(u"Ann", u"ann", 501);
  AddFriend(u"Bob", u"bob", 502);
  AddFriend(u"Dee", u"dee", 504);
  const struct {
    std::vector<bool> checked;
    const char* logins;
    std::vector<uint32_t> ids;
  } cases[] = {{{false, false, false}, "", {}},
               {{false, true, false}, "bob", {502}},
               {{true, false, true}, "ann;dee", {501, 504}},
               {{true, true, true}, "ann;bob;dee", {501, 502, 504}}};
  for (const auto& c : cases) {
    VXSetingsList rows;
    BuildSendTextMessageRows(rows, VXString(), true);
    VXSetting* list = rows._find(u"monitoring_list");
    ASSERT_NE(list, nullptr);
    for (unsigned i = 0; i < 3; ++i) list->children[i].checked = c.checked[i];
    CSendTextMessageDlg dlg(nullptr, u"SendMessage", VXString());
    dlg.SetSettings(&rows);
    vx_vector<uint32_t> ids{7};
    EXPECT_EQ(Utf8(dlg.GetLogins(&ids).c_str()), c.logins);
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.end()), c.ids) << c.logins;
  }
}

struct SendCase {
  const char* what;
  const char16_t* login;
  bool prompt;
  std::vector<Touch> touches;
  const char* recipients;
  const char* text;
  std::vector<uint32_t> ids;
  const char* title;
  const char* out = "untouched";  // the list's path hands its empty command on
};

TEST_F(MessageDialogs, NextTakesATextAndARecipient) {
  AddFriend(u"Ann", u"ann", 501);
  AddFriend(u"Bob", u"bob", 502);
  AddFriend(u"Cy", u"cy", 503, false);
  const Touch next = Cell("SendMessage", "StdButtonNext");
  auto twice = [](int row) { return std::vector<Touch>{Row("SendMessage", row), Row("SendMessage", row)}; };
  // A friend's check mark: the "image" cell of the choice rows.
  auto mark = [this](int row) {
    return onlinetest::At("SendMessage", dlgtest::Point{centres.RowCellX("CheckBox_hor", "image"), centres.OptionsRow(row).y});
  };
  const std::vector<SendCase> cases = {
      {"a typed login: Next waits for the text too", u"", true,
       Join({{next}, twice(0), Type("typed"), {next}, twice(1), Type("hi"), {next}}), "typed", "hi", {}, "Message"},
      {"the reply: the login given, no check list", u"ann", true, Join({twice(1), Type("ok"), {next}}), "ann", "ok", {},
       "Message"},
      {"a login given without its row is a recipient", u"bob", false, Join({{next}, twice(0), Type("yo"), {next}}), "bob",
       "yo", {}, "Message(bob)"},
      // The check list opened by its row's two taps shows its head alone
      // over the friends; each friend takes two taps like any row.
      {"the login prompt: a typed login and the friends checked in the open list", u"", true,
       Join({twice(0), Type("typed"), twice(1), Type("hi"), twice(2), twice(1), twice(2), {next}}), "typed;ann;bob",
       "hi", {}, "Message"},
      {"the login prompt: each friend checked by one tap on his mark", u"", true,
       Join({twice(2), {mark(1), mark(2)}, twice(0), twice(0), Type("typed"), twice(1), Type("hi"), {next}}),
       "typed;ann;bob", "hi", {}, "Message"},
      {"the login prompt: a friend checked, the list closed, then login and text", u"", true,
       Join({twice(2), twice(2), twice(0), twice(0), Type("typed"), twice(1), Type("hi"), {next}}), "typed;bob", "hi",
       {}, "Message"},
      {"the recipients' list alone: the friends, then the text", u"", false,
       Join({{next}, twice(1), twice(2), {next}, Type("yo")}), "ann;bob", "yo", {501, 502}, nullptr, ""},
  };
  for (const SendCase& k : cases) {
    VXString login(k.login), text;
    vx_vector<uint32_t> ids;
    VXString out(u"untouched");
    const int result =
        Run(k.touches, [&] { return ProcessSendTextMessageDlg(nullptr, login, text, ids, k.prompt, &out); });
    EXPECT_EQ(result, 1) << k.what;
    EXPECT_EQ(Utf8(login.c_str()), k.recipients) << k.what;
    EXPECT_EQ(Utf8(text.c_str()), k.text) << k.what;
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.end()), k.ids) << k.what;
    EXPECT_EQ(Utf8(out.c_str()), k.out) << k.what;
    if (k.title) EXPECT_EQ(Lang(u"@send_message_title"), k.title) << k.what;
  }
}

// The running program's controller over the fixture's paging client; its
// pages' runs get their next timer message as the fixture's controller's do.
struct MainController : vxtest::CarController {
  void SetNeedDrawMap(bool need) override {
    CMainCommand::SetNeedDrawMap(need);
    AddSystemMessage(JAVA_TIMER);
  }
};

// The mend: the recipients' list opens its one group before it was ever
// drawn, and the list's draw area then shrank to its own rectangle, not yet
// laid out: the first frame drew nothing, and until a touch the map stayed
// on the screen. Run as a hot key runs it: the binding, the controller's
// command table, its send entry and the run table.
TEST_F(MessageDialogs, TheHotKeysSendMessageShowsTheRecipientsListAtOnce) {
  VxRegisterServiceDialogs();
  VIEWPORT* frame = CreateViewport(nullptr, 800, 480);
  ASSERT_NE(frame, nullptr);
  VXDialog::SetBuffViewPort(frame);
  uint16_t fill = 0;
  // Untouched where a pixel still holds the fill.
  auto untouched = [frame, &fill](int x, int y) { return GetViewportLine(frame, y)[x] == fill; };
  for (bool friends : {false, true}) {
    if (friends) AddFriend(u"Ann", u"ann", 501);
    MainController main;
    main.pager = client.get();
    main.GetHotKeys()[0x71] = CVxCommand::VXHotKey{u"", u"", u"send_message"};
    VxSetCommandProcessor(&main);
    FillViewport(frame, 0x123456);
    fill = GetViewportLine(frame, 0)[0];
    const onlinetest::Point back = cells.Cell("SendMessage", "StdButtonBack");
    bool drawnAtOnce = false;
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) drawnAtOnce = !untouched(back.x, back.y) && !untouched(400, 300);
      if (pass == 2) AddSystemMessage(MOUSE_DOWN, back.x, back.y);
      if (pass == 3) AddSystemMessage(MOUSE_UP, back.x, back.y);
      if (pass > 10) AddSystemMessage(CLOSE_ACTIVE_DLG);
    };
    ticks.Start();
    EXPECT_EQ(main.ExecuteHotKey(0x71), 0) << "Back: nothing sent";
    EXPECT_TRUE(drawnAtOnce) << (friends ? "with a friend" : "without friends");
    EXPECT_LE(ticks.Passes(), 6) << "Back ended it";
    VxSetCommandProcessor(&controller);
  }
  VXDialog::SetBuffViewPort(nullptr);
  DeleteViewport(frame);
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(MessageDialogs, WithoutFriendsTheRecipientsListTakesNoNext) {
  VXString login, text;
  vx_vector<uint32_t> ids;
  VXString out;
  EXPECT_EQ(Run({Cell("SendMessage", "StdButtonNext"), Cell("SendMessage", "StdButtonBack")},
                [&] { return ProcessSendTextMessageDlg(nullptr, login, text, ids, false, &out); }),
            0);
  EXPECT_EQ(Utf8(out.c_str()), "menu_back");
  EXPECT_EQ(Utf8(login.c_str()), "");
}

// The mend: the dialogs the controller opens over the map have it drawn
// again when they close, or their picture stays on the screen.
TEST_F(MessageDialogs, TheRunTablesDialogsHaveTheMapDrawnAgain) {
  VxRegisterServiceDialogs();
  controller.inMenu = false;
  VXString out, login, text;
  vx_vector<uint32_t> ids;
  EXPECT_EQ(Run({Cell("SendMessage", "StdButtonBack")},
                [&] { return VxDialogRunTable().messageHystory(nullptr, nullptr, false, &out); }),
            0);
  EXPECT_EQ(Run({Cell("SendMessage", "StdButtonBack")},
                [&] { return VxDialogRunTable().sendTextMessageDlg(nullptr, login, text, ids, false, &out); }),
            0);
  EXPECT_EQ(controller.redraws, (std::vector<bool>{true, true}));
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(MessageDialogs, BackEndsTheSendDialogByTheHandBackRule) {
  VXString login(u"ann"), text;
  vx_vector<uint32_t> ids;
  VXString out(u"untouched");
  EXPECT_EQ(Run({Cell("SendMessage", "StdButtonBack")},
                [&] { return ProcessSendTextMessageDlg(nullptr, login, text, ids, true, &out); }),
            0);
  EXPECT_EQ(Utf8(out.c_str()), "menu_back");
  EXPECT_EQ(Utf8(login.c_str()), "ann");
}

}  // namespace
