// The menu system's start-up and shut-down, the list of all menus, the
// chain of screens and the main-screen slots.
#include "gui/dialogs/layout_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/menus/menu_loop.h"
#include "gui/menus/menu_palette.h"
#include "gui/menus/quick_menu.h"

namespace {

// Fills the menu system's shared tables at start-up and releases its caches at shut-down. The
// order in VXM_InitStartupDialog matters: the list of all menus must exist before the dynamic
// items are bound to it, and the quick slots are freed before the saved ones are loaded over them.
// The chain of screens and the main-screen slots are filled by calls of their own. Image names for
// those slots use the current palette, so it must be set beforehand.
constexpr int kStartSlots = 12;

VXString Formatted(const vxchar* format, const VXString& a, const VXString& b = VXString()) {
  VXString text;
  text.Format(format, a.c_str(), b.c_str());
  return text;
}

VXString Numbered(const vxchar* format, int n) {
  VXString text;
  text.Format(format, n);
  return text;
}

// The page's "nextmenu", or empty; false when no document holds the page.
bool NextScreen(const VXString& page, VXString* next) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", page.c_str());
  if (doc == nullptr) return false;
  // The lookups below move the shared document's node, so keep is created before the first of
  // them.
  MenuDocPosition keep(doc);
  if (doc->Navigate(Formatted(u"\\\\menu:name=%s", page).c_str(), 0) != 0) return false;
  *next = doc->Navigate(u"props", 0) == 0 ? doc->GetPropertyStr(u"nextmenu", u"") : VXString();
  return true;
}

}  // namespace

void VXM_InitStartupDialog() {
  // Done before LoadQuickMenu, so that slots for which the file has no line still show as free.
  for (int n = 0; n < kStartSlots; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
  InitMapSubSettings();
  InitAllMenuList();
  InitArNonStaticItems();
  InitArQMItems();
  LoadQuickMenu();
  ChangeVertHorItems();
  InitLayoutsMap();
}

void VXM_FinitStartupDialog() {
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::ClearLockedPageMap();
  VXScrollList::DeleteScrollBuff();
}

void InitAllMenuList() {
  // Both lists are emptied before the document is looked up, so a second call does not double the
  // entries.
  CVXMenu2::m_arAllMenuList().clear();
  CVXMenu2::m_arQMMenuList().clear();
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", u"marker");
  if (doc == nullptr) return;
  ForEachMenuChild(doc, VXString(u"\\\\itemlist:name=allmenu"), u"item", [](VXXMLDocument* item) {
    const VXString name = item->GetPropertyStr(u"name", u"");
    if (name.empty()) return;
    CVXMenu2::m_arAllMenuList().push_back(name);
    if (item->GetPropertyStr(u"type", u"") == VXString(u"2QM")) CVXMenu2::m_arQMMenuList().push_back(name);
  });
}

void InitScreensList() {
  vx_vector<VXString>& screens = CVXMenu2::m_arScreens();
  screens.clear();
  VXString page(u"search"), next;
  while (NextScreen(page, &next)) {
    // A page is listed only after its document was found, so a "nextmenu" that names an unknown
    // page ends the chain without being added.
    screens.push_back(page);
    // A chain that never comes back to "search" ends at a page already
    // listed, so a loop further on cannot run for ever.
    bool listed = false;
    // For search, route, sat and back to search, the loop stops with three pages listed. Names are
    // compared without regard to case.
    for (const VXString& s : screens) listed = listed || s.CompareNoCase(next.c_str()) == 0;
    if (next.empty() || listed) break;
    page = next;
  }
  // These two follow whatever the chain gave, even when "search" itself was not found.
  screens.push_back(VXString(u"tel_info"));
  screens.push_back(VXString(u"chart_info"));
}

void AddMainScreensItem(int n, const vxchar* name) {
  const VXString page(name ? name : u"");
  CLangManager* lm = GetLangManager();
  // n counts from 0: for n = 0 and page "search" the text of "@search_small_title" is stored as
  // "main1_txt". The text is looked up now, so a later change of the title needs a new call.
  lm->AddString(Numbered(u"main%d_txt", n + 1).c_str(), lm->GetString(Formatted(u"@%s_small_title", page).c_str()).c_str());
  lm->AddString(Numbered(u"main%d_img", n + 1).c_str(), GetScreenImageName(page).c_str());
  // The slot's button invokes "main1", and this entry turns that into the page's name.
  CVXMenu2::mapMatchInvoke2Cmd()[Numbered(u"main%d", n + 1)] = page;
}

VXString GetScreenImageName(const VXString& name) {
  CLangManager* lm = GetLangManager();
  const VXString palette = lm->GetString(u"@curpalette");
  VXXMLDocument* doc = lm->GetContainer(u"menu", u"MainCommands");
  if (doc != nullptr) {
    MenuDocPosition keep(doc);
    if (doc->Navigate(Formatted(u"\\\\menu:name=MainCommands\\items\\item:name=%s", name).c_str(), 0) == 0)
      return Formatted(u"%s:%s", palette, doc->GetPropertyStr(u"image", u""));
  }
  // Without an entry in "MainCommands" the name is built: palette "day" and page "search" give
  // "day:su_search".
  return Formatted(u"%s:su_%s", palette, name);
}
