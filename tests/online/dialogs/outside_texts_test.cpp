// Names and texts that come from the server are shown as they were sent,
// never read as language ids: the message history's page, a friends row and
// the title of his messages, the removal notice and a message box, each
// given the same table of outside texts, read the way their pages show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/lists/settings/settings_models.h"
#include "online/dialogs/friends_dialogs.h"
#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/service_dialog_pages.h"
#include "online/paging/message_manager.h"

namespace {

using guitest::Utf8;
using onlinetest::Cell;
using onlinetest::Row;

// "@msg_from" names an id of the pack, "@" and "@@x" are the lookup's own
// escapes, "plain" is what most names are.
const char16_t* const kOutside[] = {u"@msg_from", u"@", u"@@x", u"plain"};

class OutsideTexts : public onlinetest::ServiceDialogs {
 protected:
  static std::string Shown(const char16_t* id) { return Utf8(GetLangManager()->GetString(id).c_str()); }
  // A box's page shows its text through the id the box sets on opening.
  static std::string AsTheBoxShowsIt(const std::string& text) {
    GetLangManager()->AddString(u"MB_TextVal", vxtest::Wide(text).c_str());
    return Shown(u"@MB_TextVal");
  }
  // The text of a recorded box or notice, before its other fields.
  static std::string Text(const std::string& noted, const char* end) { return noted.substr(0, noted.rfind(end)); }
};

TEST_F(OutsideTexts, TheMessagePageShowsPeerAndTextAsSent) {
  // A language whose pattern begins with the name.
  GetLangManager()->AddString(u"msg_from", u"%s:");
  for (const char16_t* outside : kOutside) {
    client->GetMessageHistory().Clear();
    client->GetMessageHistory().AddMessage(45658.25, 6, outside, outside, false);
    VXString out;
    Run({Row("SendMessage", 0), Cell("SendMessage", "StdButtonNext"), Cell("showmessage", "menu_back"),
         Cell("SendMessage", "StdButtonBack")},
        [&] { return ProcessMessageHystory(nullptr, nullptr, false, &out); });
    EXPECT_EQ(Shown(u"@his_text1"), Utf8(outside) + ":") << Utf8(outside);
    EXPECT_EQ(Shown(u"@his_text3"), Utf8(outside)) << Utf8(outside);
  }
}

TEST_F(OutsideTexts, AFriendsRowAndHisMessagesTitleShowHisName) {
  for (const char16_t* outside : kOutside) {
    client->GetMonitoringContainer().Remove(501);
    AddFriend(outside, u"ann", 501);
    CFriends list(nullptr);
    list.InitBySettings();
    ASSERT_EQ(list.GetSettings()->Size(), 2u);
    EXPECT_EQ(Utf8(VxSettingTexts::KeyText((*list.GetSettings())[1].key).c_str()), Utf8(outside));
    CMessageManDlg messages(nullptr, 501);
    messages.InitBySettings();
    VXString out;
    Run({Cell("FriendMsgDlg", "StdButtonBack")}, [&] { return ProcessPersonalMessagesDlg(nullptr, 501, &out); });
    EXPECT_EQ(Shown(u"@FriendMsgDlg_title"), Utf8(outside) + ", messages") << Utf8(outside);
  }
}

TEST_F(OutsideTexts, NoticesAndMessageBoxesShowTheirTextAsSent) {
  GetLangManager()->AddString(u"monitoring_user_deleted_from_contact_list", u"%s left");
  controller.inMenu = false;
  for (const char16_t* outside : kOutside) {
    controller.Reset();
    AddFriend(outside, u"ann", 501);
    ProcessDelMeFromContacts(501);
    ASSERT_EQ(controller.said.size(), 1u);
    EXPECT_EQ(AsTheBoxShowsIt(Text(controller.said[0], " (modal)")), Utf8(outside) + " left");
    client->DialogMessage(outside, outside, 20, nullptr);
    controller.answers = {6};
    MessageManagerPtr()->StartProcess();
    ASSERT_EQ(controller.boxes.size(), 1u);
    EXPECT_EQ(AsTheBoxShowsIt(Text(controller.boxes[0], "|OK|")), "from:" + Utf8(outside) + "\n" + Utf8(outside));
  }
}

}  // namespace
