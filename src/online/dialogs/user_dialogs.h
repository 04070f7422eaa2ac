// The user list `CUserListDlg` (every friend with his status picture, add,
// delete, his card or his messages), the add dialog `CAddUserDlg` that asks
// the server for a contact or invites one by SMS, and the answer to another
// user's contact request `CRequestDlg`. Online services; engine thread.
#pragma once

#include <cstdint>

#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class CUserListDlg : public COptionsDlg {
 public:
  explicit CUserListDlg(void* parent);
  ~CUserListDlg() override;

  int OnInitDialog() override;
  // The first tap on a row only selects it; the second hands it on.
  void OnCmdEdit() override;
  // The list keeps a first tap on a row as its selection and hands only
  // the next one on as "edit": a tap that moved the selection is a tap too.
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;

  void InitBySettings();
  void OnCmdAdd();
  // Asks, removes the focused friend on the first answer; the list is
  // built again whatever the answer.
  void OnCmdDelete();

 private:
  void Select(int index, bool enable);
  void Rebuild();

  VXSetingsList m_rows;
  int m_lastTapped = -1;
};

class CAddUserDlg : public COptionsDlg {
 public:
  CAddUserDlg(void* parent, const vxchar* login);
  ~CAddUserDlg() override;

  int OnInitDialog() override;
  // Next is offered only once both the login and the name are typed.
  void OnCmdEdit() override;

  void InitBySettings();
  // The text of the row of that key; empty without the row.
  VXString RowText(const vxchar* key) const;
  bool IsChecked(const vxchar* key) const;

 private:
  void EnableNext();

  VXSetingsList m_rows;
  VXString m_login;
};

class CRequestDlg : public COptionsDlg {
 public:
  CRequestDlg(void* parent, const vxchar* login);
  ~CRequestDlg() override;

  int OnInitDialog() override;
  void OnCmdBack() override;
  void OnCmdNext() override;

  void InitBySettings();
  // 1 Next, 2 Back, 0 neither.
  int GetAnswer() const { return m_answer; }
  const VXSetingsList& Rows() const { return m_rows; }

 private:
  VXSetingsList m_rows;
  VXString m_login;
  int m_answer = 0;
};

// The user list: 0 without a paging client and for "closedlg", else the
// hand-back rule.
int ProcessEditUsersDlg(void* parent, VXString* out);
// A contact asked for by login (null: none proposed) or invited by SMS: 0
// without a paging client, after the invitation and after a request.
int ProcessAddUserToMonLstDlg(void* parent, const vxchar* login, VXString* out);
// The permission granted to the user who asked: 1 on Next, with flags 3
// (he sees the user's position) or 0 and the name to answer with; out is
// not used.
int ProcessRequestUserDlg(void* parent, const vxchar* login, int& flags, VXString& name, VXString* out);
// The invitation address: the nickname percent-encoded as UTF-8 into the
// query, so no character of it can change the query's fields.
VXString VxInvitationAddress(const VXString& webAddress, const VXString& nickname, int instId, int permission);
