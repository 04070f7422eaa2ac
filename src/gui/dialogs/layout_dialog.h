// CLayoutDialog: the dialog whose content is a layout of the language pack,
// shown through a UI context shared by every dialog that names the same
// layout (the page cache), with the page's auto-hide time and rectangle;
// and CSimpleLayoutDlg, the layout dialog that takes its layout's commands,
// keeps the command it ends with and the history of the menu pages shown
// before. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "gui/context/ui_context.h"
#include "gui/dialogs/command_dialog.h"

class CLayoutDialog : public CADMBaseDialog {
 public:
  CLayoutDialog(void* hwnd, const vxchar* layout);

  int OnDestroy() override;
  int OnKeyDown(unsigned int key, unsigned int a, unsigned int b) override;
  int OnKeyPress(unsigned int ch) override;
  int OnTimer(unsigned int id) override;
  int OnInitDialog() override;
  void OnPressReturn() override;
  int Invoke(const vxchar* command) override;
  void BaseDrawer(const vxRect& rect, CViewPort& viewport) override;
  // A command no handler took ends the dialog with 1.
  virtual void OnExecSkippedCommand() { OnOK(); }
  virtual int ButtonPressed(CADMButton*) { return 0; }

  void SetLayout(const vxchar* layout) { m_layoutName = layout ? layout : u""; }
  const VXString& GetLayout() const { return m_layoutName; }
  VXUIContext* SetLayoutManager(const vxchar* name);
  // The context in use: the shared page of the layout manager name, or the
  // dialog's own while that name is empty; null when the page cannot be built.
  VXUIContext* GetLayoutManager();
  void SetConnection(ILayoutManagerConnection* connection);
  ILayoutManagerConnection* GetConnection() const { return m_connection; }
  int SetActiveLayout(const vxchar* name);
  int SetActivePage(const vxchar* menuName);
  vxRect GetDefRect() const;

  // 1 when the page of that layout exists afterwards.
  static int AddPage2Map(const vxchar* name, const vxRect& rect);
  // A page inside one of its own input handlers waits in the locked map.
  static void ClearPageMap();
  // 0 while a locked page is still busy (all of them are kept).
  static int ClearLockedPageMap();
  static VXUIContext* FindPage(const vxchar* name);
  // The screen rectangle the pages were built for; all zero until set.
  static void SetRectPageMap(const tagRECT& rect);
  static tagRECT GetRectPageMap();
  // 0: the screen is the one the pages were built for (or none was stored);
  // 1: the same size turned by a quarter turn; 2: another size.
  static int IsRecalcPageMap();
  static vxRect FullScreenRect();

 private:
  VXUIContext m_ownContext;
  VXString m_layoutName;
  vxRect m_layoutRect = {0, 0, 0, 0};
  VXString m_layoutManagerName;
  ILayoutManagerConnection* m_connection = nullptr;
};

class CSimpleLayoutDlg : public CLayoutDialog, public ILayoutManagerConnection {
 public:
  CSimpleLayoutDlg(void* hwnd, const vxchar* layout);
  ~CSimpleLayoutDlg() override;

  int OnKeyDown(unsigned int key, unsigned int a, unsigned int b) override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnInitDialog() override;
  int Invoke(const vxchar* command) override;
  int ButtonPressed(CADMButton* button) override;
  int InvokeMouseDown(const vxchar*) override { return 0; }
  virtual void OnCloseDlg();

  const vxchar* GetCommand() const { return m_resultCommand.c_str(); }
  CADMButton* GetSelectedButton() const { return m_selectedButton; }
  const vxchar* GetCurrentMenu() const { return m_currentMenu.c_str(); }
  int OnPressArrow(unsigned long key);
  void ProcessNextPage() { FlipPage(u"@nextmenu", u"nextmenu"); }
  void ProcessPrevPage() { FlipPage(u"@prevmenu", u"prevmenu"); }

  // The same name is never stored twice in a row (compared ignoring case).
  static void PushPrevMenu(const VXString& name, vx_vector<VXString>& history);
  void PushPrevMenu(const VXString& name) { PushPrevMenu(name, m_menuHistory); }
  // The last entry that differs from current, the entries taken dropped;
  // a "_byopt" entry gives its part before it.
  static VXString PopPrevMenu(const VXString& current, vx_vector<VXString>& history);
  VXString PopPrevMenu() { return PopPrevMenu(m_currentMenu, m_menuHistory); }
  vx_vector<VXString>& MenuHistory() { return m_menuHistory; }

 protected:
  // After a page flip made another page current.
  virtual void OnPageFlipped() {}

  VXString m_resultCommand;
  VXString m_currentMenu;

 private:
  void FlipPage(const vxchar* key, const vxchar* missing);

  vx_vector<VXString> m_menuHistory;
  CADMButton* m_selectedButton = nullptr;
  bool m_pressed = false;
  vxPoint m_pressPoint = {-10000, -10000};
};
