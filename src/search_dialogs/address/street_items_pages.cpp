// The street's item pages: the street looked up, the rows read from its
// record (house numbers or crossing streets), the output and the numeric
// keyboard of the building page.
#include "search_dialogs/address/street_items_pages.h"

#include <algorithm>

#include "gui/context/ui_context.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/widgets/keyboard.h"
#include "platform/command_interface.h"
#include "search/search_index.h"

namespace {

// Kinds are tested as bits: kFoundKind contains the town bit (3 & 2 is 2), so a record marked as
// found still passes as a town context.
constexpr uint32_t kTownKind = 2, kFoundKind = 3;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kMessageChars = 256;
// The keyboards that type digits.
constexpr unsigned long kDigitsMask = 2;

}  // namespace

VXStreetSubItemsPage::VXStreetSubItemsPage(const VXString& layout, void* parent, const vxchar* subTitleKey)
    : VXAddressPage(layout, parent, 0, false, false), m_strSubTitleKey(subTitleKey ? subTitleKey : u"") {}

// The town bit is required because Init takes the town's name from Text0 and the street's id from
// nItemNdx. The record is kept by pointer and read again in FillData, so it must outlive the
// page's run.
int VXStreetSubItemsPage::SetData(VXPropertyPageData* in) {
  if (in == nullptr || (in->nKind & kTownKind) == 0) return 0;
  m_pInData = in;
  return 1;
}

void VXStreetSubItemsPage::OnCmdBack() {
  m_bNothingToList = false;
  VXPropertyPage::OnCmdBack();
}

// The record is filled before the base ends the page; OnCmdDone and OnPressAction do the same, so
// each of these ways out hands on the current row.
void VXStreetSubItemsPage::OnCmdNext() {
  FillData();
  VXPropertyPage::OnCmdNext();
}

void VXStreetSubItemsPage::OnCmdDone() {
  FillData();
  VXPropertyPage::OnCmdDone();
}

void VXStreetSubItemsPage::OnPressAction() {
  FillData();
  VXPropertyPage::OnPressAction();
}

bool VXStreetSubItemsPage::Init(VXString& title) {
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  VxSearch* search = StreetIndex();
  // The order of the tests matters: StreetId reads through m_pInData, so the null checks must come
  // before the lookup.
  if (m_pInData == nullptr || (m_pInData->nKind & kTownKind) == 0 || search == nullptr ||
      !search->GetItemByCookie(StreetId(), &name, &lat, &lon)) {
    OnCmdClose();
    return false;
  }
  m_strStreet = name ? name : u"";
  title.Format(u"%s \u203A %s", m_pInData->Text0.c_str(), m_strStreet.c_str());
  return true;
}

// A second start of the same page object after it found nothing goes back
// at once; that Back clears the mark.
int VXStreetSubItemsPage::OnInitDialog() {
  if (m_bNothingToList) {
    OnCmdBack();
    return 0;
  }
  VXString title;
  if (!Init(title)) {
    // Init may have ended the page already, by closing it or through EndWithNothingToList. If not,
    // the base's Back is called rather than this class's own, which would clear m_bNothingToList.
    if (!Ended()) VXPropertyPage::OnCmdBack();
    return 0;
  }
  return StartPage(title, m_strSubTitleKey.c_str(), false);
}

bool VXStreetSubItemsPage::InitStreet(VXString& title, uint32_t* buildings, uint32_t* crosses) {
  // The qualified call is essential: Init is virtual and the derived versions call InitStreet, so
  // a plain Init here would recurse without end. A caller passes null for the count it does not
  // need.
  if (!VXStreetSubItemsPage::Init(title)) return false;
  double a = 0, b = 0, c = 0, d = 0;
  if (StreetIndex()->GetStreetInfo(StreetId(), &a, &b, &c, &d, buildings, crosses)) return true;
  OnCmdClose();
  return false;
}

void VXStreetSubItemsPage::FillData() {
  // Starting from the input keeps the town's data in the output; the lines below replace only what
  // the street or row changes.
  if (m_pInData != nullptr && (m_pInData->nKind & kTownKind) != 0) m_OutData = *m_pInData;
  const SEngineDataItem* row = m_keyboard.GetSelectedItem();
  // Without a usable row the street itself is the result, so Next on an empty list still hands on
  // an address at street level.
  if (row == nullptr || row->name == nullptr || row->name[0] == 0) {
    m_OutData.nKind = kFoundKind;
    m_OutData.Text0 = m_strStreet;
    return;
  }
  // Street "Mill Lane" and row "12" give Text0 "Mill Lane, 12", while Text3 holds just "12".
  if (m_strStreet.empty()) m_OutData.Text0 = row->name;
  else m_OutData.Text0.Format(u"%s, %s", m_strStreet.c_str(), row->name);
  m_OutData.Text3 = row->name;
  // The row's two ids are no identifiers but the latitude and longitude packed by AddRow; they are
  // unpacked to degrees and turned into radians. The frame shrinks to that single point.
  m_OutData.point = jFL{PoiS_Uint2Deg(row->id) * kRadPerDeg, PoiS_Uint2Deg(row->secondId) * kRadPerDeg};
  m_OutData.nw = m_OutData.se = m_OutData.point;
}

void VXStreetSubItemsPage::EndWithNothingToList() {
  // The page ends through Next, not Close, so the street is handed on as the result; the mark lets
  // the caller tell this from a row chosen by the user.
  m_bNothingToList = true;
  OnCmdNext();
}

void VXStreetSubItemsPage::AddRow(const vxchar* text, double lat, double lon) {
  m_store->Add(u"", text ? text : u"", PoiS_Deg2Uint(lat), PoiS_Deg2Uint(lon), 0, 0);
}

void VXStreetSubItemsPage::RowsAdded() {
  SEngineData& rows = m_store->OwnData();
  CSearchEngine::InitEngineData(&rows, rows.GetIndex(u"", true));
}

bool VXBuildingPage::Init(VXString& title) {
  uint32_t buildings = 0;
  if (!InitStreet(title, &buildings, nullptr)) return false;
  VxSearch* search = StreetIndex();
  // No house numbers is an ordinary outcome and ends at street level, whereas a failing
  // enumeration below closes the page.
  if (buildings == 0) {
    EndWithNothingToList();
    return false;
  }
  if (!search->InitBuildingsEnum(StreetId())) {
    OnCmdClose();
    return false;
  }
  ClearContent();
  double lat = 0, lon = 0;
  const vxchar* number = nullptr;
  // The row limit is tested before the next building is fetched, so at most 8192 are read; longer
  // streets are cut there without a message.
  for (int row = 0; row < kMaxRows && search->GetNextBuilding(&lat, &lon, &number); ++row) AddRow(number, lat, lon);
  RowsAdded();
  return true;
}

// The page types house numbers: the pack's digits keyboard for the
// current type becomes the default until the page ends.
int VXBuildingPage::OnInitDialog() {
  VXAbstractKeyboard::SetNumericKeyboard(true);
  const VXString current = VXUIContext::GetKeyboardType();
  const KeyboardDesc* digits =
      GetLayoutManager() ? VXUIContext::GetKeyboardDeskByMask(kDigitsMask, current.c_str()) : nullptr;
  if (digits != nullptr) {
    // The old type is remembered only if it differs from the digits type, so an empty
    // m_strPrevKbdType tells DoModal that there is nothing to restore.
    if (digits->type != current) m_strPrevKbdType = current;
    VXUIContext::SetDefaultKeyboardType(digits->type.c_str());
  }
  return VXStreetSubItemsPage::OnInitDialog();
}

// The keyboard is restored here, after the run, and so also when the page ended itself during its
// start. Clearing the saved type keeps a later run from restoring an outdated one.
int VXBuildingPage::DoModal() {
  const int result = VXStreetSubItemsPage::DoModal();
  if (!m_strPrevKbdType.empty()) VXUIContext::SetDefaultKeyboardType(m_strPrevKbdType.c_str());
  m_strPrevKbdType.clear();
  VXAbstractKeyboard::SetNumericKeyboard(false);
  return result;
}

// Crossings are listed whatever their count: the count is the index's
// word, which sizes nothing here.
bool VXCrossPage::Init(VXString& title) {
  uint32_t crosses = 0;
  if (!InitStreet(title, nullptr, &crosses)) return false;
  VxSearch* search = StreetIndex();
  // Unlike the building page, this one speaks a message before falling back to street level.
  if (crosses == 0) {
    vxchar text[kMessageChars + 1] = {0};
    GetLangManager()->GetString(text, kMessageChars, u"@ask_empty_crossroads", 0, nullptr);
    GetCommandProcessor()->Say(text, 0);
    EndWithNothingToList();
    return false;
  }
  if (!search->InitStreetCrossesEnum(StreetId())) {
    OnCmdClose();
    return false;
  }
  ClearContent();
  double lat = 0, lon = 0;
  uint32_t crossing = 0;
  // The enumeration gives the crossing's point and the other street's id; the name needs a second
  // lookup. That lookup's own coordinates are dropped, since the row must lead to the crossing.
  // Streets without a name are left out, because FillData would treat an empty row as no choice.
  while (search->GetNextStreetCross(&lat, &lon, &crossing)) {
    const vxchar* name = nullptr;
    double nameLat = 0, nameLon = 0;
    if (search->GetItemByCookie(crossing, &name, &nameLat, &nameLon) && name != nullptr && name[0] != 0)
      AddRow(name, lat, lon);
  }
  RowsAdded();
  return true;
}
