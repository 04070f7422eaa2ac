// CMainCommand's entries for the user's messages: a text message to a login
// or to picked monitored users (with the car's position when it is real),
// the group and operator message dialogs and the custom event.
#include "controller/main_command.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/dialog_runs.h"

namespace {

int SendDialog(void* parent, VXString& login, VXString& text, vx_vector<unsigned>& identifiers, bool askLogin,
               VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.sendTextMessageDlg ? runs.sendTextMessageDlg(parent, login, text, identifiers, askLogin, followUp) : 0;
}

}  // namespace

int CMainCommand::OnSendMessage(void* parent, const vxchar* recipient, bool askLogin, VXString* followUp) {
  VXString login(recipient ? recipient : u""), text;
  vx_vector<unsigned> identifiers;
  if (!SendDialog(parent, login, text, identifiers, askLogin, followUp)) return 0;
  // A dialog ended without Next (the recipients' list closed, then the
  // editor's OK) hands on no text or no one to send it to.
  if (text.empty() || (login.empty() && identifiers.empty())) return 1;
  // A simulated drive is no place to report.
  GEO_POINT car{};
  double speed = 0;
  const bool located = !IsSimulatorGPS() && GetLastCarData(car.lat, car.lon, speed);
  const GEO_POINT* position = located ? &car : nullptr;
  VXPagingClient* pager = GetPager();
  if (!pager) return 1;
  // The login as the dialog leaves it: the caller's recipient, or the one
  // the user typed when asked for it.
  if (!identifiers.empty())
    pager->SendMessageByInstId(identifiers.data(), unsigned(identifiers.size()), text.c_str(), position, 20);
  else
    pager->SendMessageByName(login.c_str(), text.c_str(), position, 20);
  return 1;
}

int CMainCommand::OnSendMessageGroup(void* parent, const vxchar* recipient, VXString* followUp) {
  VXString login(recipient ? recipient : u""), text;
  vx_vector<unsigned> identifiers;
  return SendDialog(parent, login, text, identifiers, false, followUp);
}

int CMainCommand::OnSendOperatorMessage(void* parent, VXString* followUp) {
  return OnSendMessageGroup(parent, nullptr, followUp);
}

int CMainCommand::OnSendCustomEvent(void* parent, VXString* followUp) {
  int kind = 5;
  VXString text;
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.customPoiDlg ? runs.customPoiDlg(parent, kind, text, followUp) : kVxDialogClosed;
}
