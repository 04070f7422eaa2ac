// The message dialogs over the paging client's message log: the incoming
// or outgoing history and the view of one message, the list of messages
// with one friend `CMessageManDlg` with its send row, and the send dialogs
// that take the recipients (`CMessageUserListDlg`, `CSendTextMessageDlg`)
// and the text. Online services; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class CMessageManDlg : public COptionsDlg {
 public:
  CMessageManDlg(void* parent, uint32_t friendId);
  ~CMessageManDlg() override;

  int OnInitDialog() override;
  // A tap on the send row edits and sends its text; any other row is the
  // toolkit's.
  void OnCmdEdit() override;

  // Rows of a friend the container does not hold (the service messages
  // too): none, so nothing typed can go to an id that is no one.
  void InitBySettings();
  bool IsEditing() const { return m_editing; }
  // The send row's text; empty without the row.
  VXString GetSendText();

 private:
  VXSetingsList m_rows;
  uint32_t m_id;
  bool m_editing = false;
  VXString m_name;
};

// The recipients: the friends' check list, and a "login" row where there
// is one. Next is accepted with at least one recipient; Back ends with
// "menu_back".
class CMessageUserListDlg : public COptionsDlg {
 public:
  CMessageUserListDlg(void* parent, const vxchar* pageName);
  ~CMessageUserListDlg() override;

  void OnCmdBack() override;
  void OnCmdNext() override;

  // The checked friends' logins joined by ";" in row order; the ids, when
  // asked for, the same friends'.
  VXString GetLogins(vx_vector<uint32_t>* ids);
  // The text of the row of that key; empty without the row.
  VXString RowText(const vxchar* key);
  int GetAnswer() const { return m_answer; }

 protected:
  virtual bool Accepts();
  bool HasRecipient();

 private:
  int m_answer = 0;
};

// With a "message" row that must hold a text. A login the caller gave
// without a row to type it in counts as a recipient.
class CSendTextMessageDlg : public CMessageUserListDlg {
 public:
  CSendTextMessageDlg(void* parent, const vxchar* pageName, const VXString& givenLogin);
  ~CSendTextMessageDlg() override;

 protected:
  bool Accepts() override;

 private:
  VXString m_givenLogin;
};

// The history of one direction, all partners or one: 0 without a paging
// client, else the hand-back rule (the view of a message can end it with 1).
int ProcessMessageHystory(void* parent, const vxchar* partner, bool outgoing, VXString* out);
// The message of that index of the whole log: 1 when the page ended with
// "menu_back", 0 otherwise and for an index outside the log.
int ProcessShowMessage(void* parent, int index);
// The messages with one friend (-1: the service messages).
int ProcessPersonalMessagesDlg(void* parent, uint32_t friendId, VXString* out);
// The send dialog's rows: a "login" row with the login when it is asked
// for, the "message" row, the friends' check list when no login is given.
void BuildSendTextMessageRows(VXSetingsList& rows, const VXString& login, bool loginPrompt);
// The recipients and the text: 1 when Next was accepted.
int ProcessSendTextMessageDlg(void* parent, VXString& login, VXString& text, vx_vector<uint32_t>& ids,
                              bool loginPrompt, VXString* out);
int ProcessSendTextMessageDlg_Ex(void* parent, VXString& login, VXString& text, vx_vector<uint32_t>& ids,
                                 VXString* out);
