// Palettes, orientation values, the page cache rebuild and the menus'
// images.
#include "gui/menus/menu_palette.h"

#include "gui/base/cell_class.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/menus/menu_panel_hooks.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

namespace {

// Brings the string table, style classes, cached images and layout pages in line with the palette,
// the time of day and the screen's orientation. The current palette's name is kept in the language
// manager's table and image names are stored there as "palette:name". Both the palette change and
// the full re-layout drop cached bitmaps before they rebuild anything. Values for the orientation
// are set before the layout pages or panels are renewed.
VXString Joined(const vxchar* format, const VXString& a, const VXString& b, const VXString& c = VXString()) {
  VXString text;
  text.Format(format, a.c_str(), b.c_str(), c.c_str());
  return text;
}

bool ReadItemList(VXXMLDocument* doc, const VXString& name) {
  return ForEachMenuChild(doc, Joined(u"\\\\itemlist:name=%s", name, VXString()), u"item", [](VXXMLDocument* item) {
    const VXString key = item->GetPropertyStr(u"name", u"");
    const VXString value = item->GetPropertyStr(u"val", u"");
    if (!key.empty() && !value.empty()) GetLangManager()->AddString(key.c_str(), value.c_str());
  });
}

}  // namespace

void SwitchPalette(const vxchar* palette) {
  CLangManager* lm = GetLangManager();
  const VXString name(palette ? palette : u"");
  if (lm->GetString(u"@curpalette") == name) return;
  lm->AddString(u"@curpalette", name.c_str());
  // The name is stored again for each code the manager lists, besides the entry that the
  // comparison above reads.
  for (unsigned cp : lm->GetVecCodes()) lm->AddString(u"curpalette", name.c_str(), cp);
  VXXMLDocument* doc = lm->GetContainer(u"layout", u"marker");
  if (doc == nullptr) return;
  const bool listed = ForEachMenuChild(doc, VXString(u"\\\\palette:name=default"), u"image", [&](VXXMLDocument* image) {
    const VXString n = image->GetPropertyStr(u"name", u"");
    // With palette "night" the entry "go" becomes "night:go", so a layout that uses the plain id
    // follows the palette.
    lm->AddString(n.c_str(), Joined(u"%s:%s", name, n).c_str());
  });
  // Comes last, when the image names already point at the new palette.
  if (listed) InitMapCellClasses();
}

void InitLayoutsMap() {
  if (GetLangManager() == nullptr) return;
  // The cached pages go before the new rectangle is set, so none laid out for the old one remains.
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::SetRectPageMap(CLayoutDialog::FullScreenRect());
  SwitchPalette(GetCurPaletteName().c_str());
}

void ChangeVertHorItems() {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"layout", u"marker");
  if (doc == nullptr) return;
  IScreenInfo* screen = GetIScreenInfo();
  // 800 by 480 gives "hor". A square screen, or none, counts as "vert".
  const bool wide = screen && screen->GetFullScreenHeight() < screen->GetFullScreenWidth();
  const VXString orientation(wide ? u"hor" : u"vert");
  CVxCommand* controller = GetCommandProcessor();
  // Panel view 2 takes the night values even when GetNight is false.
  const bool night = controller->GetNight() || controller->GetPanelView() == 2;
  // At night on a wide screen "hor_night" is tried first, and "hor" is read only when that list is
  // not found. The two are not merged.
  if (!ReadItemList(doc, Joined(u"%s_%s", orientation, VXString(night ? u"night" : u"day"))))
    ReadItemList(doc, orientation);
}

void VXM_ChangePalette() {
  GetImageContainer()->ClearMapBitmaps(false);
  InitMapCellClasses();
}

void VXM_ChangeDayNight() {
  VXM_ChangePalette();
  ChangeVertHorItems();
  // The panels come last, so that they re-initialise from the new classes and values.
  VxPanelsReinitAll();
}

void VXM_InitLayoutsMap() {
  GetImageContainer()->ClearMapBitmaps(false);
  ChangeVertHorItems();
  InitLayoutsMap();
}

void LoadMenuImages(const vxchar* palette) {
  CLangManager* lm = GetLangManager();
  const VXString name(palette ? palette : u"");
  CImageContainer* images = GetImageContainer();
  // Called only for its effect on the container: the result is ignored and no outputs are asked
  // for.
  auto load = [&](const VXString& key) { images->GetMenuItemImage(key.c_str(), nullptr, nullptr, false); };
  for (const VXString& menu : CVXMenu2::m_arAllMenuList()) {
    VXXMLDocument* doc = lm->GetContainer(u"menu", menu.c_str());
    if (doc == nullptr) continue;
    ForEachMenuChild(doc, Joined(u"\\\\menu:name=%s\\items", menu, VXString()), u"item", [&](VXXMLDocument* item) {
      load(Joined(u"%s:%s", name, item->GetPropertyStr(u"image", u"")));
    });
  }
  for (const nonStatItem_t& dynamic : CVXMenu2::m_arNonStaticItems()) {
    // Palette "day", page "map" and item "sound" give "day:map_sound_on", the same page, item and
    // state pattern that ProcessSetting2Menu writes.
    load(Joined(u"%s:%s_%s_on", name, dynamic.menu, dynamic.item));
    load(Joined(u"%s:%s_%s_off", name, dynamic.menu, dynamic.item));
  }
}
