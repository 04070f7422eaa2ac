// The message history and one message's page, the messages with one
// friend, and the send dialogs with their recipients.
#include "online/dialogs/message_dialogs.h"

#include "foundation/time/double_time.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_page.h"
#include "online/dialogs/friends_dialogs.h"
#include "online/dialogs/service_dialogs.h"
#include "online/paging/paging_client.h"
#include "panels/dialogs/message_box.h"

namespace {

constexpr const vxchar* kRowClass = u"Action_legend";
// An id that stands for the service messages instead of a friend: it selects their title, and
// "more" on their list opens no card.
constexpr uint32_t kServiceMessages = 0xFFFFFFFFu;
constexpr int kMessageValue = 20;

bool Is(const VXString& command, const vxchar* name) { return command == VXString(name); }

bool SameText(const VXString& a, const VXString& b) { return VXString::CompareNoCase(a.c_str(), b.c_str()) == 0; }

// A sent message is logged under the friend's display name, a received one
// under his login: both are his.
bool IsPartner(const PagingMessage& m, const CMonitoringObject& f) {
  // The empty display name is ruled out so that a message with an empty peer is not matched to a
  // friend merely because he has no name.
  return SameText(m.peer, f.login) || (!f.GetObjName().empty() && SameText(m.peer, f.GetObjName()));
}

void SetLangText(const vxchar* id, const VXString& text) { GetLangManager()->AddString(id, text.c_str()); }

// A text holding a name or a message from the server: shown as it is, even
// when it begins with "@".
void SetOutsideText(const vxchar* id, const VXString& text) { SetLangText(id, LiteralLangText(text)); }

// The three texts the "showmessage" page shows, then the page: its command.
VXString ShowMessagePage(void* parent, const PagingMessage& m) {
  // The page takes its texts from the language table by id, so all three are stored before it is
  // opened. Each call overwrites the texts of the message shown before.
  SetOutsideText(u"his_text1", VxLangFormat(m.outgoing ? u"msg_to" : u"msg_from", nullptr, m.peer));
  SetOutsideText(u"his_text2", DoubleTimeToString(m.time, false));
  SetOutsideText(u"his_text3", m.text);
  CVXMenu2 page(parent, 0, u"showmessage");
  // Only answer 1 yields a command. Otherwise the result is empty, which both callers treat as
  // something other than "menu_back".
  return page.DoModal() == 1 ? VXString(page.GetCommand()) : VXString();
}

void AddRecipients(VXSetingsList& rows) {
  // Added even without a pager, so the key "monitoring_list" exists and the lookups find a list
  // with no children.
  VXSetingsList& friends = rows.AddAdvCheckList(u"monitoring_list", 0, false);
  VXPagingClientImpl* pager = VxOnlinePager();
  if (!pager) return;
  for (const auto& entry : pager->GetMonitoringContainer().GetObjects()) {
    const CMonitoringObject& f = *entry.second;
    if (!f.IsInMayList()) continue;
    // The key is the login, which GetLogins joins into the recipients; the name is only the row's
    // value. The tag keeps the id for senders that address friends by id.
    friends.AddString(f.login.c_str(), f.name.c_str(), false);
    friends[friends.Size() - 1].tag = static_cast<int>(f.instanceId);
  }
}

// An ending other than by Next: 0 for "closedlg", else the command handed
// on (1 when there is none).
int HandOn(const VXString& command, VXString* out) {
  if (Is(command, u"closedlg")) return 0;
  if (out) *out = command;
  return command.empty() ? 1 : 0;
}

void SetFriendListTitle(uint32_t id) {
  const CMonitoringObject* f = VxOnlineFriend(id);
  // Stays empty for an id that is neither a known friend nor the service messages.
  VXString title;
  const VXString list = VxLangText(u"monitoring_message_list", u"message list");
  if (f)
    title.Format(u"%s, %s", f->GetObjName().c_str(), list.c_str());
  else if (id == kServiceMessages)
    title.Format(u"%s, %s", VxLangText(u"monitoring_service_msg", u"Service messages").c_str(), list.c_str());
  SetOutsideText(u"FriendMsgDlg_title", title);
}

}  // namespace

// ---- the history and one message ----

int ProcessMessageHystory(void* parent, const vxchar* partner, bool outgoing, VXString* out) {
  VXPagingClientImpl* pager = VxOnlinePager();
  if (!pager) return 0;
  vx_vector<PagingMessage> log;
  {
    // The messages are copied out of the history by value. The row tags index this copy, so they
    // stay valid even if the history changes while the dialogs are open.
    vx_vector<PagingMessage*> all;
    pager->GetMessageHistory().GetMessagesByInstId(nullptr, all);
    for (const PagingMessage* m : all) log.push_back(*m);
  }
  SetLangText(u"send_message_title", VXString(outgoing ? u"@vxoutgouing" : u"@vxincoming"));
  VXSetingsList rows;
  for (size_t i = 0; i < log.size(); ++i) {
    const PagingMessage& m = log[i];
    // A null partner lets the messages of all peers through; the direction is tested in both
    // cases.
    if (m.outgoing != outgoing || (partner && VXString::CompareNoCase(m.peer.c_str(), partner) != 0)) continue;
    const VXString time = DoubleTimeToString(m.time, false);
    VXString second;
    second.Format(u"%s(%s)", m.text.c_str(), time.c_str());
    // With a partner given, the row shows the text and below it the time. Without one it shows the
    // peer and below it "text(time)", as the reader must first see whose message it is.
    rows.AddAction(partner ? m.text.c_str() : m.peer.c_str(), u"show", true, kRowClass,
                   partner ? time.c_str() : second.c_str());
    // The position in the log, not in the list: if entries 0 and 1 are outgoing and 2 is incoming,
    // the single incoming row carries tag 2.
    rows[rows.Size() - 1].tag = static_cast<int>(i);
  }
  for (;;) {
    COptionsDlg dlg(parent, u"SendMessage", false);
    dlg.SetSettings(&rows);
    dlg.DoModal();
    VXString command = dlg.GetResultText();
    // A double tap on a row is Next on it.
    if (Is(command, u"show")) command.clear();
    // An empty command means Next, which needs a row to open. Any other command, or a list without
    // rows, ends the dialog.
    if (!command.empty() || rows.empty()) return VxDialogResult(command, out);
    int index = -1;
    const VXSetting* row = dlg.GetFocusedSetting(index);
    if (!row) continue;
    // "menu_back" from the page returns to the list, built from the same rows; any other ending
    // leaves with 1 and does not touch out.
    if (!Is(ShowMessagePage(parent, log[static_cast<size_t>(row->tag)]), u"menu_back")) return 1;
  }
}

int ProcessShowMessage(void* parent, int index) {
  VXPagingClientImpl* pager = VxOnlinePager();
  // The negative index is refused before the cast to size_t, which would turn it into a huge
  // number. An index equal to the size is refused too, so an empty history always answers 0.
  if (!pager || index < 0 || static_cast<size_t>(index) >= pager->GetMessageHistory().size()) return 0;
  // A copy, so the page does not depend on the history entry while it is open.
  const PagingMessage shown = pager->GetMessageHistory()[static_cast<size_t>(index)];
  return ShowMessagePage(parent, shown).CompareNoCase(u"menu_back") == 0 ? 1 : 0;
}

// ---- the messages with one friend ----

CMessageManDlg::CMessageManDlg(void* parent, uint32_t friendId)
    : COptionsDlg(parent, u"FriendMsgDlg", false), m_id(friendId) {}

CMessageManDlg::~CMessageManDlg() = default;

void CMessageManDlg::InitBySettings() {
  m_rows.clear();
  VXPagingClientImpl* pager = VxOnlinePager();
  const CMonitoringObject* f = VxOnlineFriend(m_id);
  if (pager && f) {
    m_name = f->GetObjName();
    m_rows.AddString(u"send_message", u"", true);
    const CLogContainer& log = pager->GetMessageHistory();
    // Runs from the last entry to the first. The test comes before the decrement takes effect, so
    // a size of 3 visits 2, 1, 0 and a size of 0 visits nothing, without the unsigned index
    // wrapping in the body.
    for (size_t i = log.size(); i-- > 0;) {
      const PagingMessage& m = log[i];
      if (!IsPartner(m, *f)) continue;
      m_rows.AddAction(m.text.c_str(), m.outgoing ? u"vxouthis" : u"vxinhis", true, kRowClass,
                       DoubleTimeToString(m.time, false).c_str());
      // Here the tag indexes the history itself, not a copy; ProcessShowMessage checks it against
      // the size before use.
      m_rows[m_rows.Size() - 1].tag = static_cast<int>(i);
    }
  }
  SetSettings(&m_rows);
}

int CMessageManDlg::OnInitDialog() {
  InitBySettings();
  return COptionsDlg::OnInitDialog();
}

VXString CMessageManDlg::GetSendText() {
  const VXSetting* row = m_rows._find(u"send_message");
  return row ? row->value_text : VXString();
}

void CMessageManDlg::OnCmdEdit() {
  if (!m_store || m_store->GetSize() == 0) return;
  int index = -1;
  VXSetting* row = GetFocusedSetting(index);
  // Only the input row is edited in place; message rows go to the base class and end up as
  // "vxinhis" or "vxouthis" in ProcessPersonalMessagesDlg.
  if (!row || row->kind != kSetString || !Is(row->key, u"send_message")) {
    COptionsDlg::OnCmdEdit();
    return;
  }
  // While the editor runs, the key holds a prompt with the friend's name. It must be put back
  // right afterwards, because this method and GetSendText recognise the row by "send_message".
  row->key = VxLangText(u"monitoring_message_whom", u"message to: ") + VXString(u"\"") + m_name + VXString(u"\"");
  m_editing = true;
  // Raw titles are on for this one edit only, as the key is now finished text with a name in it
  // instead of a text id.
  SetRawTitles(true);
  EditStart(row);
  SetRawTitles(false);
  m_editing = false;
  row->key = u"send_message";
  InitMenuPage(m_pageName.c_str());
  VXPagingClientImpl* pager = VxOnlinePager();
  // An empty text sends nothing and leaves the dialog open.
  if (row->value_text.empty() || !pager) return;
  pager->SendMessageByInstId(&m_id, 1, row->value_text.c_str(), nullptr, kMessageValue);
  VxSayModal(VxLangFormat(u"monitoring_message_to_user_sended", u"message to user %s sended", m_name));
  // Emptied because the message has gone out: the "send_message" branch of
  // ProcessPersonalMessagesDlg sends whatever GetSendText still returns, so a text left here could
  // go out twice.
  row->value_text.clear();
  OnCmdClose();
}

int ProcessPersonalMessagesDlg(void* parent, uint32_t friendId, VXString* out) {
  SetFriendListTitle(friendId);
  for (;;) {
    CMessageManDlg dlg(parent, friendId);
    dlg.DoModal();
    VXString command = dlg.GetResultText();
    if (out) *out = command;
    if (Is(command, u"menu_back")) return 1;
    if (Is(command, u"closedlg")) return 0;
    // Looked up anew in each round, since the card opened further down can delete the friend.
    const CMonitoringObject* f = VxOnlineFriend(friendId);
    if (Is(command, u"vxinhis") || Is(command, u"vxouthis")) {
      int index = -1;
      const VXSetting* row = f ? dlg.GetFocusedSetting(index) : nullptr;
      // 0 means that the message page was left by something other than "menu_back", and this ends
      // the whole dialog. After "menu_back" the list is built again.
      if (row && row->tag != -1 && ProcessShowMessage(parent, row->tag) == 0) return 0;
      if (f) SetOutsideText(u"FriendMsgDlg_title", f->GetObjName());
      continue;
    }
    if (Is(command, u"send_message")) {
      const VXString text = dlg.GetSendText();
      VXPagingClientImpl* pager = VxOnlinePager();
      if (f && pager && !text.empty()) pager->SendMessageByInstId(&friendId, 1, text.c_str(), nullptr, kMessageValue);
      continue;
    }
    if (!Is(command, u"more")) return 1;
    // There is no card behind the service messages, so "more" acts as going back. For a friend the
    // card's command decides: "menu_back" shows the messages again, another one ends with 1.
    if (friendId == kServiceMessages)
      command = u"menu_back";
    else
      ProcessEditFriendDlg(parent, friendId, &command);
    if (out) *out = command;
    if (!Is(command, u"menu_back")) return 1;
  }
}

// ---- the send dialogs ----

CMessageUserListDlg::CMessageUserListDlg(void* parent, const vxchar* pageName) : COptionsDlg(parent, pageName, false) {}

CMessageUserListDlg::~CMessageUserListDlg() = default;

void CMessageUserListDlg::OnCmdBack() {
  m_resultText = u"menu_back";
  OnCmdClose();
}

void CMessageUserListDlg::OnCmdNext() {
  // A refused Next leaves the dialog open with its rows as they are. m_answer becomes 1 only here,
  // which is how the caller tells Next from other endings.
  if (!Accepts()) return;
  m_answer = 1;
  OnCmdClose();
}

bool CMessageUserListDlg::Accepts() { return HasRecipient(); }

bool CMessageUserListDlg::HasRecipient() {
  // A typed login is enough by itself; otherwise at least one friend must be ticked.
  if (!RowText(u"login").empty()) return true;
  const VXSetting* list = GetSettings() ? GetSettings()->_find(u"monitoring_list") : nullptr;
  for (unsigned i = 0; list && i < list->children.size(); ++i)
    if (list->children[i].checked) return true;
  return false;
}

VXString CMessageUserListDlg::RowText(const vxchar* key) {
  const VXSetting* row = GetSettings() ? GetSettings()->_find(key) : nullptr;
  return row ? row->value_text : VXString();
}

VXString CMessageUserListDlg::GetLogins(vx_vector<uint32_t>* ids) {
  if (ids) ids->clear();
  VXString joined;
  const VXSetting* list = GetSettings() ? GetSettings()->_find(u"monitoring_list") : nullptr;
  bool first = true;
  // Joins the ticked logins in row order: with a and c ticked out of a, b, c the result is "a;c",
  // and ids gets their two ids in the same order. Without a list the result is empty and ids, if
  // given, is cleared.
  for (unsigned i = 0; list && i < list->children.size(); ++i) {
    const VXSetting& f = list->children[i];
    if (!f.checked) continue;
    if (!first) joined += u";";
    joined += f.key;
    first = false;
    if (ids) ids->push_back(static_cast<uint32_t>(f.tag));
  }
  return joined;
}

CSendTextMessageDlg::CSendTextMessageDlg(void* parent, const vxchar* pageName, const VXString& givenLogin)
    : CMessageUserListDlg(parent, pageName), m_givenLogin(givenLogin) {}

CSendTextMessageDlg::~CSendTextMessageDlg() = default;

bool CSendTextMessageDlg::Accepts() {
  if (RowText(u"message").empty()) return false;
  const bool loginRow = GetSettings() && GetSettings()->_find(u"login");
  // A login given by the caller counts as the recipient only when there is no login row. With the
  // row shown, its present text decides, so emptying it calls for a ticked friend.
  return HasRecipient() || (!loginRow && !m_givenLogin.empty());
}

void BuildSendTextMessageRows(VXSetingsList& rows, const VXString& login, bool loginPrompt) {
  if (loginPrompt) rows.AddString(u"login", login.c_str(), true);
  rows.AddString(u"message", u"", true);
  // The friends are offered only when no login is given.
  if (login.empty()) AddRecipients(rows);
}

int ProcessSendTextMessageDlg(void* parent, VXString& login, VXString& text, vx_vector<uint32_t>& ids,
                              bool loginPrompt, VXString* out) {
  // With neither a login nor a prompt for one, recipients can come only from the friends list,
  // which the other dialog handles.
  if (login.empty() && !loginPrompt) return ProcessSendTextMessageDlg_Ex(parent, login, text, ids, out);
  VXSetingsList rows;
  BuildSendTextMessageRows(rows, login, loginPrompt);
  const VXString message = VxLangText(u"text_message", nullptr);
  VXString title = message;
  if (!loginPrompt) title.Format(u"%s(%s)", message.c_str(), login.c_str());
  SetOutsideText(u"send_message_title", title);
  CSendTextMessageDlg dlg(parent, u"SendMessage", login);
  dlg.SetSettings(&rows);
  dlg.DoModal();
  if (dlg.GetAnswer() != 1) return HandOn(dlg.GetResultText(), out);
  const VXString recipients = dlg.GetLogins(nullptr);
  const VXString typed = dlg.RowText(u"login");
  // Typed login and ticked friends are merged: "a" with b and c ticked gives "a;b;c", and with
  // nothing typed or given it is "b;c". An emptied prompt keeps the caller's login. ids is not
  // filled on this path.
  if (loginPrompt && !typed.empty()) login = typed;
  if (!login.empty() && !recipients.empty()) login += u";";
  login += recipients;
  text = dlg.RowText(u"message");
  return 1;
}

int ProcessSendTextMessageDlg_Ex(void* parent, VXString& login, VXString& text, vx_vector<uint32_t>& ids,
                                 VXString* out) {
  // Kept outside the loop, so the ticks are still there when the text prompt is cancelled and the
  // list is shown again.
  VXSetingsList rows;
  AddRecipients(rows);
  VXString command;
  for (;;) {
    CMessageUserListDlg dlg(parent, u"SendMessage");
    dlg.SetSettings(&rows);
    if (dlg.DoModal() != 1) break;
    command = dlg.GetResultText();
    // Going back or closing ends the loop before a text is asked for, leaving login, text and ids
    // unchanged.
    if (Is(command, u"menu_back") || Is(command, u"closedlg")) break;
    CEditDlg edit(VXString(u"EditKbd_Dlg"), parent, VXString(u"@message"), u"", false);
    if (edit.DoModal() != 1) continue;
    // The outputs are written only after the text was confirmed. HandOn then answers 1 if the list
    // dialog left no command.
    login = dlg.GetLogins(&ids);
    text = edit.GetText();
    break;
  }
  return HandOn(command, out);
}
