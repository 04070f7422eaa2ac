// The controller's message commands: the online services' send dialog run
// through the run table, and the message it gives sent by login or by the
// friends' ids.
#include "controller/main_command.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/dialog_runs.h"

namespace {

constexpr int kMessageValue = 20;

// The dialog's result; without the online services a closed dialog.
int RunSendDialog(void* parent, const vxchar* login, bool loginPrompt, VXString& recipients, VXString& text,
                  vx_vector<uint32_t>& ids, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  recipients = login ? login : u"";
  if (!runs.sendTextMessageDlg) return kVxDialogClosed;
  return runs.sendTextMessageDlg(parent, recipients, text, ids, loginPrompt, followUp);
}

}  // namespace

int CMainCommand::OnSendMessage(void* parent, const vxchar* login, bool loginPrompt, VXString* followUp) {
  VXString recipients, text;
  vx_vector<uint32_t> ids;
  const int result = RunSendDialog(parent, login, loginPrompt, recipients, text, ids, followUp);
  VXPagingClient* pager = GetPager();
  // The recipients' list closed without a friend can still hand on an
  // editor's text: a message to no one is not sent.
  if (result != 1 || !pager || text.empty() || (recipients.empty() && ids.empty())) return result;
  GEO_POINT car{0, 0};
  double speed = 0;
  const bool located = !IsSimulatorGPS() && GetLastCarData(car.lat, car.lon, speed);
  const GEO_POINT* point = located ? &car : nullptr;
  if (ids.empty())
    pager->SendMessageByName(recipients.c_str(), text.c_str(), point, kMessageValue);
  else
    pager->SendMessageByInstId(ids.data(), static_cast<unsigned>(ids.size()), text.c_str(), point, kMessageValue);
  return result;
}

int CMainCommand::OnSendMessageGroup(void* parent, const vxchar* login, VXString* followUp) {
  VXString recipients, text;
  vx_vector<uint32_t> ids;
  return RunSendDialog(parent, login, false, recipients, text, ids, followUp);
}

int CMainCommand::OnSendOperatorMessage(void* parent, VXString* followUp) {
  VXString recipients, text;
  vx_vector<uint32_t> ids;
  return RunSendDialog(parent, nullptr, false, recipients, text, ids, followUp);
}
