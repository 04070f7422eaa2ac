// The friends dialogs: the friends list `CFriends` with its pictures and
// report times, a friend's card `CFriendInfo` (name, position, what he
// shares, avatar, deletion) with its write-back to the server, the avatar
// choice and the notice that a friend removed the user. Online services;
// engine thread.
#pragma once

#include <cstdint>

#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class CMonitoringObject;

class CFriends : public COptionsDlg {
 public:
  explicit CFriends(void* parent);
  ~CFriends() override;

  int OnInitDialog() override;
  // The first tap on a friend only selects him; the second opens him.
  void OnCmdEdit() override;
  // The list keeps a first tap on a row as its selection and hands only
  // the next one on as "edit": a tap that moved the selection is a tap too.
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;

  void InitBySettings();

 private:
  // "more" for a friend's row only; the row is the last one tapped.
  void Select(int index, const VXSetting* row);

  VXSetingsList m_rows;
  int m_lastTapped = -1;
};

class CFriendInfo : public COptionsDlg {
 public:
  CFriendInfo(void* parent, uint32_t friendId);
  ~CFriendInfo() override;

  // 0, the card closed, for a friend the container does not hold.
  int OnInitDialog() override;
  void OnCmdEdit() override;

  int InitBySettings();
  // Asks and removes the friend: true when done (also for an unknown one).
  bool OnDeleteObj();
  // The card's rows into the friend and the server's requests.
  void WriteBack();

 private:
  VXSetingsList m_rows;
  uint32_t m_id;
};

// The friends list: 1 when it ended with "closedlg", else the hand-back rule.
int ProcessMonitoringDlg(void* parent, VXString* out);
// A friend's card: every command copied out; 0 for "closedlg", else 1.
int ProcessEditFriendDlg(void* parent, uint32_t friendId, VXString* out);
// The avatar choice: 0 for "closedlg", else 1.
int ProcessChangeAvatarDlg(void* parent, uint32_t friendId, VXString* out);
// The friend removed the user from his list: told, then removed (1 when known).
int ProcessDelMeFromContacts(uint32_t friendId);

// What the friends' rows show under a name: the last report time, no data
// yet, or that he is not in the user's list.
VXString VxFriendSecondLine(const CMonitoringObject& f);
// The deletion's question with the name shown; on the first answer the
// friend removed and the server told: true when he was removed.
bool VxAskAndDeleteFriend(void* parent, uint32_t friendId, const VXString& shown);
