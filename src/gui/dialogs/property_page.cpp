// VXPropertyPage: its command table, the ways a page ends, its result rows,
// the regions and the POI index it searches, building the page, the saved
// keyboard state and the keys.
#include "gui/dialogs/property_page.h"

#include "gui/dialogs/edit_dialog.h"
#include "gui/images/image_container.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search/search_index.h"

namespace {

const unsigned long kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

}  // namespace

VXPropertyPage::VXPropertyPage(const VXString& pageName, void* hwnd, unsigned long kind, bool menuMode, bool t9)
    : CVXMenu2(hwnd, static_cast<int>(kind), pageName.c_str()),
      m_store(new VirtualKeyboardStore),
      m_menuMode(menuMode),
      m_t9(t9),
      m_kind(kind),
      m_pageName(pageName) {
  for (const vxchar* name : {u"StdButtonClose", u"Button2"}) RegisterHandler(name, [this] { OnCmdClose(); });
  for (const vxchar* name : {u"Back", u"StdButtonBack", u"Button1"}) RegisterHandler(name, [this] { OnCmdBack(); });
  for (const vxchar* name : {u"StdButtonNext", u"Button_Done"}) RegisterHandler(name, [this] { OnCmdNext(); });
  RegisterHandler(u"StdButtonOk", [this] { OnCmdDone(); });
  RegisterHandler(u"StdButtonReturn", [this] { OnPressReturn(); });
  RegisterHandler(u"StdButtonAction", [this] { OnPressAction(); });
  RegisterHandler(u"kbd_hide", [this] { OnHideKbd(); });
  RegisterHandler(u"kbd_show", [this] { OnShowKbd(); });
  RegisterHandler(u"kbd_ChangeType", [this] { OnChangeKeyboardType(); });
  RegisterHandler(u"kbd_ChangeLang", [this] { OnChangeKeyboardLang(); });
}

VXPropertyPage::~VXPropertyPage() { VXUIContext::SetChangeKBDNotifier(nullptr); }

void VXPropertyPage::OnOK() {
  m_keyboard.HideKbd();
  ClearContent();
  m_result = 1;
  Close(-1);
}

void VXPropertyPage::OnCancel() {
  ClearContent();
  m_result = 2;
  Close(-1);
}

// The rows go first: their first texts point into the texts.
void VXPropertyPage::ClearContent() {
  if (m_store) m_store->RemoveAll();
  m_texts.clear();
}

void VXPropertyPage::AddItem2List(int kind, const VXString& name, const VXString& text, const VXString& image,
                                  int, unsigned int index, unsigned int flags) {
  m_texts.push_back(name);
  m_texts.push_back(text);
  const unsigned int value = index == 0xFFFFFFFFu ? static_cast<unsigned int>(kind) : index;
  if (m_store->Add(m_texts[m_texts.size() - 2].c_str(), m_texts.back().c_str(), value, 0, 0, flags) >= 0)
    m_store->AddImage(image);
}

void VXPropertyPage::GetSelItemNdxsByName(const vxchar* name, SEngineIndex* found, int& item, int& pos,
                                          bool byName) {
  item = pos = -1;
  if (found == nullptr || found->getNum() == 0) return;
  item = (*found)[0];
  pos = 0;
  if (name == nullptr || name[0] == 0) return;
  for (int i = 0; i < found->getNum(); ++i) {
    const SEngineDataItem* row = m_store->GetDataAt((*found)[i]);
    if (row && VXString(byName ? row->area : row->name) == name) {
      item = (*found)[i];
      pos = i;
      return;
    }
  }
}

int VXPropertyPage::SetRegion4Search(VX_MAP_PROPERTY, const vxchar* region, int mode) {
  VxSearch* search = m_keyboard.GetPoiSearch();
  if (search == nullptr) return 3;
  if (region == nullptr || region[0] == 0) {
    search->AddAllRegionsInSearch(1);
    return 0;
  }
  search->AddAllRegionsInSearch(0);
  if (mode == 3) search->SetMainRegion(region);
  if (mode == 7) {
    search->AddAllRegionsInSearch(1);
    return 0;
  }
  return search->AddRegionInSearchByName(region, 1) == -1 ? 1 : 0;
}

int VXPropertyPage::LoadPoiSearchByFileName(const vxchar* folder, const vxchar* file, VX_MAP_PROPERTY kind) {
  VxSearch* search = m_keyboard.GetPoiSearch();
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (search == nullptr || catalog == nullptr) return 3;
  VXString path(folder ? folder : u"");
  if (file != nullptr) path.Format(u"%s%c%s", folder ? folder : u"", u'/', file);
  int map = catalog->GetMapInd(path.c_str());
  const bool added = map < 0;
  if (added) map = catalog->AddMap(path.c_str());
  if (map < 0 || (!added && !catalog->UpLoadMap(static_cast<uint32_t>(map)))) return 1;
  const int loaded = catalog->InitSearchByRes(static_cast<uint32_t>(map), kind, search, 1);
  if (added) catalog->UpLoadMap(static_cast<uint32_t>(map));
  return loaded ? 0 : 1;
}

bool VXPropertyPage::OpenMenus(VXUIContext* context) {
  if (m_menuMode) {
    m_menu.SetImageContainer(::GetImageContainer());
    if (m_menu.SetCurrentMenu(m_pageName.c_str(), false) != 0) return false;
    m_menu.CreateRegularMenu(GetRect(), m_kind);
    return true;
  }
  m_keyboard.SetImageContainer(::GetImageContainer());
  if (m_keyboard.SetCurrentMenu(m_pageName.c_str(), false) != 0) return false;
  m_elementManager = new VirtKeyboardElemManager(VXUIContext::FormatTemplateAlign(m_rowTemplate.c_str()).c_str());
  m_keyboard.SetElementManager(m_elementManager);
  m_keyboard.SetStore(di::IntrusivePtr<VXSearchEngineStore>(m_store.get()));
  m_keyboard.SetT9Mode(m_t9);
  m_keyboard.SetContext(context);
  return true;
}

int VXPropertyPage::OnInitDialog() {
  if (m_keep && !m_state.menu.empty()) m_pageName = m_state.menu;
  if (!CSimpleLayoutDlg::OnInitDialog()) return 0;
  VXUIContext* context = GetLayoutManager();
  if (!OpenMenus(context)) {
    m_result = 2;
    Close(-1);
    return 0;
  }
  SetConnection(this);
  VXUIContext::SetChangeKBDNotifier(this);
  if (!m_menuMode) m_keyboard.CreateRegularMenu(GetRect(), m_kind);
  const vxRect rect = GetDlgRect();
  SetUpdRect(rect);
  UpdateMenu(rect.right - rect.left, rect.bottom - rect.top);
  if (m_keep) RestoreState();
  if (!m_menuMode && context && context->IsKeyboardHidden()) {
    m_keyboard.IncrementIndex();
    m_keyboard.DecrementIndex();
  }
  m_keep = false;
  return 1;
}

// A page left without a selected result keeps what it saved before.
void VXPropertyPage::SaveState() {
  int row = -1, item = -1;
  m_keyboard.GetSelectedResultIndex(row, item);
  if (row < 0) return;
  m_state.selRow = row;
  m_state.selItem = item;
  m_state.text = m_keyboard.GetTypedText();
  m_state.t9 = m_t9;
  m_state.page = m_keyboard.GetCurrentPage();
  m_state.menu = m_keyboard.GetCurrentMenu();
}

// Text typed as letters means nothing as phone keys and back: after a
// switch of input nothing is restored.
void VXPropertyPage::RestoreState() {
  if (m_keyboard.GetT9Mode() != m_state.t9) return;
  m_keyboard.SetText(m_state.text.c_str());
  if (m_state.selRow >= 0 && m_state.selItem >= 0) m_keyboard.SelectResult(m_state.selRow);
  m_keyboard.SetCurrentPage(m_state.page);
  if (!m_state.menu.empty()) m_pageName = m_state.menu;
}

void VXPropertyPage::DropState() {
  m_state = SavedState();
  m_keep = false;
}

int VXPropertyPage::OnKeyDown(unsigned int key, unsigned int a, unsigned int b) {
  if (key >= kLeft && key <= kDown) return OnPressArrow(key);
  return CSimpleLayoutDlg::OnKeyDown(key, a, b);
}

bool VXPropertyPage::ArrowWithHiddenKeyboard(VXUIContext* context, unsigned long key) {
  if (key == kLeft || key == kRight) {
    if (!m_kbdToggle) return context->OnArrow(key, false);
    m_keyboard.ClearSelection();
    OnShowKbd();
    return false;
  }
  const int moved = key == kUp ? m_keyboard.DecrementIndex() : m_keyboard.IncrementIndex();
  return !moved && context->OnArrow(key, !m_kbdToggle);
}

int VXPropertyPage::OnPressArrow(unsigned long key) {
  VXUIContext* context = GetLayoutManager();
  if (!m_RuleByKeys || context == nullptr) {
    if (key == kUp) m_keyboard.DecrementIndex();
    if (key == kDown) m_keyboard.IncrementIndex();
    return 1;
  }
  const bool taken =
      context->IsKeyboardHidden() ? ArrowWithHiddenKeyboard(context, key) : context->OnArrow(key, false);
  if (taken && m_kbdToggle) OnHideKbd();
  Paint();
  return 1;
}

void VXPropertyPage::OnHideKbd() {
  m_keyboard.HideKbd();
  Paint();
}

void VXPropertyPage::OnShowKbd() {
  m_keyboard.ShowKbd();
  Paint();
}

void VXPropertyPage::OnPressReturn() {
  VXUIContext* context = GetLayoutManager();
  if (!PressSelectedKey(context)) return OnCmdDone();
  Paint();
  if (!context->IsKeyboardHidden()) OnPressArrow(kRight);
}

void VXPropertyPage::OnKBDTypeChanged(const vxchar* type) {
  if (VXUIContext* context = GetLayoutManager()) context->SetKeyboardType(type);
  m_keyboard.ReinitEditbox();
  m_keyboard.ReapplyLetters();
  m_keyboard.UpdateKeyboardWindow(u"SeacrhResNum");
}

void VXPropertyPage::OnChangeKeyboardType() {
  if (const KeyboardDesc* next = NextKeyboardInCycle()) OnKBDTypeChanged(next->type.c_str());
}

void VXPropertyPage::OnChangeKeyboardLang() {
  CVXMenu2::OnChangeKeyboardLang();
  m_keyboard.ReapplyLetters();
}

int VXPropertyPage::OnTimer(unsigned int id) {
  if (m_keyboard.OnTimer(id)) Paint();
  return CLayoutDialog::OnTimer(id);
}

int VXPropertyPage::OnSize(unsigned int type, int cx, int cy) {
  const int result = CVXMenu2::OnSize(type, cx, cy);
  SaveState();
  OnInitDialog();
  return result;
}
