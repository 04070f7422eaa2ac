// CMainCommand's settings tree and its application, as far as they are
// built: the stored program version, the jam and update switches, the
// login and the password.
#include "controller/main_command.h"

void CMainCommand::InitVXSettings(VXSetingsList& list, bool defaults) {
  list.AddString(u"programver", defaults ? u"1.0" : GetStoredProgramVersion().c_str(), true);
  list.AddBool(u"rs_jams", defaults || GetJamsApplyed(), true);
  list.AddBool(u"subset_receive_upd", defaults || GetReceiveUpd(), true);
  list.AddString(u"subset_login", GetLogin().c_str(), true);
  list.AddString(u"subset_password", GetPassword().c_str(), true);
  InitExtSettings(list, defaults);
}

// A nested call (a setter applying another list) does nothing.
void CMainCommand::ProcessVXSettings(VXSetingsList& list, bool all) {
  if (m_settingsProcessing) return;
  m_settingsProcessing = true;
  if (!list.empty()) StartProcessVXSettings();
  for (unsigned i = 0; i < list.size(); ++i) {
    VXSetting& item = list.get_item(i);
    if (item.changed || all) ProcessVXSetting(item);
  }
  if (!list.empty()) StopProcessVXSettings();
  if (IsInCommandMenu()) SetVXMenuDispParams();
  m_settingsProcessing = false;
}

void CMainCommand::ProcessVXSetting(VXSetting& item) {
  SetSettingsChanged(true);
  const VXString& key = item.key;
  if (key.CompareNoCase(u"programver") == 0)
    SetStoredProgramVersion(item.value_text.c_str());
  else if (key.CompareNoCase(u"rs_jams") == 0)
    SetJamsApplyed(item.checked);
  else if (key.CompareNoCase(u"subset_receive_upd") == 0)
    SetReceiveUpd(item.checked);
  else if (key.CompareNoCase(u"subset_login") == 0)
    SetLogin(item.value_text.c_str());
  else if (key.CompareNoCase(u"subset_password") == 0)
    SetPassword(item.value_text.c_str());
  else
    ProcessExtSetting(item);
}
