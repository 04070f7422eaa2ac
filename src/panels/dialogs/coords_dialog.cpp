// The coordinates dialog: its rows, the typed text checked against its row,
// confirming the point, and the point's text.
#include "panels/dialogs/coords_dialog.h"

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

constexpr int kFinishKind = 4, kOneButton = 0;

}  // namespace

CCoordsDlg::CCoordsDlg(void* parent, const VXString& layout, bool setFinish)
    : COptionsDlg(parent, layout.c_str(), false), m_bSetFinish(setFinish) {
  RegisterHandler(u"StdButtonNext", [this] { OnCmdNext(); });
}

int CCoordsDlg::OnInitDialog() {
  const int result = COptionsDlg::OnInitDialog();
  if (!result) return result;
  const vxRect r = GetDlgRect();
  SetUpdRect(r);
  UpdateMenu(int(r.right - r.left), int(r.bottom - r.top));
  return 1;
}

void CCoordsDlg::OnCmdNext() {
  VXString name;
  name.Format(u"%s' : %s'", VXSearchUtils::GetLatStr(m_point.lat).c_str(),
              VXSearchUtils::GetLonStr(m_point.lon).c_str());
  // The confirmed point fills both point arguments, and the text built above becomes its name.
  if (m_bSetFinish) GetCommandProcessor()->ProcessSearch(kFinishKind, m_point, m_point, name.c_str(), true, true);
  // ProcessCoordsDlg reads this value through IsConfirmed once DoModal has returned; it starts the
  // answer 1 instead of 0.
  m_resultValue = 1;
  OnCmdClose();
}

// The options dialog writes the typed text into the row; the row takes its
// old text back until SetNewStr has checked the new one.
void CCoordsDlg::EditStart(VXSetting* setting) {
  if (setting == nullptr || setting->kind != kSetString) return COptionsDlg::EditStart(setting);
  const VXString before = setting->value_text;
  COptionsDlg::EditStart(setting);
  // An edit that ends with the same text stops here, so m_point is not parsed again from its own
  // display text.
  if (setting->value_text == before) return;
  const VXString typed = setting->value_text;
  setting->value_text = before;
  // SetNewStr works on the focused row, not on the setting passed in here, so the edited row has
  // to be the focused one.
  SetNewStr(typed);
  if (m_list) m_list->UpdateChildsContent();
}

void CCoordsDlg::SetNewStr(const VXString& text) {
  int index = -1;
  VXSetting* item = GetFocusedSetting(index);
  if (item == nullptr || item->kind != kSetString) return;
  item->changed = true;
  int ok = 1;
  // The key decides which half of the point is parsed. A string row with another key leaves ok at
  // 1: its typed text is dropped without a message.
  if (item->key == u"latitude") {
    double lat = 0;
    ok = VXSearchUtils::GetLatByStr(text, lat);
    // The assignment inside the argument stores the parsed latitude and formats that same value,
    // so the point and the row's text change together or, on a parse failure, not at all.
    if (ok) item->value_text = VXSearchUtils::GetLatStr(m_point.lat = lat);
  } else if (item->key == u"longitude") {
    double lon = 0;
    ok = VXSearchUtils::GetLonByStr(text, lon);
    if (ok) item->value_text = VXSearchUtils::GetLonStr(m_point.lon = lon);
  }
  if (!ok) GetCommandProcessor()->Say(GetTranslateString(u"@ERR_incorrect_coord_format").c_str(), kOneButton);
}

VXSetingsList MakeCoordsRows(jFL point) {
  VXSetingsList rows;
  rows.AddString(u"latitude", VXSearchUtils::GetLatStr(point.lat).c_str(), true);
  rows.AddString(u"longitude", VXSearchUtils::GetLonStr(point.lon).c_str(), true);
  return rows;
}

int ProcessCoordsDlg(void* parent, bool setFinish) {
  CVxCommand* c = GetCommandProcessor();
  int left = 0, top = 0, right = 0, bottom = 0;
  c->GetWinBorder(&left, &top, &right, &bottom);
  jFL point{0, 0};
  // The start point is the middle of the window, rounded up: borders 0 and 479 give 240. When the
  // conversion fails, both fields are reset, whatever it left in them.
  if (!c->win2geo((left + right + 1) / 2, (top + bottom + 1) / 2, &point.lat, &point.lon)) point = {0, 0};
  // The dialog gets only a pointer to these rows. Declared before the dialog, they are destroyed
  // after it.
  VXSetingsList rows = MakeCoordsRows(point);
  CCoordsDlg dialog(parent, VXString(u"coords"), setFinish);
  // The point has to match the rows, because confirming uses m_point and never reads the row
  // texts.
  dialog.SetPoint(point);
  dialog.SetSettings(&rows);
  dialog.DoModal();
  return dialog.IsConfirmed() ? 1 : 0;
}

VXString GetCoordsStr(jFL point) {
  VXString out;
  out.Format(u"%s\u00B0 : %s\u00B0", VXSearchUtils::GetLatStr(point.lat).c_str(),
             VXSearchUtils::GetLonStr(point.lon).c_str());
  return out;
}

void VxRegisterCoordsDialog() {
  VxDialogRunTable().coordsDlg = [](void* parent) { return ProcessCoordsDlg(parent, false); };
}
