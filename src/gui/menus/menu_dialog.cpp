// CVXMenu2: the modal run of a menu page, invoked items, page switches, the
// size change and the keyboard language, and the menu system's shared tables.
#include "gui/menus/menu_dialog.h"

#include "foundation/text/wide_runtime.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/menus/menu_page.h"
#include "gui/menus/menu_palette.h"
#include "gui/menus/menu_panel_hooks.h"
#include "platform/command_interface.h"

namespace {

VXString Translate(const vxchar* text) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, text ? text : u"");
  return VXString(buf);
}

// Every push onto the open-menu stack is matched by one pop, and the
// need-draw flag comes back, on every way out of a run.
class OpenMenuScope {
 public:
  // The flag is saved before it is cleared, so nested runs unwind in order: an inner run saves
  // false and puts false back, and the outermost one restores the value it found.
  explicit OpenMenuScope(const VXString& name) : m_needDraw(GetCommandProcessor()->GetNeedDrawMap()) {
    GetCommandProcessor()->SetNeedDrawMap(false);
    CVXMenu2::m_arMenuName().push_back(name);
  }
  ~OpenMenuScope() {
    CVXMenu2::m_arMenuName().pop_back();
    GetCommandProcessor()->SetNeedDrawMap(m_needDraw);
  }
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;

 private:
  bool m_needDraw;
};

// Each shared table is created on first use and never freed: the pages and
// panels read them up to the end of the process.
template <int Tag, class Table>
Table& SharedTable() {
  // Tag keeps tables of one type apart. Four of them are vectors of VXString, and without a
  // different number for each they would share this one static.
  static Table* table = new Table;
  return *table;
}

// The value of digits running to the end of text, at most nine of them;
// -1 for anything else (a sign, a space, a letter, no digit at all).
int TrailingNumber(const vxchar* text) {
  int value = 0, digits = 0;
  for (; *text; ++text, ++digits) {
    // A tenth digit is refused, so the largest result is 999999999, which fits a 32-bit int and
    // cannot overflow the next line. For "12" value goes to 1, then to 12.
    if (*text < u'0' || *text > u'9' || digits == 9) return -1;
    value = value * 10 + (*text - u'0');
  }
  return digits == 0 ? -1 : value;
}

// The text after prefix, or null when text does not begin with it.
const vxchar* AfterPrefix(const vxchar* text, const vxchar* prefix) {
  if (text == nullptr) return nullptr;
  for (; *prefix; ++prefix, ++text)
    if (*text != *prefix) return nullptr;
  return text;
}

}  // namespace

vx_vector<VXString>& CVXMenu2::m_arMenuName() { return SharedTable<0, vx_vector<VXString>>(); }
vx_map<VXString, VXString>& CVXMenu2::mapMatchInvoke2Cmd() { return SharedTable<1, vx_map<VXString, VXString>>(); }
vx_vector<VXString>& CVXMenu2::m_arAllMenuList() { return SharedTable<2, vx_vector<VXString>>(); }
vx_vector<VXString>& CVXMenu2::m_arQMMenuList() { return SharedTable<3, vx_vector<VXString>>(); }
vx_vector<VXString>& CVXMenu2::m_arScreens() { return SharedTable<4, vx_vector<VXString>>(); }
vx_vector<qmItem_t>& CVXMenu2::m_arQmItems() { return SharedTable<5, vx_vector<qmItem_t>>(); }
vx_vector<nonStatItem_t>& CVXMenu2::m_arNonStaticItems() { return SharedTable<6, vx_vector<nonStatItem_t>>(); }
vx_map<VXString, subSetItem_t>& CVXMenu2::m_mapSubSettings() { return SharedTable<7, vx_map<VXString, subSetItem_t>>(); }

subSetItem_t* CVXMenu2::GetSubSet(const vxchar* name) {
  auto it = m_mapSubSettings().find(VXString(name ? name : u""));
  return it == m_mapSubSettings().end() ? nullptr : &it->second;
}

// "quick" and a number written as "%d" writes it: "quick03" is no slot.
int CVXMenu2::GetQuickMenuIndex(const vxchar* cmd) {
  const vxchar* digits = AfterPrefix(cmd, u"quick");
  // The zero test is needed because TrailingNumber accepts leading zeros. "quick12" gives 11,
  // while "quick", "quick0" and "quick1a" give -1.
  if (digits == nullptr || digits[0] == u'0') return -1;
  const int n = TrailingNumber(digits);
  return n < 1 ? -1 : n - 1;
}

int GetFavoritesIndex(const vxchar* cmd) {
  const vxchar* digits = AfterPrefix(cmd, u"fav");
  // A leading zero is allowed here, unlike in the quick slots: "fav03" and "fav3" both give 2.
  const int n = digits ? TrailingNumber(digits) : -1;
  return n < 1 ? -1 : n - 1;
}

bool CVXMenu2::IsMenuExists(const vxchar* name) {
  if (name == nullptr) return false;
  for (const VXString& menu : m_arAllMenuList())
    if (menu.CompareNoCase(name) == 0) return true;
  return false;
}

bool IsGoCommand(const vxchar* cmd) { return cmd && Translate(u"@GO") == cmd; }

CVXMenu2::CVXMenu2(void* hwnd, int kind, const vxchar* menuName) : CSimpleLayoutDlg(hwnd, nullptr), m_kind(kind) {
  m_currentMenu = menuName ? menuName : u"";
}

void CVXMenu2::InitLayoutsMap() { ::InitLayoutsMap(); }

int CVXMenu2::DoModal() {
  // Declared first so that it covers everything below: the early return for a page without a
  // layout pops the name and restores the flag just as the normal end does.
  OpenMenuScope open(m_currentMenu);
  VxPanelsSetInitedAll(false);
  CLayoutDialog::ClearLockedPageMap();
  InitTexts();
  InitMenuPage(m_currentMenu.c_str());
  const VXString name = GetLangManager()->GetString(u"@layout", 0, u"");
  if (name.empty()) return 0;
  SetLayout(VXUIContext::FormatTemplateAlign(name.c_str()).c_str());
  const int code = VXDialog::DoModal();
  if (m_kind != 0) return code;
  // Invoke stores its command already mapped, so a command that is itself a key is mapped a second
  // time here. The go test has to follow, since it looks at the final command.
  auto mapped = mapMatchInvoke2Cmd().find(m_resultCommand);
  if (mapped != mapMatchInvoke2Cmd().end()) m_resultCommand = mapped->second;
  return IsGoCommand(m_resultCommand.c_str()) ? 3 : code;
}

void CVXMenu2::InitTexts() {
  for (const nonStatItem_t& entry : m_arNonStaticItems()) ProcessSetting2Menu(entry.menu, entry.item);
  if (VXUIContext* context = GetLayoutManager()) context->UpdateTexts();
}

void CVXMenu2::ChangeVertHorItems() { ::ChangeVertHorItems(); }

int CVXMenu2::OnSize(unsigned int type, int cx, int cy) {
  CADMBaseDialog::OnSize(type, cx, cy);
  const bool changed = CLayoutDialog::IsRecalcPageMap() != 0;
  if (changed) {
    GetCommandProcessor()->ReInitAllBySize(cx, cy);
    // The cached pages were laid out for the old screen. The page shown is
    // built again before the paint: the old one is gone with the cache.
    InitLayoutsMap();
  }
  SetActivePage(m_currentMenu.c_str());
  if (changed) Paint();
  SetFullScreen(false);
  SetFullScreen(true);
  return 1;
}

void CVXMenu2::OnChangeKeyboardLang() {
  const vx_vector<SLangNameInfo>& languages = GetLangManager()->Languages();
  const VXString& binding = VXUIContext::GetKeyboardLanguage();
  // A keyboard language missing from the list leaves current at languages.size(): the first search
  // then has nothing to do and the second covers the whole list from its start.
  size_t current = 0;
  while (current < languages.size() && languages[current].shortName != binding) ++current;
  const SLangNameInfo* next = nullptr;
  for (size_t i = current + 1; i < languages.size() && next == nullptr; ++i)
    if (languages[i].keyboardCycle) next = &languages[i];
  // Wraps round and stops before the current language. With four languages and current 2, index 3
  // is tried, then 0 and 1; if none of them takes part in the cycle, next stays null and the
  // keyboard keeps its language.
  for (size_t i = 0; i < current && i < languages.size() && next == nullptr; ++i)
    if (languages[i].keyboardCycle) next = &languages[i];
  if (next == nullptr || next->shortName.empty()) return;
  if (VXUIContext* context = GetLayoutManager()) context->SetKeyboardLanguage(next->shortName);
}

bool CVXMenu2::UpdateMenuTitleProp() {
  CLangManager* lm = GetLangManager();
  VXXMLDocument* doc = lm->GetContainer(u"menu", m_currentMenu.c_str());
  if (doc == nullptr) return false;
  VXString path;
  path.Format(u"\\\\menu:name=%s", m_currentMenu.c_str());
  VXString title;
  {
    MenuDocPosition keep(doc);
    if (doc->Navigate(path.c_str(), 0) != 0) return false;
    // A page without props, or props without a title, still counts as found and stores an empty
    // title.
    if (doc->Navigate(u"props", 0) == 0) title = doc->GetPropertyStr(u"title", u"");
  }
  lm->AddString(u"title", title.c_str());
  return true;
}

int CVXMenu2::Invoke(const vxchar* text) {
  if (IsGoCommand(text)) {
    OnOK();
    return 1;
  }
  const VXString translated = Translate(text);
  // An empty translation counts as handled: it reaches neither the handlers nor the base class and
  // leaves the last result command in place.
  if (translated.empty()) return 1;
  auto mapped = mapMatchInvoke2Cmd().find(translated);
  m_resultCommand = mapped != mapMatchInvoke2Cmd().end() ? mapped->second : translated;
  // The handlers get this copy, not the member: going back runs Invoke again, which can overwrite
  // m_resultCommand while they still hold the reference.
  const VXString command = m_resultCommand;
  if (ProcessInternalCmd(text, translated, command) || ProcessAction(text, translated, command) ||
      ProcessStartupInvoke(text, translated, command))
    return 1;
  return CSimpleLayoutDlg::Invoke(text);
}

bool CVXMenu2::ProcessInternalCmd(const vxchar* text, const VXString& translated, const VXString&) {
  if (VXString::CompareNoCase(text, u"menu_back") != 0 && translated.CompareNoCase(u"menu_back") != 0) return false;
  const VXString previous = PopPrevMenu();
  if (previous.empty()) return false;
  Invoke(previous.c_str());
  return true;
}

bool CVXMenu2::ProcessAction(const vxchar* text, const VXString&, const VXString&) {
  static const vxchar kSuffix[] = u"_action";
  // The length of kSuffix without its terminator. "zoom_action" has 11 characters, so 4 are kept
  // and "zoom" is run; a bare "_action" fails the length test because no command would be left.
  const size_t suffix = 7;
  const size_t length = text ? vxwcslen(text) : 0;
  if (length <= suffix || vxwcscmp(text + length - suffix, kSuffix) != 0) return false;
  const VXString command(vx_wstring(text, length - suffix));
  return GetCommandProcessor()->ProcessCommand(GetHwnd(), command.c_str(), nullptr) != 0;
}

bool CVXMenu2::ProcessStartupInvoke(const vxchar*, const VXString&, const VXString& cmd) {
  if (cmd.CompareNoCase(u"allscreens") == 0) {
    SetTemplate(u"mainscreens");
    return true;
  }
  // These two are turned away ahead of the menu list, so even a listed page of that name does not
  // open here and the base class gets the text.
  if (cmd.CompareNoCase(u"search_favorites") == 0 || cmd.CompareNoCase(u"fin_favorites") == 0) return false;
  if (IsMenuExists(cmd.c_str()) || cmd.CompareNoCase(u"StartUp1") == 0) {
    SetTemplate(cmd.c_str());
    return true;
  }
  return false;
}

void CVXMenu2::OnPageFlipped() {
  if (!m_arMenuName().empty()) m_arMenuName().back() = m_currentMenu;
}

int CVXMenu2::SetTemplate(const vxchar* name) {
  // Must come before the assignment, or the new page would be remembered as its own predecessor.
  PushPrevMenu(m_currentMenu);
  m_currentMenu = name ? name : u"";
  // The top entry is replaced, not pushed: OpenMenuScope pops just one entry per run, however many
  // pages were shown in it.
  if (!m_arMenuName().empty()) m_arMenuName().back() = m_currentMenu;
  SetActivePage(m_currentMenu.c_str());
  return 1;
}
