// The advanced menu's life, menu selection and stack, paging, selection
// state, the colour scheme and its least drawing.
#include "gui/menus/advanced_menu.h"

#include "gui/base/cell_class.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"

namespace {

// Holds the current menu's name and document, the stack of menus behind it, the first item shown,
// the selection and the ten colours. Switching menus only changes that state, while BackMenu,
// NextPage and BackPage change it and then call the virtual UpdateRegularMenu, so a derived menu's
// own layout is rebuilt. The buttons live by value in one vector, and the active and selected
// button pointers point into it.
const long kNothingToDo = 1;
const long kMissing = 0x80004003L;
const long kEmptyArgument = 0x80070057L;

// Paired with kColorKeys by index, as m_colors is: entry 5 is the default for "rgbMarkBG". Both
// tables and the loops over them must keep the same length and order.
const unsigned long kDefaultColors[10] = {0x623E0E, 0x3C3C3C, 0xFFFFFF, 0xFFFFFF, 0x3C3C3C,
                                          0xFB9728, 0xFFFFFF, 0xC77C38, 0xFFFFFF, 0xB6A99A};
const vxchar* const kColorKeys[10] = {u"rgbBG",     u"rgbText",      u"rgbTypeText", u"rgbEditFrame", u"rgbEditText",
                                      u"rgbMarkBG", u"rgbMarkFrame", u"rgbT9BG",     u"rgbT9Text",    u"rgbSeparator"};

}  // namespace

bool CAdvancedMenu::m_RuleByKeys = false;

// An absent or empty attribute returns false and leaves out untouched; LoadColorScheme relies on
// that to keep the colour it already has.
bool GetPropertyColor(VXXMLDocument* doc, const VXString& key, unsigned long& out) {
  const VXString text = doc->GetPropertyStr(key.c_str(), u"");
  if (text.empty()) return false;
  out = CAdvancedMenu::ColorFromString(text.c_str());
  return true;
}

CAdvancedMenu::CAdvancedMenu() {
  for (int i = 0; i < 10; ++i) m_colors[i] = kDefaultColors[i];
  RegisterHandler(u"Button_Done", &CAdvancedMenu::OnButtonDone, false);
}

CAdvancedMenu::~CAdvancedMenu() { ClearButtons(); }

// Neither builds buttons nor touches the stack. Name, document and first item change only after
// the document is found, so a failed switch leaves the current menu whole.
long CAdvancedMenu::SwitchCurrentMenu(const vxchar* name) {
  if (name == nullptr) return kMissing;
  if (name[0] == 0) return kNothingToDo;
  CLangManager* lm = GetLangManager();
  VXXMLDocument* doc = lm ? lm->GetContainer(u"menu", name) : nullptr;
  if (doc == nullptr) return kMissing;
  m_menuName = name;
  m_doc = doc;
  m_firstItem = 0;
  return 0;
}

long CAdvancedMenu::SetCurrentMenu(const vxchar* name, bool push) {
  if (name == nullptr) return kMissing;
  if (name[0] == 0) return kEmptyArgument;
  // Emptied before the switch is tried, so the history is gone even when the new menu fails to
  // open.
  if (!push) m_stack.clear();
  // Copied first because SwitchCurrentMenu overwrites m_menuName.
  const VXString previous = m_menuName;
  const long result = SwitchCurrentMenu(name);
  // Pushed only once the switch took place: a menu that failed to open must
  // not leave the current one on the stack, or Back would "return" to it.
  if (push && result == 0 && !previous.empty()) m_stack.push_back(previous);
  return result;
}

long CAdvancedMenu::BackMenu() {
  if (m_stack.empty()) return kNothingToDo;
  // A copy, since pop_back destroys the string. Going through SwitchCurrentMenu rather than
  // SetCurrentMenu keeps the menu being left off the stack; the menu returned to opens at its
  // first item.
  const VXString top = m_stack.back();
  m_stack.pop_back();
  SwitchCurrentMenu(top.c_str());
  UpdateRegularMenu();
  return 0;
}

long CAdvancedMenu::ToXMLRoot() {
  if (m_doc == nullptr) return kMissing;
  VXString path;
  path.Format(u"\\\\menu:name=%s", m_menuName.c_str());
  return m_doc->Navigate(path.c_str(), 0);
}

long CAdvancedMenu::LoadMenu(const vxchar* file, const vxchar* menu) {
  if (m_doc != nullptr && m_doc->Load(file, true) == 0) SetCurrentMenu(menu, false);
  return 0;
}

int CAdvancedMenu::SetFirstItemIndex(int index) {
  const int previous = m_firstItem;
  // Rounds down to the start of a page: with 5 items per page, index 7 becomes 5. The page size is
  // 0 until a build has set it and for a menu without items, where the remainder would divide by
  // zero.
  m_firstItem = m_itemsPerPage == 0 ? index : index - index % m_itemsPerPage;
  return previous;
}

void CAdvancedMenu::NextPage() {
  // Not limited here: ProcessNode sends an index past the end back to 0. With 12 items and 5 per
  // page the first items run 0, 5, 10, then 15 becomes 0 again.
  m_firstItem += m_itemsPerPage;
  UpdateRegularMenu();
}

void CAdvancedMenu::BackPage() {
  // On the first page this goes negative, which ProcessNode also turns into 0, so paging back does
  // not wrap to the last page.
  m_firstItem -= m_itemsPerPage;
  UpdateRegularMenu();
}

int CAdvancedMenu::GetSelectedItemID(unsigned long* out) const {
  if (out == nullptr) return 0;
  *out = m_selectedId;
  return 1;
}

void CAdvancedMenu::ClearState() {
  SetSelectedButton(nullptr);
  SetSelectedItem(VXString(), 0);
}

void CAdvancedMenu::ClearButtons() {
  // The two button pointers point into this vector and must be reset together with it.
  m_buttons.clear();
  m_activeButton = nullptr;
  m_selectedButton = nullptr;
  m_downTick = 0;
}

CADMButton* CAdvancedMenu::AddButton(CADMButton& button) {
  // Stores a copy. The returned pointer holds only until the vector grows or is cleared, so keep a
  // button's name rather than its address across a build.
  m_buttons.push_back(button);
  return &m_buttons.back();
}

CADMButton* CAdvancedMenu::ButtonAt(const vxPoint& point) {
  for (CADMButton& b : m_buttons)
    if (b.PtOnButton(point)) return &b;
  return nullptr;
}

CADMButton* CAdvancedMenu::FindButtonByPoint(const vxPoint& point) { return ButtonAt(point); }

CADMButton* CAdvancedMenu::FindButtonByName(const vxchar* name) {
  for (CADMButton& b : m_buttons)
    if (b.GetName().CompareNoCase(name ? name : u"") == 0) return &b;
  return nullptr;
}

unsigned long CAdvancedMenu::ColorFromString(const vxchar* text) { return VxColorFromString(text); }

void CAdvancedMenu::LoadColorScheme(VXXMLDocument* doc) {
  if (doc == nullptr) return;
  // Colours missing from this document keep their last value, which may come from a menu loaded
  // earlier rather than from kDefaultColors.
  for (int i = 0; i < 10; ++i) GetPropertyColor(doc, VXString(kColorKeys[i]), m_colors[i]);
}

unsigned long CAdvancedMenu::GetButtonColor(const vxchar*, const vxchar* cls) {
  return VXString::CompareNoCase(cls ? cls : u"", u"control") == 0 ? 0x5FA3FC : 0;
}

unsigned long CAdvancedMenu::GetPressedButtonColor(const vxchar*, const vxchar* cls) {
  return VXString::CompareNoCase(cls ? cls : u"", u"control") == 0 ? 0x5FA3FC : 0;
}
