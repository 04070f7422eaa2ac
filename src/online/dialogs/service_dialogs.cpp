// The online dialogs' shared helpers and their registration.
#include "online/dialogs/service_dialogs.h"

#include "gui/language/lang_manager.h"
#include "online/dialogs/friends_dialogs.h"
#include "online/dialogs/message_dialogs.h"
#include "online/dialogs/user_dialogs.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

// Gives the online dialogs their common ground: access to the running client, language texts with
// fallbacks, a message box and map redraws. Each helper that needs the controller fetches it anew
// and copes with its absence, so callers need no check of their own for it. The registration fills
// the controller's run table, and two of its entries are wrapped so that the map is redrawn after
// the dialog.
VXPagingClientImpl* VxOnlinePager() {
  CVxCommand* controller = GetCommandProcessor();
  return controller ? dynamic_cast<VXPagingClientImpl*>(controller->GetPager()) : nullptr;
}

// The no-id value is no friend's, though a friend whose id never came has it.
CMonitoringObject* VxOnlineFriend(uint32_t id) {
  VXPagingClientImpl* pager = VxOnlinePager();
  if (!pager || id == VXPagingClientImpl::kNoId) return nullptr;
  return pager->GetMonitoringContainer().GetObject(id, nullptr);
}

VXString VxLangText(const vxchar* id, const vxchar* fallback) {
  CLangManager* lm = GetLangManager();
  // Callers pass the id without its mark: "ask_sms_add" is looked up as "@ask_sms_add". Without a
  // language manager the fallback is returned, and with a null fallback the bare id.
  const VXString key = VXString(u"@") + id;
  return lm ? lm->GetString(key.c_str(), 0, fallback) : VXString(fallback ? fallback : id);
}

VXString VxLangFormat(const vxchar* id, const vxchar* fallback, const VXString& argument) {
  VXString text;
  // The pattern may hold one "%s" and no other conversion, since a single string is passed. The
  // pattern `user "%s" permission` with Anna gives `user "Anna" permission`.
  text.Format(VxLangText(id, fallback).c_str(), argument.c_str());
  return text;
}

void VxSayModal(const VXString& text) {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return;
  controller->SetHasModalDialog(true);
  controller->Say(LiteralLangText(text).c_str(), 0);
  controller->SetHasModalDialog(false);
}

void VxRedrawMapInMenu() {
  CVxCommand* controller = GetCommandProcessor();
  if (controller && controller->IsInCommandMenu()) controller->SetNeedDrawMap(true);
}

void VxRedrawMapAfterDialog() {
  CVxCommand* controller = GetCommandProcessor();
  if (controller && !controller->IsInCommandMenu()) controller->RedrawAll(true);
  VxRedrawMapInMenu();
}

void VxRegisterServiceDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.monitoringDlg = &ProcessMonitoringDlg;
  runs.editFriendDlg = &ProcessEditFriendDlg;
  runs.delMeFromContacts = &ProcessDelMeFromContacts;
  runs.editUsersDlg = &ProcessEditUsersDlg;
  runs.addUserToMonLstDlg = &ProcessAddUserToMonLstDlg;
  // The controller opens these over the map too.
  runs.messageHystory = [](void* parent, const vxchar* partner, bool outgoing, VXString* out) {
    // The result is kept across the redraw, which must wait until the dialog has closed.
    const int result = ProcessMessageHystory(parent, partner, outgoing, out);
    VxRedrawMapAfterDialog();
    return result;
  };
  // Entered directly, so no redraw follows this dialog here.
  runs.personalMessagesDlg = &ProcessPersonalMessagesDlg;
  runs.sendTextMessageDlg = [](void* parent, VXString& login, VXString& text, vx_vector<uint32_t>& ids, bool prompt,
                               VXString* out) {
    const int result = ProcessSendTextMessageDlg(parent, login, text, ids, prompt, out);
    VxRedrawMapAfterDialog();
    return result;
  };
}
