// The taxi sheets over the order manager, the menu page with the current
// departure and destination, the pick-up time entry and the region warning.
#include "online/taxi/taxi_dialogs.h"

#include "foundation/diagnostics/trace.h"
#include "gui/context/ui_context.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/keyboard.h"
#include "online/taxi/taxi_dates.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"

namespace {

VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

// Rows carry no id, so they are recognised by their translated label; two labels with the same
// text could not be told apart.
bool Labelled(const VXSetting& row, const vxchar* id) { return row.key == Text(id); }

// A stamp of 0 stands for "now" and is shown as words, which ParseDateTime cannot read back.
VXString TimeText(double stamp) {
  return stamp == 0.0 ? Text(u"@taxi_current_timestamp") : DoubleTimeToString_Taxi(stamp);
}

void Enable(CLayoutDialog& dlg, const vxchar* command, bool enable) {
  if (VXUIContext* context = dlg.GetLayoutManager()) context->EnableByInvoke(command, enable);
}

int& WarningsShown() {
  static int shown = 0;
  return shown;
}

// The comment with the text of each chosen option after a ",".
VXString CommentWithOptions(const VXString& comment) {
  const cTaxiUserOrderMan& man = *GetTaxiUserMan();
  const struct {
    bool chosen;
    const vxchar* id;
  } options[] = {{man.GetSoberDriver(), u"@taxi_sober_driver"},
                 {man.IsChild(), u"@taxi_child"},
                 {man.IsWomanDriver(), u"@taxi_womandriver"},
                 {man.IsAnimal(), u"@taxi_animal"}};
  // The comma goes in only after existing text: "call" with two options gives "call,a,b", an empty
  // comment gives "a,b".
  VXString text = comment;
  for (const auto& o : options) {
    if (!o.chosen) continue;
    if (!text.empty()) text += u",";
    text += Text(o.id);
  }
  return text;
}

}  // namespace

void VxResetTaxiRegionWarnings() { WarningsShown() = 0; }

// ---- the order sheet ----

CTaxiUserDlg::CTaxiUserDlg(void* parent, const vxchar*) : COptionsDlg(parent, u"taxi_vieworder", false) {
  RegisterHandler(u"StdButtonNext", [this] { OnCmdNext(); });
  RegisterHandler(u"StdButtonClose", [this] { Close(); });
}

int CTaxiUserDlg::OnInitDialog() {
  if (!COptionsDlg::OnInitDialog()) return 0;
  bool noTariff = false;
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  // The route is computed before the rows are filled, since the cost row depends on the order's
  // route length and cost.
  man->CalRoute(&noTariff, false);
  InitTaxiOrder(man->GetCurrentOrder(), noTariff);
  GetLangManager()->AddString(u"taxi_user_title", Text(u"@taxi_vieworder").c_str());
  Enable(*this, u"StdButtonClose", true);
  // Must follow the filling of the rows, which TestValidity reads.
  EnableNext();
  return 1;
}

void CTaxiUserDlg::InitTaxiOrder(CTaxiOrder* order, bool noTariff) {
  VXSetingsList* rows = GetSettings();
  if (rows == nullptr || order == nullptr) return;
  // The sheet edits this working copy; the order keeps its own stamp until GetTaxiOrder, so
  // leaving with Back changes nothing.
  m_timeStamp = order->timeStamp;
  rows->clear();
  // The dash stays as the cost while the route is shorter than 1, that is, while there is no route
  // to price.
  VXString cost(u"-");
  if (order->routeLength >= 1) GetTaxiUserMan()->FormatCost(order->cost, noTariff, cost);
  const cTaxiUserOrderMan& man = *GetTaxiUserMan();
  // This order is a contract: five fixed rows at 0 to 4, then the points from kFirstPointRow.
  // Adding or removing a fixed row means changing that constant and the row count in TestValidity.
  rows->AddString(Text(u"@taxi_route").c_str(), cost.c_str(), true);
  rows->AddString(Text(u"@taxi_user_name_def").c_str(), man.GetDefName().c_str(), true);
  rows->AddString(Text(u"@taxi_user_telephone_def").c_str(), man.GetDefTelephone().c_str(), true);
  rows->AddString(Text(u"@taxi_comment").c_str(), CommentWithOptions(order->comment).c_str(), true);
  rows->AddString(Text(u"@taxi_timestamp").c_str(), TimeText(m_timeStamp).c_str(), true);
  for (size_t i = 0; i < order->points.size(); ++i)
    rows->AddString(Text(i == 0 ? u"@taxi_user_from" : u"@taxi_user_to").c_str(), order->points[i].name.c_str(), true);
  // The list shows the rows added after the page was bound.
  if (m_list) Init();
}

bool CTaxiUserDlg::TestValidity() {
  VXSetingsList* rows = GetSettings();
  // More than 6 rows means the five fixed ones and at least two points, a departure and a
  // destination.
  if (rows == nullptr || rows->Size() <= 6 || !GetTaxiUserMan()->GetCurrentOrder()->IsEnaghDestPoints()) return false;
  const VXSetting* name = rows->_find(Text(u"@taxi_user_name_def").c_str());
  const VXSetting* telephone = rows->_find(Text(u"@taxi_user_telephone_def").c_str());
  return name && !name->value_text.empty() && telephone && !telephone->value_text.empty();
}

void CTaxiUserDlg::EnableNext() { Enable(*this, u"StdButtonNext", TestValidity()); }

void CTaxiUserDlg::OnCmdEdit() {
  VXSetingsList* rows = GetSettings();
  const int index = GetFocusedItemNdx();
  // With no usable focused row the base class handles the command, and Next keeps its state.
  if (rows == nullptr || index < 0 || unsigned(index) >= rows->Size()) return COptionsDlg::OnCmdEdit();
  VXSetting& row = (*rows)[unsigned(index)];
  // The cost is computed and the comment row also holds the option texts, so neither is edited
  // here.
  if (Labelled(row, u"@taxi_route") || Labelled(row, u"@taxi_comment")) return;
  const vx_vector<cDestPoint>& points = GetTaxiUserMan()->GetCurrentOrder()->points;
  // For a fixed row this subtraction wraps to a huge value; the test of index in the next line
  // keeps it from being used.
  const size_t point = size_t(index - kFirstPointRow);
  // A point not marked valid cannot be renamed. Row 6 is point 1, for example.
  if (index >= kFirstPointRow && point < points.size() && !points[point].valid) return;
  if (Labelled(row, u"@taxi_timestamp")) {
    EditTimeRow(row);
  } else {
    // The keyboard mode is shared by all dialogs, so it is set back here in case a time entry left
    // it numeric.
    VXAbstractKeyboard::SetNumericKeyboard(false);
    COptionsDlg::OnCmdEdit();
  }
  EnableNext();
}

// A time that does not read is refused with the message and the previous
// working copy stays; an erased text is the current time.
void CTaxiUserDlg::EditTimeRow(VXSetting& row) {
  VXAbstractKeyboard::SetNumericKeyboard(true);
  // Clears the words shown for "now", so the user starts from an empty field; leaving it empty
  // parses to 0 again.
  if (m_timeStamp == 0.0) row.value_text.clear();
  COptionsDlg::OnCmdEdit();
  VXString typed = row.value_text;
  typed.Trim();
  // The text is parsed even if the user changed nothing, and the seconds then come from the
  // present moment. On failure m_timeStamp keeps its old value.
  if (!ParseDateTime(typed.c_str(), m_timeStamp))
    GetCommandProcessor()->Say(Text(u"@taxi_invalidtimestamp").c_str(), 0);
  // Written from the stamp and not from the typed text: "9:05" comes back as today's full date
  // with 09:05, and a refused entry is replaced by the previous time.
  row.value_text = TimeText(m_timeStamp);
  if (m_list) m_list->UpdateChildsContent();
}

void CTaxiUserDlg::OnCmdNext() {
  // ShowTaxiOrderDlg reads this value after the dialog ends and copies the rows into the order for
  // 1 and 2.
  m_resultValue = 1;
  COptionsDlg::OnCmdNext();
}

void CTaxiUserDlg::Close() {
  m_resultValue = 2;
  COptionsDlg::OnCmdClose();
}

void CTaxiUserDlg::GetTaxiOrder(CTaxiOrder* order) {
  VXSetingsList* rows = GetSettings();
  if (order == nullptr || rows == nullptr) return;
  // Rows are found by label, and a field whose row is missing keeps its value in the order.
  if (const VXSetting* s = rows->_find(Text(u"@taxi_user_name_def").c_str())) order->clientName = s->value_text;
  if (const VXSetting* s = rows->_find(Text(u"@taxi_user_telephone_def").c_str())) order->telephone = s->value_text;
  if (const VXSetting* s = rows->_find(Text(u"@taxi_comment").c_str())) order->comment = s->value_text;
  // The stamp comes from the working copy, because the row may show the words for "now" and its
  // text has no seconds.
  if (rows->_find(Text(u"@taxi_timestamp").c_str())) order->timeStamp = m_timeStamp;
  // Row 5 goes to point 0, row 6 to point 1, until either list ends. Just the name is written; the
  // point's other fields stay as they were.
  for (unsigned row = kFirstPointRow, p = 0; row < rows->Size() && p < order->points.size(); ++row, ++p)
    order->points[p].name = (*rows)[row].value_text;
}

// ---- the route sheet ----

CTaxiUserRouteDlg::CTaxiUserRouteDlg(void* parent, const vxchar*) : COptionsDlg(parent, u"taxi_user_route", false) {
  RegisterHandler(u"StdButtonNext", [this] { OnCmdNext(); });
}

int CTaxiUserRouteDlg::OnInitDialog() {
  if (!COptionsDlg::OnInitDialog()) return 0;
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  bool noTariff = false;
  VXSetingsList* rows = GetSettings();
  // Without a route the sheet still opens, but its rows are not filled. Returning 1 reports the
  // dialog as initialised, unlike the 0 used when the base class fails.
  if (!man->CalRoute(&noTariff, false) || rows == nullptr) return 1;
  const CTaxiOrder& order = *man->GetCurrentOrder();
  VXString cost, length, time;
  man->FormatCost(order.cost, noTariff, cost);
  man->FormatRouteLength(order.routeLength, length);
  man->FormatRouteTime(order.routeTime, time);
  rows->clear();
  rows->AddString(Text(u"@taxi_order_cost").c_str(), cost.c_str(), true);
  rows->AddString(Text(u"@taxi_route_len").c_str(), length.c_str(), true);
  rows->AddString(Text(u"@taxi_route_time").c_str(), time.c_str(), true);
  // Init runs after the rows are added so that the list shows them.
  Init();
  return 1;
}

void CTaxiUserRouteDlg::OnCmdNext() {
  COptionsDlg::OnCmdNext();
  m_resultValue = 1;
  GetCommandProcessor()->OnShowRoute();
}

// ---- the delete sheet ----

CTaxiUserDeleteAddrDlg::CTaxiUserDeleteAddrDlg(void* parent, const vxchar*)
    : COptionsDlg(parent, u"taxi_deladdresses", false) {
  RegisterHandler(u"StdButtonNext", [this] { OnCmdNext(); });
}

int CTaxiUserDeleteAddrDlg::OnInitDialog() {
  if (!COptionsDlg::OnInitDialog()) return 0;
  GetLangManager()->AddString(u"taxi_user_title", Text(u"@taxi_delete_destpoint").c_str());
  if (VXSetingsList* rows = GetSettings()) {
    rows->clear();
    const vx_vector<cDestPoint>& points = GetTaxiUserMan()->GetCurrentOrder()->points;
    // One row per point and nothing before them, so the row index is the point index that
    // OnCmdNext passes on. A heading row here would make it delete the wrong point.
    for (size_t i = 0; i < points.size(); ++i)
      rows->AddString(Text(i == 0 ? u"@taxi_from" : u"@taxi_to").c_str(), points[i].name.c_str(), true);
    Init();
  }
  Enable(*this, u"StdButtonBack", true);
  // Next stays off until a row is tapped, so that a deletion follows a choice.
  Enable(*this, u"StdButtonNext", false);
  return 1;
}

// Does not call the base handler, so a tap selects a point without opening an editor on its name.
void CTaxiUserDeleteAddrDlg::OnCmdEdit() { Enable(*this, u"StdButtonNext", true); }

void CTaxiUserDeleteAddrDlg::OnCmdNext() {
  // The focused row is read and the point deleted before the base class handles Next, while the
  // list is still as the user left it.
  GetTaxiUserMan()->DeleteDestPoint(GetFocusedItemNdx());
  m_resultValue = 1;
  COptionsDlg::OnCmdNext();
}

// ---- the entries ----

// The page and the command share the name "taxi_user": a menu loop without
// the page would run the command again, which would open it again.
void ShowTaxiMenu(void* parent) {
  const cTaxiUserOrderMan& man = *GetTaxiUserMan();
  // Both strings are stored before the page opens, since the page takes its addresses from them.
  GetLangManager()->AddString(u"taxi_from", man.GetDepartAddress().c_str());
  GetLangManager()->AddString(u"taxi_to", man.GetDestinAddress().c_str());
  if (!CVXMenu2::IsMenuExists(u"taxi_user")) {
    trace("the language pack has no menu page \"taxi_user\"");
    return;
  }
  GetCommandProcessor()->CommandMenu(parent, u"taxi_user");
}

// The rows are declared first: the sheet's store reads them until it goes.
int ShowTaxiOrderDlg(void* parent) {
  VXSetingsList rows;
  CTaxiUserDlg dlg(parent, nullptr);
  dlg.SetSettings(&rows);
  dlg.DoModal();
  const int result = dlg.GetResultValue();
  // A result of 0 skips the copy, and the edits vanish with the rows.
  if (result == 1 || result == 2) dlg.GetTaxiOrder(GetTaxiUserMan()->GetCurrentOrder());
  return result;
}

int ShowTaxiRouteDlg(void* parent) {
  VXSetingsList rows;
  CTaxiUserRouteDlg dlg(parent, nullptr);
  dlg.SetSettings(&rows);
  dlg.DoModal();
  return dlg.GetResultValue();
}

void ShowTaxiDeleteAddressesDlg(void* parent) {
  VXSetingsList rows;
  CTaxiUserDeleteAddrDlg dlg(parent, nullptr);
  dlg.SetSettings(&rows);
  dlg.DoModal();
}

void ShowTaxiTimeStampDlg(void*) {
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  const double stamp = man->GetTimeStamp();
  // "Now" is offered as an empty field, where any other stamp is offered as text the parser can
  // read.
  const VXString shown = stamp == 0.0 ? VXString() : DoubleTimeToString_Taxi(stamp);
  CEditDlg edit(VXString(u"EditKbd_Dlg"), nullptr, Text(u"@taxi_timestamp_full"), shown.c_str(), false);
  edit.SetLanguage(VXString(u"en"));
  double typed = 0;
  // Parsed into a local, so a cancelled or unreadable entry leaves the manager's stamp alone.
  // Erasing the text succeeds with 0, which sets the pick-up time back to "now".
  if (edit.DoModal() == 1 && ParseDateTime(edit.GetText().c_str(), typed)) man->SetTimeStamp(typed);
}

bool ShowTaxiRegionWarn(void*) {
  CVxCommand* controller = GetCommandProcessor();
  double lat = 0, lon = 0, speed = 0;
  // True means a reason to warn: no car position, no map name for it, or a name other than the
  // service's.
  bool reason = !controller->GetLastCarData(lat, lon, speed);
  if (!reason) {
    const vxchar* region = GetTaxiUserMan()->GetMapName(lat, lon);
    // The null test comes first so that the comparison gets a real name; letter case is ignored.
    reason = region == nullptr || VXString::CompareNoCase(region, Text(u"@taxi_user_service_map").c_str()) != 0;
  }
  if (!reason) return false;
  // The limit applies to the message alone: from the third call on nothing is said, but the result
  // is still true and callers can go on refusing.
  if (WarningsShown() < 2) {
    ++WarningsShown();
    controller->Say(Text(u"@taxi_user_service_98_spb").c_str(), 0);
  }
  return true;
}
