// The action pages: the commands registered under their layout names, the
// point actions handed to VXActions, all found objects as markers, and the
// POI commands over the page keyboard's search index.
#include "search_dialogs/actions/action_pages.h"

#include <cmath>

#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "search/search_index.h"
#include "search_dialogs/actions/actions.h"
#include "search_dialogs/poi/poi_edit_dialog.h"
#include "search_dialogs/poi/poi_info_dialog.h"

namespace {

constexpr int kAskYesNo = 4, kYes = 6, kOneButton = 0;
constexpr unsigned kQuestionChars = 256;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kShowAllKind = 2;

// A cookie's point is index data: only a real position on the globe counts.
bool IsGlobePoint(double lat, double lon) {
  // Takes degrees, so it must be called before any conversion to radians. The limits themselves
  // count: 90 and -180 pass, 180.5 as a longitude does not.
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

}  // namespace

VXActionPage::VXActionPage(const VXString& layout, void* parent) : VXPropertyPage(layout, parent, 0, false, false) {
  // Pairs of names such as SetStart and Start lead to one handler, so a layout may use either.
  const struct {
    const vxchar* name;
    void (VXActionPage::*handler)();
  } kCommands[] = {
      {u"SetStart", &VXActionPage::OnCmdSetStart},        {u"Start", &VXActionPage::OnCmdSetStart},
      {u"SetFinish", &VXActionPage::OnCmdSetFinish},      {u"Finish", &VXActionPage::OnCmdSetFinish},
      {u"SetPoint", &VXActionPage::OnCmdSetPoint},        {u"Point", &VXActionPage::OnCmdSetPoint},
      {u"AddToBookmark", &VXActionPage::OnCmdToBookmark}, {u"2bookmarks", &VXActionPage::OnCmdToBookmark},
      {u"Show", &VXActionPage::OnCmdShow},                {u"Hide", &VXActionPage::OnCmdHide},
  };
  for (const auto& c : kCommands) {
    // The member pointer is copied because the table is local to the constructor, while the
    // registered lambda is called after it has gone.
    auto handler = c.handler;
    RegisterHandler(c.name, [this, handler] { (this->*handler)(); });
  }
}

int VXActionPage::SetData(VXPropertyPageDataAction* data) {
  // A refused record leaves the one set earlier in place.
  if (data == nullptr || (data->nFlags & VXPropertyPageDataAction::kValid) == 0) return 0;
  // Only the pointer is kept, so the caller's record must outlive its use by the page.
  m_pData = data;
  return 1;
}

bool VXActionPage::HasValidData() const {
  // The flag is read afresh for each command, since it lives in the caller's record and can change
  // after SetData.
  return m_pData != nullptr && (m_pData->nFlags & VXPropertyPageDataAction::kValid) != 0;
}

// Reads m_pData unchecked; callers test HasValidData first.
void VXActionPage::FillPointAction(VXActionData& action) const {
  action.point = m_pData->point;
  action.title = m_pData->Text0;
  action.text = m_pData->Text1;
}

// Shared path of the commands that need just a point and its two texts. Without valid data neither
// the action nor OnCmdDone runs.
void VXActionPage::PointAction(void (*action)(VXActionData&)) {
  if (!HasValidData()) return;
  VXActionData record;
  FillPointAction(record);
  action(record);
  OnCmdDone();
}

void VXActionPage::OnCmdSetStart() { PointAction(&VXActions::SetStart); }
void VXActionPage::OnCmdSetFinish() { PointAction(&VXActions::SetFinish); }
void VXActionPage::OnCmdSetPoint() { PointAction(&VXActions::SetPoint); }
void VXActionPage::OnCmdShow() { PointAction(&VXActions::ShowOnChart); }

// Hiding concerns no particular point, so it works without valid data.
void VXActionPage::OnCmdHide() {
  VXActions::HideAllOnChart();
  OnCmdDone();
}

// The translated string is itself the format and the object's name its single argument, so every
// translation of the key must take exactly one string. Any answer other than kYes counts as no.
// m_pData must already have been checked.
bool VXActionPage::AskAboutName(const vxchar* key) const {
  vxchar format[kQuestionChars];
  GetLangManager()->GetString(format, kQuestionChars, key);
  VXString text;
  text.Format(format, m_pData->Text0.c_str());
  return GetCommandProcessor()->Say(text.c_str(), kAskYesNo) == kYes;
}

void VXActionPage::OnCmdToBookmark() {
  if (!HasValidData()) return;
  if (!AskAboutName(u"@ask_add_bookmark")) return OnCmdClose();
  VXActionData record;
  FillPointAction(record);
  // The index number and address parts go only into bookmarks, which is why FillPointAction leaves
  // them out.
  record.poiIndex = static_cast<uint32_t>(m_pData->nPoiNdx);
  record.country = m_pData->Text4;
  record.region = m_pData->Text5;
  record.town = m_pData->Text6;
  record.street = m_pData->Text7;
  record.houseNumber = m_pData->Text8;
  VXActions::Add2Bookmarks(record, m_keyboard.GetPoiSearch());
  OnCmdDone();
}

int VXActionPage::OnInitDialog() {
  const int result = VXPropertyPage::OnInitDialog();
  // The keyboard is hidden but still needed: the POI commands get their search index from it.
  if (result) m_keyboard.HideKbd();
  return result;
}

void VXActionPage::OnPressReturn() {
  VXUIContext* context = GetLayoutManager();
  // Unless keys drive the dialog and a layout context exists, Return simply moves on. Otherwise
  // the selected cell gets a press and then a click, as if it had been tapped.
  if (!CADMBaseDialog::m_RuleByKeys || context == nullptr) return OnCmdNext();
  context->ExecuteSelectedCell(VXWindowEvent_Press);
  context->ExecuteSelectedCell(VXWindowEvent_Click);
  Paint();
}

VXActionAllPage::VXActionAllPage(const VXString& layout, void* parent) : VXActionPage(layout, parent) {
  RegisterHandler(u"ShowAll", [this] { OnCmdShowAll(); });
}

void VXActionAllPage::OnCmdShowAll() {
  if (!HasValidData()) return;
  VxSearch* search = m_keyboard.GetPoiSearch();
  // With a single object, no cookies or no index to resolve them, the command falls back to
  // showing the page's own point, and OnCmdShow finishes the page itself.
  if ((m_pData->nFlags & VXPropertyPageDataAction::kSeveral) == 0 || m_pData->arCookies.empty() ||
      search == nullptr)
    return OnCmdShow();
  CVxCommand* c = GetCommandProcessor();
  c->HideAllMarkers();
  // The box starts inverted, beyond any valid angle in radians, so the first marker sets both
  // corners. A marker at 45, 90 degrees gives low = high = (0.785, 1.571); a second at 30, 100
  // gives low (0.524, 1.571) and high (0.785, 1.745).
  jFL low{kTwoPi, kTwoPi}, high{-kTwoPi, -kTwoPi};
  for (uint32_t cookie : m_pData->arCookies) {
    const vxchar* name = nullptr;
    double first = 0, second = 0;
    // A cookie that does not resolve, or whose point is off the globe, is skipped and the rest are
    // still shown.
    if (!search->GetItemByCookie(cookie, &name, &first, &second) || !IsGlobePoint(first, second)) continue;
    first *= kRadPerDeg;
    second *= kRadPerDeg;
    // The box grows only after the marker is accepted, so a refused one does not widen the area.
    if (!c->AddMarker(first, second, name)) continue;
    low = {std::fmin(low.lat, first), std::fmin(low.lon, second)};
    high = {std::fmax(high.lat, first), std::fmax(high.lon, second)};
  }
  c->ProcessSearch(kShowAllKind, low, high, m_pData->Text0.c_str(), m_bSearchFirst, m_bSearchSecond);
  OnCmdDone();
}

VXActionInfoPage::VXActionInfoPage(const VXString& layout, void* parent) : VXActionAllPage(layout, parent) {
  RegisterHandler(u"ShowInfo", [this] { OnCmdShowInfo(); });
  RegisterHandler(u"SearchPoiAtPoint", [this] { OnCmdSearchPOI(); });
  RegisterHandler(u"Edit", [this] { OnCmdEdit(); });
  RegisterHandler(u"Delete", [this] { OnCmdDelete(); });
}

// nPoiNdx means something only within a search index, so both the flag and the index are required.
// After a true result callers use m_pData and the index without further checks.
bool VXActionInfoPage::IsPoiOfIndex() {
  return HasValidData() && (m_pData->nFlags & VXPropertyPageDataAction::kPoiOfIndex) != 0 &&
         m_keyboard.GetPoiSearch() != nullptr;
}

void VXActionInfoPage::OnCmdShowInfo() {
  if (!IsPoiOfIndex()) return;
  ProcessPoiInfoDlg(uint32_t(m_pData->nPoiNdx), m_keyboard.GetPoiSearch(), GetHwnd(), u"SearchPOI_infoDlg");
  OnCancel();
}

void VXActionInfoPage::OnCmdSearchPOI() {
  // No search runs here; the flag is set before OnCmdDone so that it is already in place when the
  // page finishes.
  m_bSearchAround = true;
  OnCmdDone();
}

void VXActionInfoPage::OnCmdEdit() {
  if (!IsPoiOfIndex()) return;
  // The record is not touched here; both flags only report the request, and must be set before
  // OnCmdDone.
  m_bEdit = true;
  m_bDataChanged = true;
  OnCmdDone();
}

// A save that fails keeps the index's old file; the page then reports no
// change, so its opener does not show the removal as done.
void VXActionInfoPage::OnCmdDelete() {
  if (!IsPoiOfIndex()) return;
  if (!AskAboutName(u"@ask_delete")) return OnCmdClose();
  VxSearch* search = m_keyboard.GetPoiSearch();
  // The removal belongs between StartEdit and StopEdit, and saving comes after both: the index
  // refuses to write its text form while an edit is open.
  search->StartEdit();
  search->RemovePoiByInd(uint32_t(m_pData->nPoiNdx));
  if (search->StopEdit() && !VXEditPoiDlg::SavePoi(search)) {
    GetCommandProcessor()->Say(GetTranslateString(u"@ERR_poi_not_saved").c_str(), kOneButton);
    return OnCmdClose();
  }
  m_bDataChanged = true;
  OnCmdDone();
}
