// The user list, the add dialog and the contact-request answer run through
// the real modal loop on the writer's pages, touched at the centres of its
// layouts' cells: the rows, the selection that enables "delete" and "more",
// the card's write-back and deletion, the rebuild after "add" and "delete";
// Next of the add dialog offered only with both texts, the request and the
// SMS invitation with the nickname percent-encoded; the permission granted.
// Requests are read back as the tests' Python envelope reader decodes them.
#include "online/dialogs/user_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/dialogs/service_dialog_pages.h"
#include "online/dialogs/service_dialogs.h"
#include "platform/dialog_runs.h"
#include "online/support/queued_records.h"

namespace {

using guitest::Utf8;
using onlinetest::Cell;
using onlinetest::Row;
using onlinetest::Touch;

// A test writes a user's session as a list of touches, each naming a page and a row or cell, and
// Run plays the list against a dialog entry. The helpers here build such lists; the outcome is
// read from the client's queue and from what the controller recorded.
class UserDialogs : public onlinetest::ServiceDialogs {
 protected:
  // The first tap on a row selects it and the second acts on it, so opening or toggling a row
  // takes the same touch twice.
  static std::vector<Touch> Twice(const char* page, int row) { return {Row(page, row), Row(page, row)}; }
  // Joins script fragments in order, so that single touches, pairs from Twice and typed text can
  // be mixed in one list.
  static std::vector<Touch> Join(std::vector<std::vector<Touch>> parts) {
    std::vector<Touch> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(UserDialogs, TheListHasOneRowPerFriendWithHisIdAsItsValue) {
  CMonitoringObject* ann = AddFriend(u"Ann", u"ann", 501);
  // The time is a day number whose fraction is the time of day: 45658 is 1 January 2025 and .5 is
  // noon, which gives the text expected in the first row.
  ann->reportTime = 45658.5;
  // The last argument leaves Cy out of the user's own list, which replaces the time in his third
  // text by "Not in my list".
  AddFriend(u"Cy", u"cy", 503, false);
  CUserListDlg list(nullptr);
  list.InitBySettings();
  const VXSetingsList& rows = *list.GetSettings();
  ASSERT_EQ(rows.Size(), 2u);
  EXPECT_EQ(Utf8(rows[0].key.c_str()), "Ann");
  EXPECT_EQ(rows[0].int_value, 501);
  EXPECT_EQ(Utf8(rows[0].third_text.c_str()), "01.01.2025 12:00:00");
  EXPECT_EQ(Utf8(rows[1].key.c_str()), "Cy");
  EXPECT_EQ(rows[1].int_value, 503);
  EXPECT_EQ(Utf8(rows[1].value_text.c_str()), "");
  EXPECT_EQ(Utf8(rows[1].third_text.c_str()), "Not in my list");
  for (unsigned i = 0; i < 2; ++i) EXPECT_EQ(Utf8(rows[i].second_text.c_str()), "Action_info_list") << i;
}

// One scripted session on the user list. Each case starts with one friend, Ann, whose id is 501,
// and states what must be queued and whether she is still held locally at the end.
struct ListCase {
  const char* what;
  bool inList;
  std::vector<Touch> touches;
  // Replies for the message boxes, 6 for Yes and 7 for No. The number of replies is also the
  // number of boxes expected, so an empty list states that no box may appear.
  std::vector<int> answers;
  std::vector<std::string> records;
  bool annRemains;
};

TEST_F(UserDialogs, ScriptedTouchesOnTheUserList) {
  // The opening shared by the card cases: "more" works on the selected row, so the row is tapped
  // first.
  const std::vector<Touch> card = {Row("UsersListDlg", 0), Cell("UsersListDlg", "more")};
  const std::vector<ListCase> cases = {
      {"more and delete wait for a tap; the card comes back to the list", true,
       Join({{Cell("UsersListDlg", "more"), Cell("UsersListDlg", "delete")}, card,
             {Cell("FriendInfoDlg", "StdButtonBack"), Cell("UsersListDlg", "StdButtonBack")}}),
       {}, {}, true},
      {"delete answered No: the list is built again, the selection gone", true,
       {Row("UsersListDlg", 0), Cell("UsersListDlg", "delete"), Cell("UsersListDlg", "more"),
        Cell("UsersListDlg", "StdButtonBack")},
       {7}, {}, true},
      {"delete answered Yes: one delete request, the list without him", true,
       {Row("UsersListDlg", 0), Cell("UsersListDlg", "delete"), Row("UsersListDlg", 0),
        Cell("UsersListDlg", "StdButtonBack")},
       {6}, {"rec code=51 n=2 8:1:4 29:1:501"}, false},
      {"a friend not in the list: his second tap opens his messages", false,
       Join({Twice("UsersListDlg", 0), {Cell("FriendMsgDlg", "StdButtonBack"), Cell("UsersListDlg", "StdButtonBack")}}),
       {}, {}, true},
      {"the card's deletion shows the user list again", true,
       Join({card, Twice("FriendInfoDlg", 6), {Cell("UsersListDlg", "StdButtonBack")}}), {6},
       {"rec code=51 n=2 8:1:4 29:1:501"}, false},
      // The mend: the card's check rows reach the server (mask bit 0).
      {"the card's track row unchecked: the position bit sent", true,
       Join({card, Twice("FriendInfoDlg", 3),
             {Cell("FriendInfoDlg", "StdButtonBack"), Cell("UsersListDlg", "StdButtonBack")}}),
       {}, {"rec code=51 n=4 8:1:8 29:1:501 30:4:\"Ann\" 6:1:2"}, true},
      {"add opens the add dialog, then the list again", true,
       {Cell("UsersListDlg", "add"), Cell("UserEditDlg", "StdButtonBack"), Cell("UsersListDlg", "StdButtonBack")}, {},
       {}, true},
  };
  for (const ListCase& k : cases) {
    // Resetting the client destroys the old one while the controller still points to it, so the
    // pager is set again below, after the controller's own Reset. Ann is added last because she
    // has to land in the new client.
    client.reset(new VXPagingClientImpl());
    controller.Reset();
    controller.pager = client.get();
    controller.answers = k.answers;
    AddFriend(u"Ann", u"ann", 501, k.inList)->SetPosition(0, 45658.5, 45658.5, 43.7384, 7.4246, 0);
    VXString out(u"untouched");
    EXPECT_EQ(Run(k.touches, [&] { return ProcessEditUsersDlg(nullptr, &out); }), 0) << k.what;
    // The list leaves the follow-up text alone in all these cases, so the caller's value must come
    // back unchanged.
    EXPECT_EQ(Utf8(out.c_str()), "untouched") << k.what;
    // The whole queue is compared, so a request too many fails as well as a missing one. In the
    // track case the permission field is 2: bit 0 is off and bit 1 still on.
    EXPECT_EQ(vxtest::QueuedRecords(*client, u"MONI"), k.records) << k.what;
    // A confirmed deletion has to take effect in the local container as well as in the queued
    // request, without waiting for a server's reply.
    EXPECT_EQ(client->GetMonitoringContainer().GetObject(501, nullptr) != nullptr, k.annRemains) << k.what;
    EXPECT_EQ(controller.boxes.size(), k.answers.size()) << k.what;
  }
}

TEST_F(UserDialogs, TheControllersCommandsOpenTheListAndTheAddDialog) {
  // ProcessCommand is expected to reach the dialogs through the run table, so they are registered
  // first and the table is emptied again at the end.
  VxRegisterServiceDialogs();
  struct Case {
    const char16_t* command;
    const char* page;
  } cases[] = {{u"monitoring_list", "UsersListDlg"}, {u"edit_users", "UsersListDlg"}, {u"monitoring_add", "UserEditDlg"}};
  for (const Case& k : cases) {
    VXString out;
    // The single touch is Back on the page expected, so the dialog closes at once and the list of
    // visited pages is all there is to compare.
    Run({Cell(k.page, "StdButtonBack")}, [&] { return controller.ProcessCommand(nullptr, k.command, &out); });
    EXPECT_EQ(pages, std::vector<std::string>{k.page}) << k.page;
  }
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(UserDialogs, WithoutAPagingClientNothingOpens) {
  // Both entries must cope with a null pager by returning 0 before a page opens; the scripts are
  // empty because there should be nothing to touch.
  controller.pager = nullptr;
  VXString out;
  EXPECT_EQ(Run({}, [&] { return ProcessEditUsersDlg(nullptr, &out); }), 0);
  EXPECT_EQ(Run({}, [&] { return ProcessAddUserToMonLstDlg(nullptr, nullptr, &out); }), 0);
  EXPECT_TRUE(pages.empty());
}

TEST_F(UserDialogs, NextWaitsForBothTextsThenTheRequestGoesOut) {
  // Next taps while a text is empty change nothing: the entry would return
  // with touches left.
  const std::vector<Touch> touches =
      Join({{Cell("UserEditDlg", "StdButtonNext")}, Twice("UserEditDlg", 0), Type("bob"),
            {Cell("UserEditDlg", "StdButtonNext")}, Twice("UserEditDlg", 1), Type("me"),
            {Cell("UserEditDlg", "StdButtonNext")}});
  VXString out;
  EXPECT_EQ(Run(touches, [&] { return ProcessAddUserToMonLstDlg(nullptr, nullptr, &out); }), 0);
  // Next is tapped three times: with both texts empty, with the first one filled, and with both.
  // One record in the queue shows that just the last tap sent something. Field 1 is the user
  // asked, field 30 the nickname and field 6 the permission, 3 while the position row is left
  // checked.
  EXPECT_EQ(vxtest::QueuedRecords(*client, u"MONI"),
            std::vector<std::string>{"rec code=51 n=4 8:1:1 1:4:\"bob\" 30:4:\"me\" 6:1:3"});
  EXPECT_EQ(controller.said, std::vector<std::string>{"Request sent to bob (modal)"});
  // The nickname typed into the form also becomes the controller's stored one.
  EXPECT_EQ(Utf8(controller.nick.c_str()), "me");
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@UserEditDlg_title").c_str()), "Add a contact");
}

TEST_F(UserDialogs, MyPositionUncheckedAsksWithPermissionZero) {
  // The stored nickname and the name passed in fill both texts from the start, so Next works
  // without typing. The two taps on row 2 turn its check off, and field 6 falls from 3 to 0.
  controller.nick = u"me";
  VXString out;
  EXPECT_EQ(Run(Join({Twice("UserEditDlg", 2), {Cell("UserEditDlg", "StdButtonNext")}}),
                [&] { return ProcessAddUserToMonLstDlg(nullptr, u"bob", &out); }),
            0);
  EXPECT_EQ(vxtest::QueuedRecords(*client, u"MONI"),
            std::vector<std::string>{"rec code=51 n=4 8:1:1 1:4:\"bob\" 30:4:\"me\" 6:1:0"});
}

TEST_F(UserDialogs, BackSendsNothingAndHandsNothingOn) {
  // With both texts filled Next would be allowed, so the empty queue is the effect of Back and not
  // of an incomplete form.
  controller.nick = u"me";
  VXString out(u"untouched");
  EXPECT_EQ(Run({Cell("UserEditDlg", "StdButtonBack")}, [&] { return ProcessAddUserToMonLstDlg(nullptr, u"bob", &out); }),
            0);
  EXPECT_EQ(Utf8(out.c_str()), "untouched");
  EXPECT_TRUE(vxtest::QueuedRecords(*client, u"MONI").empty());
  EXPECT_TRUE(controller.said.empty());
}

// The mend: "|", "&", "#" and blanks of a nickname stay inside its field.
TEST_F(UserDialogs, TheSmsInvitationCarriesTheNicknameEncoded) {
  // SMS support changes the rows: the invitation takes row 2 and the position check moves to row
  // 3. The script therefore unchecks row 3 first, which gives the permission 0 at the end of the
  // address, and then opens row 2, which finishes the dialog without a touch on the bar.
  controller.smsSupport = true;
  controller.nick = u"a|b&c #d \u00e9";
  VXString out;
  EXPECT_EQ(Run(Join({Twice("UserEditDlg", 3), Twice("UserEditDlg", 2)}),
                [&] { return ProcessAddUserToMonLstDlg(nullptr, nullptr, &out); }),
            0);
  EXPECT_EQ(controller.sms, std::vector<std::string>{
                                "|Join me: http://www.vxnavi.net/Param.aspx?p=a%7Cb%26c%20%23d%20%C3%A9|-1|0"});
  EXPECT_TRUE(vxtest::QueuedRecords(*client, u"MONI").empty());
}

// The address is one parameter made of nickname, id and permission divided by plain bars, so a bar
// inside the nickname must become %7C or the fields would shift. The base address may end in a
// slash or not; the result has one slash either way. A surrogate pair becomes the four UTF-8 bytes
// of one character, and a lone surrogate becomes U+FFFD, written %EF%BF%BD.
TEST(InvitationAddress, TheNicknameIsPercentEncodedAsUtf8) {
  struct Case {
    const char16_t* address;
    const char16_t* nick;
    int id, permission;
    const char* expected;
  } cases[] = {
      {u"https://h.example/", u"Ann", 7, 3, "https://h.example/Param.aspx?p=Ann|7|3"},
      {u"https://h.example", u"a b", 7, 0, "https://h.example/Param.aspx?p=a%20b|7|0"},
      {u"https://h.example/", u"x|1|2&y=%", 1, 3, "https://h.example/Param.aspx?p=x%7C1%7C2%26y%3D%25|1|3"},
      {u"https://h.example/", u"\u041c\U0001F600", 2, 3, "https://h.example/Param.aspx?p=%D0%9C%F0%9F%98%80|2|3"},
      {u"https://h.example/", u"a\xD800" u"b", 2, 3, "https://h.example/Param.aspx?p=a%EF%BF%BDb|2|3"},
      {u"https://h.example/", u"", 2, 3, "https://h.example/Param.aspx?p=|2|3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(VxInvitationAddress(VXString(c.address), VXString(c.nick), c.id, c.permission).c_str()),
              c.expected)
        << c.expected;
}

// One answer to a contact request, with the result, permission and name that the caller must get
// back.
struct RequestCase {
  const char* what;
  std::vector<Touch> touches;
  int result, flags;
  const char* name;
};

TEST_F(UserDialogs, ThePermissionGrantedToTheUserWhoAsked) {
  controller.nick = u"me";
  // The form used for an answer has the position check in row 0, where the add dialog has its
  // first text.
  const std::vector<RequestCase> cases = {
      {"Next: he sees my position", {Cell("UserEditDlg", "StdButtonNext")}, 1, 3, "me"},
      {"my position unchecked", Join({Twice("UserEditDlg", 0), {Cell("UserEditDlg", "StdButtonNext")}}), 1, 0, "me"},
      {"Back: nothing granted", {Cell("UserEditDlg", "StdButtonBack")}, 0, 0, ""},
  };
  for (const RequestCase& k : cases) {
    // The start value is none of the expected ones, so the 0 after Back shows that the dialog
    // wrote it.
    int flags = 77;
    VXString name;
    EXPECT_EQ(Run(k.touches, [&] { return ProcessRequestUserDlg(nullptr, u"ann", flags, name, nullptr); }), k.result)
        << k.what;
    EXPECT_EQ(flags, k.flags) << k.what;
    // The name comes back empty after Back although a nickname is stored, so a caller cannot take
    // it for a granted answer.
    EXPECT_EQ(Utf8(name.c_str()), k.name) << k.what;
    EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@UserEditDlg_title").c_str()), "Answer to ann") << k.what;
  }
}

}  // namespace
