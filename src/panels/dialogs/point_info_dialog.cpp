// The point information dialog: the map found under the point, the text
// rows, the POI rows from the map's POI index around the point, the info
// button, and the run for the controller.
#include "panels/dialogs/point_info_dialog.h"

#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "panels/dialogs/coords_dialog.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info.h"
#include "search_dialogs/poi/poi_info_dialog.h"

namespace {

constexpr VX_MAP_PROPERTY kPoiRes = 66;
constexpr uint32_t kMapKind = 1;
// OnCmdShowInfo treats a row with this id as one that has nothing to open.
constexpr unsigned kNoRow = 0xFFFFFFFFu;
constexpr double kRadPerDeg = 0.017453292519943295;
// Room the rows reserve in the list.
constexpr int kRowRoom = 128;

}  // namespace

CInfoDlg::CInfoDlg(const VXString& layout, void* parent) : VXPoiCatPage(layout, parent) {
  RegisterHandler(u"ShowInfo", [this] { OnCmdShowInfo(); });
}

int CInfoDlg::OnInitDialog() {
  if (!Init(kPoiRes, m_strTitle)) {
    // Without a map under the point, or when the base page cannot be set up, the dialog cancels
    // itself.
    OnCancel();
    return 0;
  }
  GetLangManager()->AddString(u"title", GetMenuSubTitle(nullptr, u"point_info").c_str());
  // This goes straight to VXPropertyPage and passes over VXPoiCatPage, the base named in the
  // constructor.
  return VXPropertyPage::OnInitDialog();
}

void CInfoDlg::OnCmdDone() {
  FillData();
  OnOK();
}

bool CInfoDlg::NameMapAtPoint() {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (catalog == nullptr || m_pInData == nullptr || catalog->GetMapsNumber() == 0) return false;
  const GEO_POINT at = VXPointInfo::jFL2Geo_Point(m_point);
  // A negative index means that no map covers the point; the method then fails and Text0 keeps its
  // old value.
  const int map = catalog->PickUpProperCoverageForOnePoint(&at);
  const vxchar* path = map >= 0 ? catalog->GetMapPath(static_cast<uint32_t>(map)) : nullptr;
  if (path == nullptr) return false;
  m_pInData->Text0 = path;
  return true;
}

// The rows are the dialog's own and stay in the order added.
bool CInfoDlg::Init(VX_MAP_PROPERTY res, VXString& title) {
  // The order matters: the base Init runs only after the path of the map under the point has been
  // stored in the page data.
  if (!NameMapAtPoint() || !VXPoiCatPage::Init(res, title)) return false;
  VXString address;
  // A missing address does not fail the page; the text is emptied and AddTextRows leaves its row
  // out.
  if (!GenerateAddrStr(m_point, address)) address.clear();
  ClearContent();
  m_keyboard.DropState();
  m_keyboard.SetSourceMode(false);
  // The text rows return the next free row number and the POI rows go on from it. With title,
  // coordinates and address present, the first POI gets row 3.
  AddPoiRows(AddTextRows(title, address));
  GetSelItemNdxsByName(u"", m_store->OwnData().GetIndex(u"", true), m_state.selItem, m_state.selRow, false);
  m_keep = true;
  m_keyboard.SetResultList(&m_store->OwnData(), u"", nullptr);
  return true;
}

// The map's title, the coordinates and the address: the rows made.
int CInfoDlg::AddTextRows(const VXString& title, const VXString& address) {
  CLangManager* lm = GetLangManager();
  int row = 0;
  if (!title.empty())
    AddItem2List(row++, lm->GetString(u"@map_title"), VXString(u" ") + title, VXString(), kRowRoom, kTextRow, 0);
  // This row is made in every case, so the list has at least one row. The kTextRow id shared by
  // the text rows keeps the info button from acting on them.
  AddItem2List(row++, lm->GetString(u"@coords"), VXString(u" ") + GetCoordsStr(m_point), VXString(), kRowRoom,
               kTextRow, 0);
  if (!address.empty())
    AddItem2List(row++, lm->GetString(u"@address"), VXString(u" ") + address, VXString(), kRowRoom, kTextRow, 0);
  return row;
}

// The POIs of every kind within the distance 180 pixels show on the map,
// in the order the POI search gives them, while the rows last.
void CInfoDlg::AddPoiRows(int row) {
  VxSearch* search = m_keyboard.GetPoiSearch();
  VxDictionary* dict = m_keyboard.GetDictionary();
  if (dict != nullptr) dict->SwitchAllOnSearch(true);
  if (search == nullptr) return;
  VxProjection* projection = GetCommandProcessor()->GetVxProjection();
  // The pixel distance comes back in metres and the search takes kilometres, so 900 metres become
  // 0.9. Without a projection the distance is 0.
  const double km = projection ? projection->ScreenToMeters(kSearchPixels) / 1000.0 : 0.0;
  // The dialog's point is in radians and the search takes degrees, hence the division.
  search->SetPoiSpaceSearch(m_point.lat / kRadPerDeg, m_point.lon / kRadPerDeg, km);
  int more = 0;
  if (dict == nullptr || !search->InitItemEnum(u"", &more, nullptr)) return;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  // The row limit is tested first, so a full list takes no further item from the search.
  while (row < kMaxRows && search->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
    uint16_t code = 0;
    // Items without POI data, or with a code the dictionary lacks, are passed over without using
    // up a row.
    if (!search->GetPoiInfoByIndex(item, &code, nullptr, nullptr)) continue;
    const int entry = dict->GetIndByObjCode(code);
    if (entry < 0) continue;
    const VXString label = GetNameByAcro(dict->GetAcronByInd(entry), dict->GetNameByInd(entry));
    // The item's index becomes the row id, which OnCmdShowInfo later passes to the POI dialog
    // together with the same search.
    AddItem2List(row++, label, VXString(u" ") + (name ? name : u""), VXString(), kRowRoom, item, 0);
  }
}

int CInfoDlg::GenerateAddrStr(const jFL& point, VXString& address) {
  CVxCommand* controller = GetCommandProcessor();
  VXPointInfo info(controller->GetVxMapCatalog(), controller->GetVxProjection());
  VXPointInfoAddrRes found;
  const unsigned radius = VXPointInfo::POINT_INFO_DEF_SEARCH_DIST;
  if (!info.GetNearestAddr(point, found, 10 * radius, radius)) return 0;
  // The map information dialog's two address lines, in its order.
  const VXString place =
      VXPointInfoAddrRes::AddNextAddrStr(found.Country, found.Town.empty() ? found.MapName : found.Town);
  // Place and street line are joined into a single text, since this dialog has one address row
  // where the map information dialog has two.
  address = VXPointInfoAddrRes::AddNextAddrStr(place, VXPointInfoAddrRes::AddNextAddrStr(found.Street, found.House));
  return 1;
}

void CInfoDlg::OnCmdShowInfo() {
  const SEngineDataItem* row = m_keyboard.GetSelectedItem();
  if (row == nullptr || row->id == kNoRow || row->id == kTextRow) return;
  // A result of 0 from the POI dialog closes this dialog too; any other result returns the user to
  // the list.
  if (ProcessPoiInfoDlg(row->id, m_keyboard.GetPoiSearch(), GetHwnd(), u"SearchPOI_infoDlg") == 0) OnOK();
}

int ProcessInfoDlg(void* parent, jFL point) {
  VXPropertyPageData data;
  data.nKind = kMapKind;
  data.nPoiRes = kPoiRes;
  data.point = point;
  CInfoDlg dialog(VXString(u"point_info"), parent);
  dialog.SetData(&data);
  dialog.SetPoint(point);
  VxSearch search;
  // The search has to be attached before the modal run, because the POI rows are filled during
  // initialisation and are left out without one.
  dialog.Keyboard().SetPoiSearch(&search);
  dialog.DoModal();
  // The search area set for this point is taken off again before the search is closed.
  search.ResetPoiSpaceSearch();
  search.Close();
  return 0;
}

void VxRegisterInfoDialog() { VxDialogRunTable().infoDlg = &ProcessInfoDlg; }
