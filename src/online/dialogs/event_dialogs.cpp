// The custom POI rows and the text event at the car: the paging client's
// dynamic text request and the same point on the navigation view's text
// POI layer.
#include "online/dialogs/event_dialogs.h"

#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

// The name of the map that covers the point; null for none.
const vxchar* CoveringMap(double lat, double lon) {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (catalog == nullptr) return nullptr;
  const GEO_POINT at{lat, lon};
  // A negative index means that no map covers the point. It is tested before the cast, because -1
  // turned into uint32_t would ask for map 4294967295.
  const int map = catalog->PickUpProperCoverageForOnePoint(&at);
  return map < 0 ? nullptr : catalog->GetMapName(uint32_t(map));
}

// The confirmed text sent and shown; true when it was confirmed.
bool AskAndSend(const vxchar* map, double lat, double lon) {
  CEditDlg edit(VXString(u"EditKbd_Dlg"), nullptr, Text(u"@desc_dintextpoi"), u"", false);
  if (edit.DoModal() != 1) return false;
  const VXString text = edit.GetText();
  // The cast yields null both without a pager and for a pager of another class. Then only the
  // request is left out; the text still goes on the map.
  if (auto* pager = dynamic_cast<VXPagingClientImpl*>(GetPager())) pager->SendDinTextEvent(map, lat, lon, text.c_str(), 0);
  GetCommandProcessor()->AddDinTextPoi(0, lat, lon, text.c_str());
  return true;
}

}  // namespace

CCustomPoiDlg::CCustomPoiDlg(void* parent, const vxchar* layout) : COptionsDlg(parent, layout, false) {}

void CCustomPoiDlg::OnCmdNext() {
  // Set before closing, because ProcessCustomPoiDlg reads it once DoModal has returned and takes
  // the rows over only for 1.
  m_resultValue = 1;
  OnCmdClose();
}

int ProcessCustomPoiDlg(void* parent, int& minutes, VXString& message, VXString* followUp) {
  // Declared before the dialog, so it outlives the dialog that is given its address; the values
  // are read back from it by key.
  VXSetingsList rows;
  rows.AddInt(u"timetolife", minutes, true);
  rows.AddLString(u"message", u"", true);
  CCustomPoiDlg dlg(parent, u"sendmessage");
  dlg.SetSettings(&rows);
  dlg.DoModal();
  if (dlg.GetResultValue() == 1) {
    if (const VXSetting* row = rows._find(u"timetolife")) minutes = row->int_value;
    if (const VXSetting* row = rows._find(u"message")) message = row->value_text;
    return 1;
  }
  // Without Next, minutes and message keep the caller's values.
  const VXString command(dlg.GetCommand());
  if (command == VXString(u"closedlg")) return 0;
  if (followUp) *followUp = command;
  return command.empty() ? 1 : 0;
}

int ProcessTextDPOIDlg(void*) {
  CVxCommand* controller = GetCommandProcessor();
  double lat = 0, lon = 0, speed = 0;
  // Position, updates and covering map are all checked before the text is asked for, so nobody
  // types a text that cannot be placed.
  if (!controller->GetLastCarData(lat, lon, speed)) {
    controller->Say(Text(u"@say_no_gps_pos").c_str(), 0);
    return 0;
  }
  if (!controller->GetReceiveUpd()) {
    controller->Say(Text(u"@say_server_connection_off").c_str(), 0);
    return 0;
  }
  const vxchar* map = CoveringMap(lat, lon);
  if (map == nullptr) return 0;
  const int sent = AskAndSend(map, lat, lon) ? 1 : 0;
  // Runs after a cancelled edit too, not just when a point was added.
  controller->RedrawAll(false);
  return sent;
}

void VxRegisterEventDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.customPoiDlg = &ProcessCustomPoiDlg;
  runs.textDpoiDlg = &ProcessTextDPOIDlg;
}
