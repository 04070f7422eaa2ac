// CAdvancedMenu: the button menu of the full-screen dialogs, built from a
// "menu" node of a language-pack document into a grid of buttons with
// paging, a stack of the menus it came from, the handlers bound to button
// names, touches, arrow keys and presses. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/base/property_container.h"
#include "gui/context/abstract_menu.h"
#include "gui/menus/menu_button.h"

class CImageContainer;
class CLayoutCellClass;
class VXXMLDocument;

// The press status handed to handlers: 0 not handled, 1 handled, 2 an item
// was selected.
typedef int32_t ADM_STATE;

class CAdvancedMenu : public IAbstractMenu {
 public:
  typedef bool (CAdvancedMenu::*Handler)(ADM_STATE& state);
  enum BuildFlags : unsigned long { kClearOnly = 1, kNoNextPageCell = 2 };

  CAdvancedMenu();
  CAdvancedMenu(const CAdvancedMenu&) = delete;
  CAdvancedMenu& operator=(const CAdvancedMenu&) = delete;

  // IAbstractMenu.
  void DrawMenu(const vxRect& rect, CViewPort& viewport) override;
  void PreDrawMenu(const vxRect& rect, CViewPort& viewport) override;
  void PostDrawMenu(const vxRect& rect, CViewPort& viewport, const vxchar* filter) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  CADMButton* GetActiveButton() override { return m_activeButton; }
  CADMButton* GetSelectedButton() override { return m_selectedButton; }
  void SetActiveButton(CADMButton* button) override;
  void SetSelectedButton(CADMButton* button) override { m_selectedButton = button; }
  int ExecuteButton(CADMButton*) override { return 0; }
  int OnMouseWheel(unsigned int, short, const vxPoint&) override { return 0; }
  bool IsSelectedItemInPoint(const vxPoint&) override { return false; }
  vxRect GetDrawRect() override { return m_drawRect; }

  virtual void ClearButtons();
  virtual CADMButton* FindButtonByPoint(const vxPoint& point);
  ~CAdvancedMenu() override;
  virtual long SetCurrentMenu(const vxchar* name, bool push);
  virtual long CreateRegularMenu(const vxRect& rect, unsigned long flags);
  virtual long UpdateRegularMenu();
  virtual void ItemSelected(CADMButton*, ADM_STATE&) {}
  virtual unsigned long GetButtonColor(const vxchar* name, const vxchar* cls);
  virtual unsigned long GetPressedButtonColor(const vxchar* name, const vxchar* cls);
  virtual int QueryRepeat(const vxchar*) { return 0; }
  virtual bool GetExtraRect(tagRECT&) const { return false; }
  virtual void SetExtraRectActive(bool active) { m_extraRectActive = active; }
  virtual bool IsExtraRectActive() const { return m_extraRectActive; }
  virtual int OnExtraRectArrow(unsigned long) { return 0; }
  virtual int OnTextArrow(unsigned long) { return 0; }
  virtual int OnExtraRectPressReturn() { return 0; }
  virtual ADM_STATE ButtonPressed(CADMButton* button);
  // The menu's extended-properties container, emptied; an override fills it
  // with what replaces a control button's attributes.
  virtual CPropertyContainer* GetExtendedButtonProps(const vxchar*);
  virtual void OnPressKey(unsigned long) {}
  virtual int ListUp() { return 0; }
  virtual int ListDown() { return 0; }

  // Menu selection and stack; results 0 done, 1 nothing to do, 0x80004003
  // a missing name or document, 0x80070057 an empty name.
  long SwitchCurrentMenu(const vxchar* name);
  long BackMenu();
  VXString GetCurrentMenu() const { return m_menuName; }
  int NumMenusInStack() const { return static_cast<int>(m_stack.size()); }
  long ToXMLRoot();
  VXXMLDocument* GetActiveXML() const { return m_doc; }
  void SetActiveXML(VXXMLDocument* doc) { m_doc = doc; }
  long LoadMenu(const vxchar* file, const vxchar* menu);
  void SetImageContainer(CImageContainer* images) { m_images = images; }
  CImageContainer* GetImageContainer() const { return m_images; }
  static void SetRuleByKeys(bool on) { m_RuleByKeys = on; }
  static bool GetRuleByKeys() { return m_RuleByKeys; }
  bool OnButtonDone(ADM_STATE&) { return true; }

  // Building.
  long ProcessNode(VXXMLDocument* doc, const vxRect& rect, int start, bool paging);
  CADMButton* AddButton(CADMButton& button);
  CADMButton* FindButtonByName(const vxchar* name);
  // One button from the item the document stands on, at rect or at its
  // "x", "y", "cx", "cy"; the stored button, or null.
  CADMButton* CreateDefaultButton(VXXMLDocument* node, vxRect* rect);
  const vx_vector<CADMButton>& Buttons() const { return m_buttons; }
  static VXString GetMenuItemName(VXXMLDocument* node, eExtraButtons kind);
  static VXString GetMenuItemTip(VXXMLDocument* node, eExtraButtons kind);

  // Paging.
  int GetFirstItemIndex() const { return m_firstItem; }
  int SetFirstItemIndex(int index);
  int GetItemsPerPage() const { return m_itemsPerPage; }
  void NextPage();
  void BackPage();

  // Selection state.
  void SetSelectedItem(const VXString& name, unsigned long id) { m_selectedName = name, m_selectedId = id; }
  VXString GetSelectedItemName() const { return m_selectedName; }
  int GetSelectedItemID(unsigned long* out) const;
  void ClearState();

  // Interaction.
  void SetAnyButtonActive();
  void OnArrow(unsigned long key);
  ADM_STATE OnMenuPressReturn();
  void ItemSelectedInternal(CADMButton* button, ADM_STATE& state);
  bool RegisterHandler(const vxchar* name, Handler handler, bool);
  ADM_STATE PressButton(const vxchar* name);
  int GetRptCount() const { return m_repeatCount; }
  void SetRptCount(int count) { m_repeatCount = count; }
  bool IsListFocus() const { return m_listFocus; }

  // Colour scheme: only the keys present overwrite.
  void LoadColorScheme(VXXMLDocument* doc);
  static unsigned long ColorFromString(const vxchar* text);
  unsigned long GetColor(int index) const { return m_colors[index]; }

  // The cell classes of the menu's drawing: "list_<menu>" else "list", and
  // the background, header and selected forms; null when neither exists.
  const CLayoutCellClass* GetCellClass() const;
  const CLayoutCellClass* GetBGCellClass() const;
  const CLayoutCellClass* GetHeaderCellClass() const;
  const CLayoutCellClass* GetSelCellClass() const;

 protected:
  // Pops the document's saved position on every way out of a build.
  class SavedPosition {
   public:
    explicit SavedPosition(VXXMLDocument* doc);
    ~SavedPosition();
    SavedPosition(const SavedPosition&) = delete;
    SavedPosition& operator=(const SavedPosition&) = delete;

   private:
    VXXMLDocument* m_doc;
  };

  // The first button containing the point, whatever a derived menu does.
  CADMButton* ButtonAt(const vxPoint& point);
  void BuildCell(VXXMLDocument* doc, const vxRect& cell, eExtraButtons kind, bool withNode);
  const CLayoutCellClass* MenuClass(const vxchar* format, const vxchar* fallback) const;
  void StartControlRow(const CADMButton& first, const vxRect& rect, CViewPort& vp);

  vxRect m_drawRect{0, 0, 0, 0};
  unsigned long m_buildFlags = 0;
  int32_t m_repeatCount = 0;
  bool m_listFocus = false;
  CADMButton* m_activeButton = nullptr;
  CImageContainer* m_images = nullptr;
  int32_t m_firstItem = 0;
  int32_t m_itemsPerPage = 0;
  VXString m_menuName;
  unsigned long m_colors[10];
  vx_map<VXString, Handler> m_handlers;
  vx_vector<CADMButton> m_buttons;
  VXXMLDocument* m_doc = nullptr;
  vx_vector<VXString> m_stack;
  uint32_t m_downTick = 0;
  VXString m_selectedName;
  unsigned long m_selectedId = 0;
  CADMButton* m_selectedButton = nullptr;
  bool m_extraRectActive = false;
  CPropertyContainer m_extendedProps;
  // The menu attributes of the build under way.
  VXString m_itemClass, m_itemLang;
  int32_t m_itemFontSize = 0;

  static bool m_RuleByKeys;
};

bool GetPropertyColor(VXXMLDocument* doc, const VXString& key, unsigned long& out);

// Whether an arrow key drops a candidate rectangle: itself, an empty one,
// another key than 37 to 40, or one beside the current rectangle's span.
struct c_not_in_button_interval {
  tagRECT ref;
  unsigned long key;
  bool operator()(const tagRECT& candidate) const;
};
