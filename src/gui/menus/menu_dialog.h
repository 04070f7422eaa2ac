// CVXMenu2: the dialog that shows one menu page of the language pack through
// the page's layout, turns an invoked item into the command it ends with and
// switches pages inside the open dialog; with the menu system's shared
// tables (the open menus, invoke texts to commands, all menu pages, the quick
// menu's catalogue, the dynamic items, the settings sub-pages) and the go
// command. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "gui/dialogs/layout_dialog.h"
#include "foundation/storage/settings_list.h"
#include "gui/menus/menu_records.h"

class CVXMenu2 : public CSimpleLayoutDlg {
 public:
  CVXMenu2(void* hwnd, int kind, const vxchar* menuName);

  // 0 when the page has no layout (nothing shown), 3 for the go command
  // (kind 0 only), otherwise the dialog's close code.
  int DoModal() override;
  int Invoke(const vxchar* text) override;
  // The menu system's page rebuild for the current screen.
  void InitLayoutsMap() override;
  // The page laid out again for the new size, rebuilt when the screen
  // changed since the pages were built.
  int OnSize(unsigned int type, int cx, int cy) override;
  // The menu system's items for the screen's orientation.
  virtual void ChangeVertHorItems();
  bool ProcessInternalCmd(const vxchar* text, const VXString& translated, const VXString& command);
  bool ProcessAction(const vxchar* text, const VXString& translated, const VXString& command);
  bool ProcessStartupInvoke(const vxchar* text, const VXString& translated, const VXString& command);
  int SetTemplate(const vxchar* name);
  // The dynamic items refreshed from their settings, then the page's texts.
  void InitTexts();
  // Updates a dynamic item on its page and on its quick-menu slot.
  void ProcessSetting2Menu(const VXString& menu, const VXString& item);
  // Updates one item node (or quick slot) from the setting named item.
  void ProcessSetting2Menu(const VXString& menu, const VXString& item, const VXString& targetMenu,
                           const VXString& targetItem);
  // The items of sub-page name taken from list (an entry naming no setting
  // becomes an action row); allBool: every entry a Boolean setting.
  static VXSetingsList GetSettingsSubList(const VXString& name, bool& allBool, VXSetingsList* list);
  // The edited items of sub copied back into list by key.
  static void FillSettingsBySubSettings(const VXSetingsList& sub, VXSetingsList* list);
  // The layout's keyboard moves on to the next language that takes part in
  // the keyboard cycle, wrapping round the list.
  void OnChangeKeyboardLang();
  // The current page's "title" property into the string table as "title";
  // false (nothing stored) when the page is not found.
  bool UpdateMenuTitleProp();
  // n - 1 for "quick" and the decimal n (no leading zero, at most nine
  // digits, nothing after them), else -1.
  static int GetQuickMenuIndex(const vxchar* cmd);
  void SetSettings(VXSetingsList* settings) { m_settings = settings; }
  VXSetingsList* GetSettings() const { return m_settings; }
  int GetKind() const { return m_kind; }

  static bool IsMenuExists(const vxchar* name);
  // The menus open now, innermost last.
  static vx_vector<VXString>& m_arMenuName();
  // Invoke texts to commands, compared case-sensitively.
  static vx_map<VXString, VXString>& mapMatchInvoke2Cmd();
  static vx_vector<VXString>& m_arAllMenuList();
  // The menus marked for the quick menu, and the chain of screen pages.
  static vx_vector<VXString>& m_arQMMenuList();
  static vx_vector<VXString>& m_arScreens();
  // The actions a quick-menu slot can take.
  static vx_vector<qmItem_t>& m_arQmItems();
  // Menu items whose text and image follow a setting.
  static vx_vector<nonStatItem_t>& m_arNonStaticItems();
  // Settings sub-pages by name, compared case-sensitively.
  static vx_map<VXString, subSetItem_t>& m_mapSubSettings();
  // The sub-page of that exact name, or null.
  static subSetItem_t* GetSubSet(const vxchar* name);

 protected:
  // The open-menu stack names the page shown after a flip too.
  void OnPageFlipped() override;

 private:
  int m_kind;
  VXSetingsList* m_settings = nullptr;
};

// cmd equals, case-sensitively, the text of "@GO".
bool IsGoCommand(const vxchar* cmd);
// The settings sub-pages of the "marker" document's "menulist".
void InitMapSubSettings();
// The dynamic items of the "dynamic" list, each bound to its first place
// in the menus in the order of all menus; favourites items never.
void InitArNonStaticItems();
// n - 1 for "fav" and the decimal n (at most nine digits, nothing after
// them); -1 for anything else and for n = 0.
int GetFavoritesIndex(const vxchar* cmd);
