// CVXMenu2's settings sub-pages and dynamic items: the sub-pages read from
// the "marker" document, their item lists, and the menu items (and quick
// slots) whose texts and images follow a setting.
#include <algorithm>

#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/menus/quick_menu.h"

namespace {

// Loads the settings sub-pages and the dynamic menu items from the "marker" document into
// CVXMenu2's shared tables, and keeps menu texts in step with the settings. InitArNonStaticItems
// walks the list of all menus, which must be filled before it. For a dialog, GetSettingsSubList
// picks the settings of one sub-page, and FillSettingsBySubSettings later writes the edited ones
// back by key. ProcessSetting2Menu shows a setting's state on its menu item and on the quick slot
// that runs the same command.
VXString Translate(const VXString& id) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, id.c_str());
  return VXString(buf);
}

VXString Formatted(const vxchar* format, const VXString& a, const VXString& b = VXString()) {
  VXString text;
  text.Format(format, a.c_str(), b.c_str());
  return text;
}

VXXMLDocument* Marker() { return GetLangManager()->GetContainer(u"menu", u"marker"); }

// The item's name, or empty.
VXString ItemName(VXXMLDocument* doc) { return doc->GetPropertyStr(u"name", u""); }

// Binds the menu's items to the pending dynamic names, in item order.
void BindItems(const VXString& menu, vx_vector<VXString>& pending) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", menu.c_str());
  if (doc == nullptr) return;
  ForEachMenuChild(doc, Formatted(u"\\\\menu:name=%s\\items", menu), u"item", [&](VXXMLDocument* item) {
    const VXString name = ItemName(item);
    // Once every name is bound the rest of the walk does nothing. Items that GetFavoritesIndex
    // knows are passed over even if their name is pending.
    if (pending.empty() || GetFavoritesIndex(name.c_str()) >= 0) return;
    auto it = std::find_if(pending.begin(), pending.end(),
                           [&](const VXString& p) { return p.CompareNoCase(name.c_str()) == 0; });
    if (it == pending.end()) return;
    // The menu item's own spelling is stored, as the match with the pending name ignores case.
    CVXMenu2::m_arNonStaticItems().push_back(nonStatItem_t{name, menu});
    // A match uses up the pending entry, so a name listed once is bound to the first page that has
    // it, in the order of the menu list.
    pending.erase(it);
  });
}

// The list's text with the first selected option's, for the list kinds.
VXString ListText(const VXSetting& s, const VXString& item) {
  VXString text = Translate(VXString(u"@") + item);
  // Check lists show their title alone, since several options may be checked at once.
  if (s.kind != kSetRadioList) return text;
  for (unsigned i = 0; i < s.children.size(); ++i) {
    const VXSetting& option = s.children[i];
    // A title "Units" whose checked option translates to "Miles" gives "Units - Miles". With no
    // option checked the title stands alone.
    if (option.checked) return Formatted(u"%s - %s", text, Translate(VXString(u"@") + option.value_text));
  }
  return text;
}

}  // namespace

void InitMapSubSettings() {
  vx_map<VXString, subSetItem_t>& pages = CVXMenu2::m_mapSubSettings();
  // Emptied before the document is looked up, so without it the table is empty and holds no old
  // pages.
  pages.clear();
  VXXMLDocument* doc = Marker();
  if (doc == nullptr) return;
  ForEachMenuChild(doc, VXString(u"\\\\menulist"), u"setting", [&](VXXMLDocument* setting) {
    subSetItem_t page;
    const VXString key = ItemName(setting);
    page.menu = setting->GetPropertyStr(u"menu", u"");
    if (page.menu.empty()) page.menu = u"OptionsDlg";
    // Copied, because reaching a child moves the current node and the next child must be sought
    // from this setting again.
    const int32_t node = *setting->GetCurrentNode();
    int32_t count = 0;
    setting->ItemCount(u"subseting", &count);
    for (int32_t i = 0; i < count; ++i) {
      setting->SetCurrentNode(&node);
      if (setting->Navigate(u"subseting", i) != 0) break;
      page.items.push_back(subSetting_t{ItemName(setting), setting->GetPropertyStr(u"layout", u""),
                                        setting->GetPropertyStr(u"info", u"")});
    }
    // A key that occurs twice keeps the later page.
    pages[key] = page;
  });
}

void InitArNonStaticItems() {
  CVXMenu2::m_arNonStaticItems().clear();
  VXXMLDocument* doc = Marker();
  if (doc == nullptr) return;
  vx_vector<VXString> pending;
  // The names are gathered first and matched afterwards, as BindItems walks other menus and takes
  // names out of the list.
  ForEachMenuChild(doc, VXString(u"\\\\itemlist:name=dynamic"), u"item", [&](VXXMLDocument* item) {
    const VXString name = ItemName(item);
    if (!name.empty()) pending.push_back(name);
  });
  for (const VXString& menu : CVXMenu2::m_arAllMenuList()) {
    if (pending.empty()) break;
    BindItems(menu, pending);
  }
}

VXSetingsList CVXMenu2::GetSettingsSubList(const VXString& name, bool& allBool, VXSetingsList* list) {
  VXSetingsList result;
  const subSetItem_t* page = GetSubSet(name.c_str());
  if (page == nullptr || page->items.empty()) return result;
  // Set only once the page is known to have entries. For a missing or empty page allBool keeps the
  // caller's value, so the caller must initialise it.
  allBool = true;
  for (const subSetting_t& entry : page->items) {
    VXSetting* s = list ? list->GetSetting(entry.name.c_str()) : nullptr;
    if (s == nullptr) {
      // An entry that list does not hold becomes an action row, and one such row is enough to make
      // allBool false.
      allBool = false;
      result.AddAction(entry.name.c_str(), entry.name.c_str(), true, entry.layout.c_str(), entry.info.c_str());
      continue;
    }
    if (s->kind != kSetBool) allBool = false;
    // s points into the caller's list, so the row layout is written there as well as into the
    // result.
    s->second_text = entry.layout;
    result.Add(*s);
  }
  return result;
}

void CVXMenu2::FillSettingsBySubSettings(const VXSetingsList& sub, VXSetingsList* list) {
  if (list == nullptr) return;
  for (unsigned i = 0; i < sub.size(); ++i) {
    const VXSetting& edited = sub[i];
    // The whole record is replaced, not just its value. A key that list does not hold is skipped,
    // so no setting is added.
    if (VXSetting* s = list->GetSetting(edited.key.c_str())) *s = edited;
  }
}

void CVXMenu2::ProcessSetting2Menu(const VXString& menu, const VXString& item) {
  ProcessSetting2Menu(menu, item, menu, item);
  const VXString slot = QuickMenuItemByCommand(item);
  // The second call still passes the original menu and item, because they name the setting and its
  // images; only the target changes.
  if (!slot.empty()) ProcessSetting2Menu(menu, item, VXString(u"QuickMenu"), slot);
}

void CVXMenu2::ProcessSetting2Menu(const VXString& menu, const VXString& item, const VXString& targetMenu,
                                   const VXString& targetItem) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", targetMenu.c_str());
  VXSetting* s = doc && m_settings ? m_settings->GetSetting(item.c_str()) : nullptr;
  if (s == nullptr) return;
  MenuDocPosition keep(doc);
  if (doc->Navigate(Formatted(u"\\\\menu:name=%s\\items", targetMenu).c_str(), 0) != 0) return;
  // Relative to the items node that the line above reached, so the order of the two steps matters.
  if (doc->Navigate(Formatted(u"item:name=%s", targetItem).c_str(), 0) != 0) return;
  // An index of 0 or more means a quick slot, whose text and image live in the string table and
  // not in the document's properties.
  const int slot = GetQuickMenuIndex(targetItem.c_str());
  if (s->kind == kSetBool) {
    const vxchar* state = s->checked ? u"on" : u"off";
    // For a checked "sound" on page "map" the image is "@map_sound_on", the text "@sound_on" and
    // the status "@stat_on".
    const VXString image = Formatted(u"@%s_%s_", menu, item) + state;
    const VXString text = Formatted(u"@%s_", item) + state;
    if (slot >= 0) return AddQuickMenuItem(slot, text.c_str(), image.c_str());
    doc->SetProperty(VXString(u"image"), image);
    doc->SetProperty(VXString(u"tip"), text);
    doc->SetProperty(VXString(u"status"), VXString(u"@stat_") + state);
  } else if (s->kind == kSetCheckList || s->kind == kSetRadioList) {
    const VXString text = ListText(*s, item);
    if (slot >= 0) {
      VXString key;
      // The index counts from 0 and the ids from 1, so index 0 writes "quick1_txt". The slot's
      // image stays as it is.
      key.Format(u"quick%d_txt", slot + 1);
      return GetLangManager()->AddString(key.c_str(), text.c_str());
    }
    doc->SetProperty(VXString(u"tip"), text);
    doc->SetProperty(VXString(u"status"), VXString());
  } else {
    // Other kinds have no state to show: the status is emptied, while tip and image are kept.
    doc->SetProperty(VXString(u"status"), VXString());
  }
}
