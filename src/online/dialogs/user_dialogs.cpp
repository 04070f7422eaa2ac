// The user list with its add and delete commands and its loop over a
// friend's card and messages, the add dialog with the request or the SMS
// invitation, and the permission granted to a user who asked.
#include "online/dialogs/user_dialogs.h"

#include "controller/search_data/search_utils.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "mapview/monitoring/monitoring_container.h"
#include "online/dialogs/friends_dialogs.h"
#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/service_dialogs.h"
#include "online/paging/paging_client.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"

namespace {

// Manages the user's contacts through three forms: the list, the form that adds a contact and the
// one that answers a contact's request. The list loop opens a friend's card or messages and comes
// back with a freshly built list, so changes made there show up. The forms hold their input in
// setting rows found by key, and the entry functions read those rows after the modal run has
// ended. Adding ends either in an authorization request through the paging client or in an SMS
// with an invitation address, whose nickname is percent-encoded as UTF-8.
constexpr const vxchar* kRowClass = u"Action_info_list";
constexpr int kNoFriend = -1;
// What a friend asked for or answered may see: the user's position and track.
constexpr int kSeesMe = 3;
enum RequestAnswer { kNext = 1, kBack = 2 };

bool Is(const VXString& command, const vxchar* name) { return command == VXString(name); }

bool HasNoRow(const di::IntrusivePtr<VXSettingListStore>& store) { return !store || store->GetSize() == 0; }

int Permission(bool seesMe) { return seesMe ? kSeesMe : 0; }

// The first row with the key wins. The pointer leads into the list and must not be used after the
// list is cleared.
const VXSetting* FindRow(const VXSetingsList& rows, const vxchar* key) {
  for (unsigned i = 0; i < rows.Size(); ++i)
    if (Is(rows[i].key, key)) return &rows[i];
  return nullptr;
}

VXString RowValue(const VXSetingsList& rows, const vxchar* key) {
  const VXSetting* row = FindRow(rows, key);
  return row ? row->value_text : VXString();
}

bool RowChecked(const VXSetingsList& rows, const vxchar* key) {
  const VXSetting* row = FindRow(rows, key);
  // A missing row counts as unchecked, which for the position row means no permission.
  return row && row->checked;
}

VXString NickName() {
  CVxCommand* controller = GetCommandProcessor();
  return controller ? controller->GetMonNickName() : VXString();
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void PutEscaped(VXString& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  if (Unreserved(byte)) {
    out += vxchar(byte);
    return;
  }
  // Two upper-case hex digits, high half first: a space, 0x20, becomes "%20".
  out += u'%';
  out += vxchar(kHex[byte >> 4]);
  out += vxchar(kHex[byte & 15]);
}

// A surrogate pair is one character of four bytes; a lone half becomes
// U+FFFD, as UTF-8 has no form for it.
VXString PercentEncoded(const VXString& text) {
  VXString out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The `++i` consumes the
    // second half; otherwise the loop would read it again as a lone one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    if (c < 0x80) {
      PutEscaped(out, static_cast<unsigned char>(c));
      continue;
    }
    // `tail` is the number of bytes after the lead byte and also picks the lead's mark. U+0416 has
    // a tail of 1: the lead is 0xC0 | 0x10 = 0xD0 and the tail byte is 0x80 | 0x16 = 0x96, so
    // "%D0%96" is written.
    const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    PutEscaped(out, static_cast<unsigned char>(kLead[tail] | (c >> (6 * tail))));
    for (int k = tail - 1; k >= 0; --k) PutEscaped(out, static_cast<unsigned char>(0x80 | ((c >> (6 * k)) & 0x3F)));
  }
  return out;
}

}  // namespace

VXString VxInvitationAddress(const VXString& webAddress, const VXString& nickname, int instId, int permission) {
  VXString address = webAddress;
  if (!address.empty() && address[address.size() - 1] != u'/') address += u'/';
  VXString fields;
  fields.Format(u"|%d|%d", instId, permission);
  // Only the nickname is encoded. A "|" typed in it becomes "%7C" and cannot be taken for a
  // separator of the two numbers. Nickname Jo, id 12 and permission 3 end the address with
  // "Param.aspx?p=Jo|12|3".
  return address + u"Param.aspx?p=" + PercentEncoded(nickname) + fields;
}

// ---- the user list ----

CUserListDlg::CUserListDlg(void* parent) : COptionsDlg(parent, u"UsersListDlg", false) {
  RegisterHandler(u"add", [this] { OnCmdAdd(); });
  RegisterHandler(u"delete", [this] { OnCmdDelete(); });
}

CUserListDlg::~CUserListDlg() = default;

void CUserListDlg::InitBySettings() {
  // `Rebuild` comes through here again, so the old rows have to go first.
  m_rows.clear();
  VXSearchUtils::InitMapPOIImgs();
  if (VXPagingClientImpl* pager = VxOnlinePager())
    for (const auto& entry : pager->GetMonitoringContainer().GetObjects()) {
      const CMonitoringObject& f = *entry.second;
      const VXString value = f.IsInMayList() ? CMonitoringContainer::GetMonStatusImg(f.GetObjStatus()) : VXString();
      m_rows.AddAction(f.name.c_str(), value.c_str(), true, kRowClass, VxFriendSecondLine(f).c_str());
      // The id travels in the row just appended, as a signed number. Casting it back to `uint32_t`
      // gives the same id, even for values above the signed range.
      m_rows[m_rows.Size() - 1].int_value = static_cast<int>(f.instanceId);
    }
  SetSettings(&m_rows);
}

int CUserListDlg::OnInitDialog() {
  InitBySettings();
  if (!COptionsDlg::OnInitDialog()) return 0;
  Select(-1, false);
  return 1;
}

void CUserListDlg::Select(int index, bool enable) {
  if (VXUIContext* context = GetLayoutManager()) {
    context->EnableByInvoke(u"delete", enable);
    context->EnableByInvoke(u"more", enable);
  }
  // `OnCmdEdit` compares the next tap with this index; -1 matches no row, so after a reset the
  // first tap only selects.
  m_lastTapped = index;
  Paint();
}

void CUserListDlg::OnCmdEdit() {
  if (HasNoRow(m_store)) return;
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  // The first tap on a row selects it and enables the two commands; a second tap on the same row
  // runs it. With nothing selected, tapping row 2 stores 2, and tapping it again reaches the base
  // class.
  if (row && index == m_lastTapped) {
    COptionsDlg::OnCmdEdit();
    return;
  }
  Select(row ? index : -1, row != nullptr);
}

int CUserListDlg::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  const int before = GetFocusedItemNdx();
  const int result = COptionsDlg::OnLButtonUp(flags, point);
  // A release that moved the focus counts as a tap on the new row. The base class may have closed
  // the dialog while handling the release, hence the `IsAlive` check first.
  if (IsAlive() && GetFocusedItemNdx() != before) OnCmdEdit();
  return result;
}

// The rows are read again from the container, the selection gone.
void CUserListDlg::Rebuild() {
  InitMenuPage(m_pageName.c_str());
  InitBySettings();
  Init();
  // Last, because it disables the commands on the newly set up page and paints it.
  Select(-1, false);
}

void CUserListDlg::OnCmdAdd() {
  ProcessAddUserToMonLstDlg(nullptr, nullptr, nullptr);
  Rebuild();
}

void CUserListDlg::OnCmdDelete() {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  // `row` points into `m_rows`, which `Rebuild` clears, so it is used up before that call. The
  // rebuild also follows when no row was focused.
  if (row) VxAskAndDeleteFriend(GetParentHwnd(), static_cast<uint32_t>(row->int_value), row->key);
  Rebuild();
}

int ProcessEditUsersDlg(void* parent, VXString* out) {
  if (!VxOnlinePager()) return 0;
  for (;;) {
    // A new dialog each turn reads the container again. `row` below points into this dialog's rows
    // and is valid only within the turn.
    CUserListDlg list(parent);
    const int result = list.DoModal();
    const VXString command = list.GetResultText();
    if (Is(command, u"closedlg")) return 0;
    if (result != 1 || Is(command, u"menu_back")) return VxDialogResult(command, out);
    int index = -1;
    const VXSetting* row = list.GetFocusedSetting(index);
    // Without a focused row the id is -1, which `ProcessPersonalMessagesDlg` takes as the service
    // messages. The "more" command needs a real friend and goes back to the list instead.
    const uint32_t id = static_cast<uint32_t>(row ? row->int_value : kNoFriend);
    if (Is(command, u"more")) {
      if (!row) continue;
      // The card writes its rows back and deletes as the friends list's
      // card does; after a deletion it hands back "menu_back".
      VXString card;
      ProcessEditFriendDlg(parent, id, &card);
      if (Is(card, u"closedlg")) {
        if (out) *out = card;
        return 0;
      }
      if (Is(card, u"menu_back")) continue;
      return VxDialogResult(command, out);
    }
    VXString next;
    // Zero ends the list with the message dialog's own command; any other result shows the list
    // again.
    if (ProcessPersonalMessagesDlg(parent, id, &next) == 0) return VxDialogResult(next, out);
  }
}

// ---- adding a contact ----

CAddUserDlg::CAddUserDlg(void* parent, const vxchar* login)
    : COptionsDlg(parent, u"UserEditDlg", false), m_login(login ? login : u"") {}

CAddUserDlg::~CAddUserDlg() = default;

void CAddUserDlg::InitBySettings() {
  m_rows.clear();
  m_rows.AddString(u"user_login", m_login.c_str(), true);
  m_rows.AddString(u"my_name", NickName().c_str(), true);
  CVxCommand* controller = GetCommandProcessor();
  // The invitation row exists only where the controller can send SMS. Its value is the command
  // `OnCmdEdit` and `ProcessAddUserToMonLstDlg` look for.
  if (controller && controller->HasSMSSupport())
    m_rows.AddAction(u"monitoring_add_by_sms", u"monitoring_add", true, kRowClass, u"");
  // A new friend sees the user's position unless told otherwise.
  m_rows.AddBool(u"show_my_pos_on_map", true, true);
  SetSettings(&m_rows);
}

int CAddUserDlg::OnInitDialog() {
  InitBySettings();
  if (!COptionsDlg::OnInitDialog()) return 0;
  EnableNext();
  return 1;
}

VXString CAddUserDlg::RowText(const vxchar* key) const { return RowValue(m_rows, key); }

bool CAddUserDlg::IsChecked(const vxchar* key) const { return RowChecked(m_rows, key); }

void CAddUserDlg::EnableNext() {
  // Next needs both a login and a name. It is worked out again after each edit, so clearing either
  // text disables the button.
  if (VXUIContext* context = GetLayoutManager())
    context->EnableByInvoke(u"StdButtonNext", !RowText(u"user_login").empty() && !RowText(u"my_name").empty());
}

void CAddUserDlg::OnCmdEdit() {
  if (HasNoRow(m_store)) return;
  COptionsDlg::OnCmdEdit();
  // The invitation uses no login, so Next is enabled here whatever the login row holds.
  if (Is(m_resultText, u"monitoring_add")) {
    if (VXUIContext* context = GetLayoutManager()) context->EnableByInvoke(u"StdButtonNext", true);
    return;
  }
  EnableNext();
  Paint();
}

namespace {

int InviteBySms(VXPagingClientImpl& pager, const VXString& nickname, int permission) {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return 0;
  const VXString text = VxLangText(u"ask_sms_add", nullptr) + u" " +
                        VxInvitationAddress(controller->GetServiceWebAddress(), nickname, pager.GetInstID(), permission);
  controller->OnSendSms(u"", text.c_str());
  return 0;
}

}  // namespace

int ProcessAddUserToMonLstDlg(void* parent, const vxchar* login, VXString* out) {
  VXPagingClientImpl* pager = VxOnlinePager();
  if (!pager) return 0;
  // The add form and the request form share the page name "UserEditDlg", so each sets the title
  // before its dialog is built; otherwise the other's title could remain.
  GetLangManager()->AddString(u"UserEditDlg_title", u"@AddUser");
  CAddUserDlg dlg(parent, login);
  dlg.DoModal();
  const VXString nickname = dlg.RowText(u"my_name");
  CVxCommand* controller = GetCommandProcessor();
  // Stored however the dialog ended, even after Back. `NickName` offers it the next time one of
  // the forms opens.
  if (controller) controller->SetMonNickName(nickname.c_str());
  const int permission = Permission(dlg.IsChecked(u"show_my_pos_on_map"));
  const VXString command = dlg.GetResultText();
  // The invitation is tested before the button command, so choosing it never sends a request to
  // the login as well.
  if (Is(command, u"monitoring_add")) return InviteBySms(*pager, nickname, permission);
  // Any ending other than Next hands its command back and sends nothing.
  if (!Is(VXString(dlg.GetCommand()), u"StdButtonNext")) return VxDialogResult(command, out);
  const VXString asked = dlg.RowText(u"user_login");
  pager->SendRequestAuthorization(asked.c_str(), nickname.c_str(), permission);
  pager->StartForceProcess();
  VxSayModal(VxLangFormat(u"monitoring_request_sended", nullptr, asked));
  return 0;
}

// ---- answering a contact request ----

CRequestDlg::CRequestDlg(void* parent, const vxchar* login)
    : COptionsDlg(parent, u"UserEditDlg", false), m_login(login ? login : u"") {}

CRequestDlg::~CRequestDlg() = default;

void CRequestDlg::InitBySettings() {
  m_rows.clear();
  m_rows.AddBool(u"show_my_pos_on_map", true, true);
  m_rows.AddString(u"my_name", NickName().c_str(), true);
  SetSettings(&m_rows);
}

int CRequestDlg::OnInitDialog() {
  InitBySettings();
  if (!COptionsDlg::OnInitDialog()) return 0;
  if (VXUIContext* context = GetLayoutManager()) {
    // Both buttons are enabled without looking at the rows, so this form accepts an empty name.
    context->EnableByInvoke(u"StdButtonBack", true);
    context->EnableByInvoke(u"StdButtonNext", true);
  }
  return 1;
}

void CRequestDlg::OnCmdBack() {
  m_answer = kBack;
  COptionsDlg::OnCmdBack();
}

void CRequestDlg::OnCmdNext() {
  // The answer is recorded before closing, since `ProcessRequestUserDlg` grants nothing unless it
  // finds this value.
  m_answer = kNext;
  OnCmdClose();
}

int ProcessRequestUserDlg(void* parent, const vxchar* login, int& flags, VXString& name, VXString*) {
  // Cleared first, so a refusal leaves no permission behind; `name` keeps the caller's value in
  // that case.
  flags = 0;
  const VXString who(login ? login : u"");
  GetLangManager()->AddString(
      u"UserEditDlg_title",
      LiteralLangText(VxLangFormat(u"user_permission", u"user \"%s\" permission", who)).c_str());
  CRequestDlg dlg(parent, who.c_str());
  dlg.DoModal();
  if (dlg.GetAnswer() != kNext) return 0;
  // Accepting and showing the position are separate: an unchecked row gives flags 0 but the
  // function still returns 1, a checked one gives 3.
  flags = Permission(RowChecked(dlg.Rows(), u"show_my_pos_on_map"));
  name = RowValue(dlg.Rows(), u"my_name");
  return 1;
}
