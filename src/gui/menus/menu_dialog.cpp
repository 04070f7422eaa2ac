// CVXMenu2: the modal run of a menu page, invoked items, page switches and
// the menu system's shared tables.
#include "gui/menus/menu_dialog.h"

#include "foundation/text/wide_runtime.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "gui/menus/menu_palette.h"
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

}  // namespace

vx_vector<VXString>& CVXMenu2::m_arMenuName() {
  static vx_vector<VXString>* names = new vx_vector<VXString>;
  return *names;
}

vx_map<VXString, VXString>& CVXMenu2::mapMatchInvoke2Cmd() {
  static vx_map<VXString, VXString>* map = new vx_map<VXString, VXString>;
  return *map;
}

vx_vector<VXString>& CVXMenu2::m_arAllMenuList() {
  static vx_vector<VXString>* names = new vx_vector<VXString>;
  return *names;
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
  OpenMenuScope open(m_currentMenu);
  CLayoutDialog::ClearLockedPageMap();
  InitTexts();
  InitMenuPage(m_currentMenu.c_str());
  const VXString name = GetLangManager()->GetString(u"@layout", 0, u"");
  if (name.empty()) return 0;
  SetLayout(VXUIContext::FormatTemplateAlign(name.c_str()).c_str());
  const int code = VXDialog::DoModal();
  if (m_kind != 0) return code;
  auto mapped = mapMatchInvoke2Cmd().find(m_resultCommand);
  if (mapped != mapMatchInvoke2Cmd().end()) m_resultCommand = mapped->second;
  return IsGoCommand(m_resultCommand.c_str()) ? 3 : code;
}

void CVXMenu2::InitTexts() {
  if (VXUIContext* context = GetLayoutManager()) context->UpdateTexts();
}

int CVXMenu2::Invoke(const vxchar* text) {
  if (IsGoCommand(text)) {
    OnOK();
    return 1;
  }
  const VXString translated = Translate(text);
  if (translated.empty()) return 1;
  auto mapped = mapMatchInvoke2Cmd().find(translated);
  m_resultCommand = mapped != mapMatchInvoke2Cmd().end() ? mapped->second : translated;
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
  if (cmd.CompareNoCase(u"search_favorites") == 0 || cmd.CompareNoCase(u"fin_favorites") == 0) return false;
  if (IsMenuExists(cmd.c_str()) || cmd.CompareNoCase(u"StartUp1") == 0) {
    SetTemplate(cmd.c_str());
    return true;
  }
  return false;
}

int CVXMenu2::SetTemplate(const vxchar* name) {
  PushPrevMenu(m_currentMenu);
  m_currentMenu = name ? name : u"";
  if (!m_arMenuName().empty()) m_arMenuName().back() = m_currentMenu;
  SetActivePage(m_currentMenu.c_str());
  return 1;
}
