// The friends list, a friend's card and the avatar choice run through the
// real modal loop on the writer's pages, touched at the centres of its
// layouts' cells (a row of the card takes the list's two taps: the first
// selects it), as a table: the rows, the second-tap rule, the write-back
// of the card as the records the tests' Python envelope reader decodes,
// the deletion; then the removal notice and a "%" in a friend's name.
#include "online/dialogs/friends_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/dialogs/service_dialog_pages.h"
#include "online/support/queued_records.h"

namespace {

using onlinetest::Cell;
using onlinetest::Row;
using onlinetest::Touch;
using guitest::Utf8;

// Adds nothing to the shared fixture; it only gives these tests their own name. The client, the
// controller, AddFriend and Run are all inherited.
class FriendsDialogs : public onlinetest::ServiceDialogs {};

TEST_F(FriendsDialogs, TheListHasTheAddRowThenOneRowPerFriend) {
  AddFriend(u"Ann", u"ann", 501)->SetMan(true);
  CMonitoringObject* bob = AddFriend(u"", u"bob", 502);
  // A day count whose fraction is the time of day: 45658 is 1 January 2025 and .5 is noon, hence
  // "01.01.2025 12:00:00" in his row. Ann has no report time set and reads "No data".
  bob->reportTime = 45658.5;
  AddFriend(u"Cy", u"cy", 503, false);
  // The rows are built directly, without a page or the modal loop, so this test covers only their
  // content.
  CFriends list(nullptr);
  list.InitBySettings();
  const VXSetingsList& rows = *list.GetSettings();
  // Three friends plus the add row. It has to be an ASSERT, because the loop below indexes four
  // rows.
  ASSERT_EQ(rows.Size(), 4u);
  struct Expect {
    const char* label;
    const char* value;
    const char* second;
    // The friend's id, by which a row is matched to its friend; -1 marks the add row, which
    // belongs to no one.
    int tag;
  } expected[] = {{"monitoring_add", "monitoring_add", "", -1},
                  {"Ann", "mon_woman", "No data", 501},
                  {"", "mon_man", "01.01.2025 12:00:00", 502},
                  {"Cy", "", "Not in my list", 503}};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(Utf8(rows[i].key.c_str()), expected[i].label) << i;
    EXPECT_EQ(Utf8(rows[i].value_text.c_str()), expected[i].value) << i;
    EXPECT_EQ(Utf8(rows[i].third_text.c_str()), expected[i].second) << i;
    EXPECT_EQ(Utf8(rows[i].second_text.c_str()), "Action_info_list") << i;
    EXPECT_EQ(rows[i].tag, expected[i].tag) << i;
  }
}

// One scripted run: the touches go in, and the result, the out command and the complete list of
// queued "MONI" records must match. An empty record list therefore demands that nothing was
// queued.
struct TouchCase {
  const char* what;
  bool friendThere;
  std::vector<Touch> touches;
  int result;
  const char* out;
  // Replies for the message boxes the run opens: 6 is Yes and 7 is No. Empty where no box is
  // expected.
  std::vector<int> answers;
  std::vector<std::string> records;
  // May be empty. Its first argument is null when the friend is no longer in the container, so a
  // check for a deletion case must not dereference it.
  std::function<void(CMonitoringObject* ann, onlinetest::Controller& c)> check;
};

TEST_F(FriendsDialogs, ScriptedTouchesThroughTheModalLoop) {
  // Row 0 is the add row, so the first friend is row 1. A single tap selects him and enables
  // "more", which opens the card; a second tap on the row would open his messages instead.
  const std::vector<Touch> openCard = {Row("FriendsDlg", 1), Cell("FriendsDlg", "more")};
  auto with = [&](std::vector<Touch> more) {
    std::vector<Touch> all = openCard;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::vector<TouchCase> cases = {
      {"an empty list: one tap ends it with the add command", false, {Row("FriendsDlg", 0)}, 0, "monitoring_add",
       {}, {}, nullptr},
      {"more is disabled until a friend is tapped; his second tap opens his messages", true,
       {Cell("FriendsDlg", "more"), Row("FriendsDlg", 1), Row("FriendsDlg", 1), Cell("FriendMsgDlg", "StdButtonBack"),
        Cell("FriendsDlg", "StdButtonBack")},
       0, "", {}, {}, nullptr},
      {"the woman picture: one update of mask 4, back on the card", true,
       with({Row("FriendInfoDlg", 4), Row("FriendInfoDlg", 4), Row("FriendAvatarDlg", 1), Row("FriendAvatarDlg", 1), Cell("FriendInfoDlg", "StdButtonBack"),
             Cell("FriendsDlg", "StdButtonBack")}),
       0, "", {}, {"rec code=51 n=3 8:1:8 29:1:501 43:1:1"},
       [](CMonitoringObject* ann, onlinetest::Controller&) { EXPECT_FALSE(ann->IsMan()); }},
      {"both check rows unchecked: current bits 0, the mask only for the name", true,
       with({Row("FriendInfoDlg", 2), Row("FriendInfoDlg", 2), Row("FriendInfoDlg", 3), Row("FriendInfoDlg", 3), Cell("FriendInfoDlg", "StdButtonBack"),
             Cell("FriendsDlg", "StdButtonBack")}),
       0, "", {}, {"rec code=51 n=3 8:1:8 29:1:501 30:4:\"Ann\""},
       [](CMonitoringObject* ann, onlinetest::Controller&) {
         // With both rows cleared the record above has no field 6 at all, while the next case,
         // which leaves them alone, ends with 6:1:3.
         EXPECT_EQ(ann->GetCurrentMonitoringFlags(), 0);
         EXPECT_EQ(ann->showOnMap, 0);
         EXPECT_EQ(ann->recordTrack, 0);
       }},
      {"my position shown to him: one own-flags update, then the card's", true,
       with({Row("FriendInfoDlg", 5), Row("FriendInfoDlg", 5), Cell("FriendInfoDlg", "StdButtonBack"), Cell("FriendsDlg", "StdButtonBack")}),
       0, "", {}, {"rec code=51 n=3 8:1:9 29:1:501 6:1:2", "rec code=51 n=4 8:1:8 29:1:501 30:4:\"Ann\" 6:1:3"},
       [](CMonitoringObject* ann, onlinetest::Controller&) { EXPECT_EQ(ann->GetMeMonitoringFlags(), 2); }},
      {"delete answered No: nothing sent, the card again", true,
       with({Row("FriendInfoDlg", 6), Row("FriendInfoDlg", 6), Cell("FriendInfoDlg", "StdButtonBack"), Cell("FriendsDlg", "StdButtonBack")}),
       0, "", {7}, {},
       [](CMonitoringObject*, onlinetest::Controller& c) {
         // The box text is compared with its quotes still written as character entities; the
         // button labels follow after the bars.
         EXPECT_EQ(c.boxes, std::vector<std::string>{"Delete user &#8220;Ann&#8221; from the contact list?|OK|No"});
       }},
      {"delete answered Yes: removed, one delete request, the list without him", true,
       with({Row("FriendInfoDlg", 6), Row("FriendInfoDlg", 6), Row("FriendsDlg", 1), Cell("FriendsDlg", "StdButtonBack")}), 0, "", {6},
       {"rec code=51 n=2 8:1:4 29:1:501"}, nullptr},
      {"the position row centres the map on him and closes", true, with({Row("FriendInfoDlg", 1), Row("FriendInfoDlg", 1)}), 0, "closedlg",
       {}, {},
       [](CMonitoringObject* ann, onlinetest::Controller& c) {
         // Stops here if the map was never centred, since the next lines read element 0.
         ASSERT_EQ(c.centred.size(), 1u);
         EXPECT_DOUBLE_EQ(c.centred[0].first, ann->latitude);
         EXPECT_DOUBLE_EQ(c.centred[0].second, ann->longitude);
       }},
  };
  for (const TouchCase& k : cases) {
    // A new client drops the friends and queued records of the case before. The old one is
    // destroyed here, so the controller's pager must be pointed at the new one before the dialog
    // runs.
    client.reset(new VXPagingClientImpl());
    controller.Reset();
    controller.pager = client.get();
    controller.answers = k.answers;
    CMonitoringObject* ann = nullptr;
    if (k.friendThere) {
      ann = AddFriend(u"Ann", u"ann", 501);
      // Gives the position row a place to centre on; the last case compares the map's centre with
      // these coordinates.
      ann->SetPosition(0, 45658.5, 45658.5, 43.7384, 7.4246, 0);
    }
    VXString out;
    EXPECT_EQ(Run(k.touches, [&] { return ProcessMonitoringDlg(nullptr, &out); }), k.result) << k.what;
    EXPECT_EQ(Utf8(out.c_str()), k.out) << k.what;
    EXPECT_EQ(vxtest::QueuedRecords(*client, u"MONI"), k.records) << k.what;
    EXPECT_TRUE(controller.GetNeedDrawMap()) << k.what;
    // After a confirmed deletion the raw pointer may dangle, so he is looked up again by id and
    // null is passed if he is gone.
    if (k.check) k.check(client->GetMonitoringContainer().GetObject(501, nullptr) ? ann : nullptr, controller);
  }
}

// The mend: a list closed over the map (not from the command menu) has the
// map drawn again at once, or its picture stays on the screen.
TEST_F(FriendsDialogs, TheListClosedOverTheMapHasTheMapDrawnAgain) {
  for (bool inMenu : {false, true}) {
    controller.Reset();
    controller.inMenu = inMenu;
    VXString out;
    EXPECT_EQ(Run({Cell("FriendsDlg", "StdButtonBack")}, [&] { return ProcessMonitoringDlg(nullptr, &out); }), 0);
    // The two outcomes exclude each other: over the map there is one redraw and the flag ends
    // cleared; from the menu there is no redraw and the flag stays set.
    EXPECT_EQ(controller.redraws, inMenu ? std::vector<bool>{} : std::vector<bool>{true}) << inMenu;
    EXPECT_EQ(controller.GetNeedDrawMap(), inMenu) << inMenu;
  }
}

TEST_F(FriendsDialogs, RemovedByTheFriendTheUserIsToldThenHeIsGone) {
  // The name holds printf directives on purpose: it must come through the notice unchanged, which
  // fails if it is ever used as part of a format string.
  AddFriend(u"50%s off %n", u"pct", 501);
  EXPECT_EQ(ProcessDelMeFromContacts(501), 1);
  EXPECT_EQ(controller.said, std::vector<std::string>{"User 50%s off %n deleted you from the contact list (modal)"});
  EXPECT_EQ(client->GetMonitoringContainer().GetObject(501, nullptr), nullptr);
  EXPECT_FALSE(controller.modalOpen);
  // A repeated notice finds no such friend, returns 0 and tells the user nothing more, so the
  // count below stays at 1.
  EXPECT_EQ(ProcessDelMeFromContacts(501), 0);
  EXPECT_EQ(controller.said.size(), 1u);
  // Unlike a deletion the user confirms, which queues a record with 8:1:4, this removal came from
  // the other side and sends nothing back.
  EXPECT_TRUE(vxtest::QueuedRecords(*client, u"MONI").empty());
}

TEST_F(FriendsDialogs, AnUnknownFriendsCardClosesAtOnce) {
  VXString out(u"untouched");
  // No touches are scripted, so the dialog has to end by itself. It still returns 1 and empties
  // the out command, so the result alone does not tell that the friend was found.
  EXPECT_EQ(Run({}, [&] { return ProcessEditFriendDlg(nullptr, 777, &out); }), 1);
  EXPECT_EQ(Utf8(out.c_str()), "");
}

TEST_F(FriendsDialogs, TheAvatarTitleTakesTheNameAsItIs) {
  AddFriend(u"A%sB%d", u"pct", 501);
  VXString out;
  EXPECT_EQ(Run({Cell("FriendAvatarDlg", "StdButtonBack")}, [&] { return ProcessChangeAvatarDlg(nullptr, 501, &out); }), 1);
  // The title is read back from the language manager, where the dialog stores it under its string
  // id; the directives in the name must survive there too.
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@FriendAvatarDlg_title").c_str()), "'A%sB%d' > Change avatar");
  EXPECT_EQ(Utf8(out.c_str()), "menu_back");
  // Leaving by Back chooses no picture, so no avatar update is queued.
  EXPECT_TRUE(vxtest::QueuedRecords(*client, u"MONI").empty());
}

}  // namespace
