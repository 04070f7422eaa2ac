// The settings-list dialog: binding the settings to the page's list, the
// group opened at start, the edit of a row by its type, the text entry with
// the typed value stored only when it reads, the ways out and the keys.
#include "gui/dialogs/options_dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/settings/settings_models.h"
#include "gui/menus/menu_button.h"
#include "gui/menus/menu_page.h"

namespace {

enum : unsigned {
  kBool = 1, kString = 2, kCheckList = 3, kRadioList = 4, kAction = 5, kInt = 6, kLString = 7, kReal = 8,
  kImageList = 11, kAdvCheckList = 13
};

bool OpensGroupAtStart(unsigned kind) {
  return kind == kRadioList || kind == kCheckList || kind == kImageList || kind == kAdvCheckList;
}

// Settings whose values are typed in Latin letters whatever the language.
bool IsLatinKey(const VXString& key) { return key == VXString(u"subset_password") || key == VXString(u"subset_login"); }

vxPoint Centre(const vxRect& r) { return vxPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

bool ParseSettingInt(const VXString& text, int& out) {
  const std::string narrow = text.GetAString();
  const char* begin = narrow.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

bool ParseSettingReal(const VXString& text, double& out) {
  const std::string narrow = text.GetAString();
  const char* begin = narrow.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return false;
  out = value;
  return true;
}

COptionsDlg::COptionsDlg(void* hwnd, const vxchar* pageName, bool) : CVXMenu2(hwnd, 0, pageName) {
  m_pageName = pageName ? pageName : u"";
  RegisterHandler(u"edit", [this] { OnCmdEdit(); });
  RegisterHandler(u"StdButtonBack", [this] { OnCmdBack(); });
  RegisterHandler(u"StdButtonClose", [this] { OnCmdClose(); });
  RegisterHandler(u"StdButtonNext", [this] { OnCmdNext(); });
  RegisterHandler(u"StdButtonAction", [this] { OnCmdAction(); });
  // A row's own change report: handled, so it never closes the dialog.
  RegisterHandler(u"setcheck", [] {});
}

// The page outlives the dialog: its list must not keep this dialog's rows.
COptionsDlg::~COptionsDlg() {
  if (!m_list || m_list->GetStore() != m_store.get()) return;
  m_list->SetEventHandler(ScrollEventLoadMore, nullptr);
  m_list->SetStore(di::IntrusivePtr<VXListStore>());
  m_list->SetElementManager(di::IntrusivePtr<VXElementManager>());
}

void COptionsDlg::SetSettings(VXSetingsList* settings) {
  CVXMenu2::SetSettings(settings);
  m_store = new VXSettingListStore(settings);
  m_elementManager = new VXSettingsElementManager(m_store.get());
}

void COptionsDlg::AddItem2List(int, const VXString& a, const VXString& b, int count) {
  if (count > 0) m_pairs.reserve(m_pairs.size() + 2 * static_cast<size_t>(count));
  m_pairs.push_back(a);
  m_pairs.push_back(b);
}

int COptionsDlg::GetFocusedItemNdx() const {
  if (!m_list) return -1;
  VXWindow* row = m_list->GetActiveRow();
  return row ? m_list->GetIndex(row) : -1;
}

// The row's own model names its setting: with a group open, row positions
// no longer match the store's (the choices sit between the settings). A
// choice's row gives its list item and the choice's place, any other row its
// item and the item's place in the list.
VXSetting* COptionsDlg::GetFocusedSetting(int& index) const {
  VXWindow* row = m_list ? m_list->GetActiveRow() : nullptr;
  auto* model = row ? dynamic_cast<VXSettingsDataModel*>(row->GetDataModel()) : nullptr;
  VXSetting* setting = model ? model->GetSetting() : nullptr;
  index = setting ? model->GetIndex() : -1;
  for (int i = 0; setting && index < 0 && m_store && i < m_store->GetSize(); ++i)
    if (m_store->GetSetting(i) == setting) index = i;
  return index >= 0 ? setting : nullptr;
}

void COptionsDlg::UpdateCheckList() {
  if (!m_store) return;
  for (int i = 0; i < m_store->GetSize(); ++i)
    if (m_store->GetSetting(i)->changed) m_changed = true;
}

int COptionsDlg::Init() {
  m_pairs.clear();
  VXUIContext* context = GetLayoutManager();
  if (GetSettings() == nullptr || GetLangManager() == nullptr || context == nullptr || context->GetRoot() == nullptr)
    return 0;
  VXScrollList* list = dynamic_cast<VXScrollList*>(context->GetRoot()->GetChildByName(u"list"));
  if (list == nullptr) return 0;
  m_list = list;
  m_list->SetElementManager(m_elementManager);
  m_list->SetStore(m_store);
  m_list->SetEventHandler(ScrollEventLoadMore,
                          [list](ScrollEventType type, const ScrollEvent& event) { list->OnLoadElements(type, event); });
  return 1;
}

int COptionsDlg::OnInitDialog() {
  if (!CSimpleLayoutDlg::OnInitDialog() || !GetLangManager()->IsValid() || Init() != 1) {
    m_result = 2;
    Close(-1);
    return 0;
  }
  const vxRect rect = GetDlgRect();
  UpdateMenu(rect.right - rect.left, rect.bottom - rect.top);
  OpenStartGroup();
  if (m_RuleByKeys) {
    GetLayoutManager()->ClearSelection();
    m_list->SetSkipKeySelection(true);
  }
  return 1;
}

void COptionsDlg::OpenStartGroup() {
  VXSetingsList* settings = GetSettings();
  if (settings == nullptr || !m_store || settings->empty() || !OpensGroupAtStart((*settings)[0].kind)) return;
  const int count = static_cast<int>(settings->Size());
  if (m_openGroup >= 0 && m_openGroup < count)
    m_list->OpenGroup(m_openGroup);
  else if (count == 1)
    m_list->OpenGroup(0);
}

void COptionsDlg::OnCmdEdit() {
  int index = -1;
  VXSetting* setting = GetFocusedSetting(index);
  if (setting == nullptr) {
    if (VXUIContext* context = GetLayoutManager()) context->ExecuteSelectedCell(VXWindowEvent_Click);
    return;
  }
  UpdateCheckList();
  switch (setting->kind) {
    case kString:
    case kInt:
    case kLString:
    case kReal:
      EditStart(setting);
      InitMenuPage(m_pageName.c_str());
      break;
    case kBool:
    case kCheckList:
    case kRadioList:
      if (setting->changed) m_changed = true;
      break;
    case kAction:
      m_resultText = setting->value_text;
      m_result = 1;
      Close(-1);
      break;
    default:
      break;
  }
}

namespace {

bool StartText(const VXSetting& s, VXString& text) {
  switch (s.kind) {
    case kString:
    case kLString:
      text = s.value_text;
      return true;
    case kInt:
      text.Format(u"%d", s.int_value);
      return true;
    case kReal:
      text.Format(u"%.2lf", s.real_value);
      return true;
    default:
      return false;
  }
}

// False, the setting untouched, when the typed text does not read.
bool StoreTyped(VXSetting& s, const VXString& typed) {
  if (s.kind == kInt) return ParseSettingInt(typed, s.int_value);
  if (s.kind == kReal) return ParseSettingReal(typed, s.real_value);
  s.value_text = typed;
  return true;
}

}  // namespace

// Only a value that was stored is flagged: a flag on a text that did not
// read would make the caller save and apply the old value as a change.
void COptionsDlg::EditStart(VXSetting* setting) {
  VXString text;
  if (setting == nullptr || !StartText(*setting, text)) return;
  const VXString title = m_rawTitles ? setting->key : VXString(u"@") + setting->key;
  const bool numeric = setting->kind == kInt || setting->kind == kReal;
  CEditDlg edit(VXString(u"EditKbd_Dlg"), GetHwnd(), title, text.c_str(), numeric);
  if (IsLatinKey(setting->key)) edit.SetLanguage(VXString(u"en"));
  edit.DoModal();
  if (!edit.IsChanged() || !StoreTyped(*setting, edit.GetText())) return;
  setting->changed = true;
  m_changed = true;
  if (m_list) m_list->UpdateChildsContent();
}

void COptionsDlg::OnCmdClose() {
  if (m_list) m_list->OnCmdClose();
  UpdateCheckList();
  m_result = 1;
  Close(-1);
}

void COptionsDlg::OnCmdBack() {
  if (m_list && m_list->IsGroupOpen()) {
    m_list->CloseGroup();
    return;
  }
  m_resultText = u"menu_back";
  OnCmdClose();
}

void COptionsDlg::OnCmdAction() {
  m_resultText = u"action";
  OnCmdClose();
}

void COptionsDlg::OnCloseDlg() {
  m_resultText = u"closedlg";
  OnCmdClose();
}

int COptionsDlg::OnADMItemSelected(CADMButton* button) {
  if (button == nullptr) return 0;
  m_resultText = button->GetName();
  m_result = 1;
  Close(-1);
  return 0;
}

void COptionsDlg::OnExecSkippedCommand() {
  static const VXString kRowChange(u"set_changed_");
  if (m_resultCommand.compare(0, kRowChange.size(), kRowChange) == 0) return;
  m_resultText = m_resultCommand;
  OnCmdClose();
}

int COptionsDlg::OnKeyDown(unsigned int key, unsigned int a, unsigned int b) {
  VXUIContext* context = GetLayoutManager();
  if (key == 38 || key == 40) {
    if (!m_listKeys && context) context->ClearSelection();
    m_listKeys = true;
    if (m_list) key == 38 ? m_list->SelectPrev() : m_list->SelectNext();
    Paint();
    return 1;
  }
  if (key != 13) {
    m_listKeys = false;
    if (m_list) m_list->ClearSelection();
  }
  return CSimpleLayoutDlg::OnKeyDown(key, a, b);
}

void COptionsDlg::OnPressReturn() {
  if (!m_RuleByKeys) {
    OnCmdEdit();
    return;
  }
  VXUIContext* context = GetLayoutManager();
  VXWindow* target = m_listKeys && m_list ? m_list->GetActiveRow() : context ? context->GetActiveWindow() : nullptr;
  if (target == nullptr) return;
  const vxPoint centre = Centre(target->GetRect());
  OnLButtonDown(0, centre);
  OnLButtonUp(0, centre);
}

int COptionsDlg::OnSize(unsigned int type, int cx, int cy) {
  const int result = CVXMenu2::OnSize(type, cx, cy);
  Init();
  return result;
}
