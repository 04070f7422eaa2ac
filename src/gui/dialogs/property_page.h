// VXPropertyPage: the base of the search pages, a layout menu page with the
// search keyboard and its result rows (or a button menu), ended with a page
// result code, and the keyboard state (typed text, selected result, result
// page) that stepping back restores. GUI layer; engine thread.
#pragma once

#include <cstdint>
#include <deque>

#include "gui/context/keyboard_desc.h"
#include "gui/menus/advanced_menu_ex.h"
#include "gui/menus/menu_dialog.h"
#include "gui/search_keyboard/property_page_data.h"
#include "gui/search_keyboard/search_keyboard.h"
#include "resources/map_property.h"

class VXPropertyPage : public CVXMenu2, public IChangeKBDNotifier {
 public:
  // kLoadFailed: a search page whose index did not load; nothing taken.
  enum PageResult : int32_t { kNone = 0, kClose = 1, kBack = 2, kNext = 3, kLoadFailed = 4, kDone = 5, kAction = 6 };

  // What the page keeps of its keyboard when the user goes on.
  struct SavedState {
    bool t9 = true;
    bool flag = false;
    VXString text;
    VXString menu;
    int32_t page = 0;
    int32_t selRow = -1;
    int32_t selItem = -1;
  };

  VXPropertyPage(const VXString& pageName, void* hwnd, unsigned long kind, bool menuMode, bool t9);
  ~VXPropertyPage() override;

  virtual int SetData(VXPropertyPageData*) { return 1; }
  virtual VXPropertyPageData* GetData() { return nullptr; }
  virtual void SaveState();
  virtual void RestoreState();
  virtual void DropState();
  virtual void ClearContent();
  // 3 without a POI search, 1 when the region is not found, else 0.
  virtual int SetRegion4Search(VX_MAP_PROPERTY kind, const vxchar* region, int mode);
  virtual void OnKBDTypeChanged(const vxchar* type);
  virtual void OnCmdClose() { EndPage(kClose); }
  virtual void OnCmdBack() { EndPage(kBack); }
  virtual void OnCmdNext() { EndPage(kNext); }
  virtual void OnCmdDone() { EndPage(kDone); }
  virtual void OnChangeKeyboardType();
  virtual void OnChangeKeyboardLang();
  virtual void OnPressAction() { EndPage(kAction); }
  virtual void OnHideKbd();
  virtual void OnShowKbd();

  int OnSize(unsigned int type, int cx, int cy) override;
  int OnKeyDown(unsigned int key, unsigned int a, unsigned int b) override;
  int OnTimer(unsigned int id) override;
  void OnOK() override;
  void OnCancel() override;
  int OnInitDialog() override;
  void OnPressReturn() override;
  void OnChangeKeyboardType(const vxchar* type) override { OnKBDTypeChanged(type); }

  // The result rows: two texts per row, the row's value (index, or kind when
  // index is -1), its flags and image.
  void AddItem2List(int kind, const VXString& name, const VXString& text, const VXString& image, int count,
                    unsigned int index, unsigned int flags);
  void GetSelItemNdxsByName(const vxchar* name, SEngineIndex* found, int& item, int& pos, bool byName);
  // 3 without a POI search or a map catalog, 1 when the map or its index
  // does not open, else 0.
  int LoadPoiSearchByFileName(const vxchar* folder, const vxchar* file, VX_MAP_PROPERTY kind);
  // Always 1; the arrows of the key-driven mode move between the keyboard
  // and the result list.
  int OnPressArrow(unsigned long key);

  int GetPageResult() const { return m_pageResult; }
  bool GetKeep() const { return m_keep; }
  void SetKeep(bool keep) { m_keep = keep; }
  void SetT9(bool t9) { m_t9 = t9; }
  void SetKbdToggle(bool on) { m_kbdToggle = on; }
  const VXString& GetPageName() const { return m_pageName; }
  void SetRowTemplate(const VXString& name) { m_rowTemplate = name; }
  const SavedState& GetState() const { return m_state; }
  // A state is saved only with a selected result.
  bool HasSavedState() const { return m_state.selRow >= 0; }
  CSearchKeyboard& Keyboard() { return m_keyboard; }
  const di::IntrusivePtr<VirtualKeyboardStore>& Store() const { return m_store; }

 protected:
  // Next keeps the state while the rows and the selection are still there:
  // OnOK clears them, so a save after the run (the wizard's) finds nothing
  // selected and keeps this one.
  void EndPage(PageResult code) {
    m_pageResult = code;
    if (code == kNext) SaveState();
    OnOK();
  }

  di::IntrusivePtr<VirtualKeyboardStore> m_store;
  CSearchKeyboard m_keyboard;
  CAdvancedMenuEx m_menu;
  bool m_menuMode;
  bool m_t9;
  unsigned long m_kind;
  bool m_keep = false;
  bool m_kbdToggle = true;
  VXString m_pageName;
  SavedState m_state;
  int32_t m_pageResult = kNone;
  // The rows' first texts point into these: a deque keeps them in place as
  // rows are added.
  std::deque<VXString, vx_allocator<VXString>> m_texts;
  VXString m_rowTemplate{u"SearchListElement"};

 private:
  bool OpenMenus(VXUIContext* context);
  // The key-driven mode's arrow while the keyboard is hidden; whether the
  // layout took it.
  bool ArrowWithHiddenKeyboard(VXUIContext* context, unsigned long key);

  di::IntrusivePtr<VirtKeyboardElemManager> m_elementManager;
};
