// The friends list, a friend's card with its write-back, the avatar choice
// and the removal notice.
#include "online/dialogs/friends_dialogs.h"

#include "controller/search_data/search_utils.h"
#include "foundation/time/double_time.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/service_dialogs.h"
#include "online/paging/paging_client.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"

namespace {

constexpr const vxchar* kRowClass = u"Action_info_list";
// Tag of the "monitoring_add" row and the selection when no row has the focus; the other rows
// carry a friend's id in their tag.
constexpr int kNoFriend = -1;
// The message box answer that counts as consent to a deletion; with another answer the friend
// stays.
constexpr int kAnswerFirst = 6;
// Bits of the monitoring words: the friend's track written, his (or the
// user's) position shown; bits of the change mask sent with an update.
constexpr uint8_t kTrackBit = 1, kPositionBit = 2;
// Single bits, so that one update can name several changed parts: flags and name together give 1 |
// 2 = 3.
constexpr unsigned kMaskFlags = 1, kMaskName = 2, kMaskAvatar = 4;

bool Is(const VXString& command, const vxchar* name) { return command == VXString(name); }
bool IsAvatar(const VXString& command) { return Is(command, u"mon_man") || Is(command, u"mon_woman"); }

const vxchar* AvatarValue(const CMonitoringObject& f) { return f.IsMan() ? u"mon_man" : u"mon_woman"; }

// The row just added carries the friend's id.
void AddFriendRow(VXSetingsList& rows, const CMonitoringObject& f) {
  // The value comes back as the dialog's command when the row is opened, so a listed friend's row
  // answers with his avatar name. A friend outside the list has no such command.
  const VXString value = f.IsInMayList() ? VXString(AvatarValue(f)) : VXString();
  rows.AddAction(f.name.c_str(), value.c_str(), true, kRowClass, VxFriendSecondLine(f).c_str());
  rows[rows.Size() - 1].tag = static_cast<int>(f.instanceId);
}

bool HasNoRow(const di::IntrusivePtr<VXSettingListStore>& store) { return !store || store->GetSize() == 0; }

}  // namespace

// Membership is tested first: a friend outside the user's list gets that notice even when a report
// time is known.
VXString VxFriendSecondLine(const CMonitoringObject& f) {
  if (!f.IsInMayList()) return VxLangText(u"monitoring_not_in_my_list", u"monitoring_not_in_my_list");
  return f.reportTime == 0 ? VxLangText(u"monitoring_no_data", u"monitoring_no_data")
                           : DoubleTimeToString(f.reportTime, false);
}

bool VxAskAndDeleteFriend(void* parent, uint32_t friendId, const VXString& shown) {
  VXPagingClientImpl* pager = VxOnlinePager();
  CVxCommand* controller = GetCommandProcessor();
  if (!pager || !controller) return false;
  const VXString text = VxLangFormat(u"monitoring_can_del", u"delete user \"%s\" from contact list", shown);
  const VXString yes = VxLangText(u"g_ok", u"OK");
  const VXString no = VxLangText(u"g_no", u"No");
  const int answer =
      controller->VXMessageBox(parent, 0, LiteralLangText(text).c_str(), nullptr, 0, yes.c_str(), no.c_str(), nullptr, 0);
  // The order of the tests matters: Remove runs only after consent, and the server is told only
  // when the container really held the friend.
  if (answer != kAnswerFirst || !pager->GetMonitoringContainer().Remove(friendId)) return false;
  pager->SendDeleMonObject(friendId);
  return true;
}

// ---- the friends list ----

CFriends::CFriends(void* parent) : COptionsDlg(parent, u"FriendsDlg", false) {}

CFriends::~CFriends() = default;

void CFriends::InitBySettings() {
  m_rows.clear();
  VXSearchUtils::InitMapPOIImgs();
  m_rows.AddAction(u"monitoring_add", u"monitoring_add", true, kRowClass, u"");
  // The add row is the first one after clear(), hence index 0. Friend rows follow it, and without
  // a pager it stays the only row.
  m_rows[0].tag = kNoFriend;
  if (VXPagingClientImpl* pager = VxOnlinePager())
    for (const auto& entry : pager->GetMonitoringContainer().GetObjects()) AddFriendRow(m_rows, *entry.second);
  SetSettings(&m_rows);
}

int CFriends::OnInitDialog() {
  // The rows are bound before the base class sets up the page. "more" is then switched off, as no
  // friend has been tapped yet.
  InitBySettings();
  if (!COptionsDlg::OnInitDialog()) return 0;
  if (VXUIContext* context = GetLayoutManager()) context->EnableByInvoke(u"more", false);
  return 1;
}

void CFriends::Select(int index, const VXSetting* row) {
  if (VXUIContext* context = GetLayoutManager()) context->EnableByInvoke(u"more", row && row->tag != kNoFriend);
  m_lastTapped = index;
  Paint();
}

void CFriends::OnCmdEdit() {
  if (HasNoRow(m_store)) return;
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  // A friend's row opens only when it is also the last one tapped. With m_lastTapped at -1, an
  // edit on row 2 just selects it, a second one on row 2 opens it, and one on row 3 selects again.
  // The add row acts at once, and since it is remembered too, a friend tapped after it needs two
  // taps again.
  if (!row || row->tag == kNoFriend || index == m_lastTapped) {
    m_lastTapped = index;
    COptionsDlg::OnCmdEdit();
    return;
  }
  Select(index, row);
}

int CFriends::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  const int before = GetFocusedItemNdx();
  const int result = COptionsDlg::OnLButtonUp(flags, point);
  // The base handler may have closed the dialog, so IsAlive is asked before the focus. When the
  // focus did not move, OnCmdEdit is not called here, which keeps one tap from counting twice.
  if (IsAlive() && GetFocusedItemNdx() != before) OnCmdEdit();
  return result;
}

int ProcessMonitoringDlg(void* parent, VXString* out) {
  GetLangManager()->AddString(u"FriendsDlg_title", u"@friends_small_title");
  for (;;) {
    CFriends list(parent);
    list.DoModal();
    int index = -1;
    const VXSetting* row = list.GetFocusedSetting(index);
    // The tag is copied while the list dialog still exists, because its rows end with it at the
    // close of each round.
    const int selected = row ? row->tag : kNoFriend;
    VXString command = list.GetResultText();
    if (Is(command, u"closedlg")) return 1;
    // Stays 0 unless a card or message dialog ran. So "menu_back" from one of those reopens the
    // list with fresh rows, while "menu_back" from the list itself ends the loop.
    int kept = 0;
    if (Is(command, u"more"))
      kept = ProcessEditFriendDlg(parent, static_cast<uint32_t>(selected), &command);
    else if (IsAvatar(command) && selected != kNoFriend)
      kept = ProcessPersonalMessagesDlg(parent, static_cast<uint32_t>(selected), &command);
    if (kept != 0 && Is(command, u"menu_back")) continue;
    VxRedrawMapAfterDialog();
    return VxDialogResult(command, out);
  }
}

// ---- a friend's card ----

CFriendInfo::CFriendInfo(void* parent, uint32_t friendId)
    : COptionsDlg(parent, u"FriendInfoDlg", false), m_id(friendId) {}

CFriendInfo::~CFriendInfo() = default;

int CFriendInfo::InitBySettings() {
  m_rows.clear();
  const CMonitoringObject* f = VxOnlineFriend(m_id);
  if (!f) return 0;
  m_rows.AddString(u"Name", f->name.c_str(), true);
  // Both variants answer with the same command, "monitoring"; only the label and the second line
  // depend on whether a report has come in.
  if (f->reportTime == 0)
    m_rows.AddAction(u"monitoring_no_data", u"monitoring", true, kRowClass,
                     VxLangText(u"K_Position", u"position").c_str());
  else
    m_rows.AddAction(u"monitoring_view", u"monitoring", true, kRowClass,
                     DoubleTimeToString(f->reportTime, false).c_str());
  if (f->IsInMayList()) {
    // myFlags decides whether a row is offered at all, while showOnMap and recordTrack give its
    // tick.
    if (f->myFlags & kPositionBit) m_rows.AddBool(u"show_pos_on_map", f->showOnMap != 0, true);
    if (f->myFlags & kTrackBit) m_rows.AddBool(u"WriteTrack", f->recordTrack != 0, true);
  }
  m_rows.AddAction(u"monitoring_change_avatar", AvatarValue(*f), true, kRowClass, u"");
  m_rows.AddBool(u"show_my_pos_on_map", (f->GetMeMonitoringFlags() & kPositionBit) != 0, true);
  m_rows.AddAction(u"monitoring_del_from_contacts", u"delete", true, kRowClass, u"");
  SetSettings(&m_rows);
  return 1;
}

int CFriendInfo::OnInitDialog() {
  m_resultText.clear();
  if (!InitBySettings()) {
    // An unknown friend ends the dialog before the base class sets up a page without rows.
    m_result = 2;
    Close(-1);
    return 0;
  }
  return COptionsDlg::OnInitDialog();
}

void CFriendInfo::OnCmdEdit() {
  if (HasNoRow(m_store)) return;
  COptionsDlg::OnCmdEdit();
  // Row values are turned into the commands that ProcessEditFriendDlg tests: "delete" becomes the
  // removal command, and "monitoring" centres the map on the friend and then closes the card.
  if (Is(m_resultText, u"delete")) {
    m_resultText = u"monitoring_del_from_contacts";
  } else if (Is(m_resultText, u"monitoring")) {
    const CMonitoringObject* f = VxOnlineFriend(m_id);
    if (f && GetCommandProcessor()) GetCommandProcessor()->centerGeoPoint(f->latitude, f->longitude);
    m_resultText = u"closedlg";
  }
  VxRedrawMapInMenu();
}

// The user's own flags are kept as sent: the card shows them again at once.
void CFriendInfo::WriteBack() {
  VXPagingClientImpl* pager = VxOnlinePager();
  CMonitoringObject* f = VxOnlineFriend(m_id);
  if (!pager || !f) return;
  unsigned mask = 0;
  // Built from zero, so a row that is unticked or was not offered leaves its bit clear. With both
  // rows ticked, bits is 2 | 1 = 3.
  uint8_t bits = 0;
  // Starts from the present flags, so only the position bit can change: 3 with the row unticked
  // becomes 3 & ~2 = 1, and the track bit survives.
  uint8_t own = f->GetMeMonitoringFlags();
  for (unsigned i = 0; i < m_rows.Size(); ++i) {
    const VXSetting& row = m_rows[i];
    if (Is(row.key, u"Name")) {
      pager->GetMonitoringContainer().SetObjectName(m_id, row.value_text.c_str());
      mask |= kMaskName;
    } else if (Is(row.key, u"show_pos_on_map") && row.checked) {
      bits |= kPositionBit;
      mask |= kMaskFlags;
    } else if (Is(row.key, u"WriteTrack") && row.checked) {
      bits |= kTrackBit;
      mask |= kMaskFlags;
    } else if (Is(row.key, u"show_my_pos_on_map")) {
      own = row.checked ? own | kPositionBit : own & ~kPositionBit;
    }
  }
  // The friend is brought up to date first, because the update below is sent from the object
  // itself. The user's own flags go out in a separate request, and only when they differ.
  // StartForceProcess comes last, after the requests have been issued.
  f->SetCurrentMonitoringFlags(bits);
  if (own != f->GetMeMonitoringFlags()) {
    f->SetMeMonitoringFlags(own);
    pager->SendUpdateMeMonObj(m_id, own);
  }
  pager->SendUpdateMonObj(f, mask);
  pager->StartForceProcess();
}

bool CFriendInfo::OnDeleteObj() {
  const CMonitoringObject* f = VxOnlineFriend(m_id);
  // With nothing left to delete the answer is true, so the caller goes back to the list instead of
  // showing the card again.
  if (!VxOnlinePager() || !f) return true;
  return VxAskAndDeleteFriend(GetParentHwnd(), m_id, f->GetObjName());
}

int ProcessEditFriendDlg(void* parent, uint32_t friendId, VXString* out) {
  for (;;) {
    CFriendInfo card(parent, friendId);
    card.DoModal();
    // Done before the command is looked at, so changed rows are written back however the card was
    // left, "closedlg" included.
    if (card.IsChanged()) card.WriteBack();
    VXString command = card.GetResultText();
    if (out) *out = command;
    if (Is(command, u"closedlg")) return 0;
    if (Is(command, u"menu_back")) return 1;
    if (IsAvatar(command)) {
      const int chosen = ProcessChangeAvatarDlg(parent, friendId, &command);
      if (out) *out = command;
      // 0 here means "closedlg" in the chooser. The answer is still 1, and the caller finds the
      // command in out.
      if (chosen == 0) return 1;
      if (Is(command, u"menu_back")) continue;
    }
    if (Is(command, u"monitoring_del_from_contacts")) {
      // A refused deletion shows the card again. After a deletion "menu_back" is handed out, on
      // which ProcessMonitoringDlg rebuilds its list without the friend.
      if (!card.OnDeleteObj()) continue;
      if (out) *out = u"menu_back";
      return 1;
    }
    if (Is(command, u"messages")) {
      const int shown = ProcessPersonalMessagesDlg(parent, friendId, &command);
      if (out) *out = command;
      // Only "menu_back" from the messages returns to the card; other endings go up to the caller
      // with their command in out.
      if (shown == 0 || !Is(command, u"menu_back")) return 1;
      continue;
    }
    return 1;
  }
}

// ---- the avatar choice and the removal notice ----

int ProcessChangeAvatarDlg(void* parent, uint32_t friendId, VXString* out) {
  const CMonitoringObject* known = VxOnlineFriend(friendId);
  VXString title;
  // Gives for instance 'Ann' > change avatar; a friend who is not known leaves the quotes empty.
  title.Format(u"'%s' > %s", known ? known->GetObjName().c_str() : u"",
               VxLangText(u"monitoring_change_avatar", u"change avatar").c_str());
  GetLangManager()->AddString(u"FriendAvatarDlg_title", title.c_str());
  VXSetingsList rows;
  rows.AddAction(u"", u"mon_man", true, kRowClass, u"");
  rows.AddAction(u"", u"mon_woman", true, kRowClass, u"");
  rows[1].checked = true;
  COptionsDlg chooser(parent, u"FriendAvatarDlg", false);
  chooser.SetSettings(&rows);
  chooser.DoModal();
  VXString command = chooser.GetResultText();
  if (IsAvatar(command)) {
    VXPagingClientImpl* pager = VxOnlinePager();
    CMonitoringObject* f = VxOnlineFriend(friendId);
    if (pager && f) {
      f->SetMan(rows[Is(command, u"mon_woman") ? 1 : 0].checked);
      pager->SendUpdateMonObj(f, kMaskAvatar);
    }
    // A choice counts as going back, so the card's loop opens a new card, whose rows are read from
    // the friend again.
    command = u"menu_back";
  }
  if (out) *out = command;
  return Is(command, u"closedlg") ? 0 : 1;
}

int ProcessDelMeFromContacts(uint32_t friendId) {
  VXPagingClientImpl* pager = VxOnlinePager();
  const CMonitoringObject* f = VxOnlineFriend(friendId);
  if (!pager || !f) return 0;
  // Told before the removal, since the name is read from the friend that Remove takes out of the
  // container. Unlike VxAskAndDeleteFriend, no deletion request is sent from here.
  VxSayModal(VxLangFormat(u"monitoring_user_deleted_from_contact_list", u"user %s deleted you from contact list",
                          f->GetObjName()));
  pager->GetMonitoringContainer().Remove(friendId);
  return 1;
}
