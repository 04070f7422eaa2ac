// CVXMenu2: the dialog that shows one menu page of the language pack through
// the page's layout, turns an invoked item into the command it ends with and
// switches pages inside the open dialog; with the menu system's shared
// tables (the open menus, invoke texts to commands, all menu pages) and the
// go command. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "gui/dialogs/layout_dialog.h"

class VXSetingsList;

class CVXMenu2 : public CSimpleLayoutDlg {
 public:
  CVXMenu2(void* hwnd, int kind, const vxchar* menuName);

  // 0 when the page has no layout (nothing shown), 3 for the go command
  // (kind 0 only), otherwise the dialog's close code.
  int DoModal() override;
  int Invoke(const vxchar* text) override;
  // The menu system's page rebuild for the current screen.
  void InitLayoutsMap() override;
  bool ProcessInternalCmd(const vxchar* text, const VXString& translated, const VXString& command);
  bool ProcessAction(const vxchar* text, const VXString& translated, const VXString& command);
  bool ProcessStartupInvoke(const vxchar* text, const VXString& translated, const VXString& command);
  int SetTemplate(const vxchar* name);
  void InitTexts();
  void SetSettings(VXSetingsList* settings) { m_settings = settings; }
  VXSetingsList* GetSettings() const { return m_settings; }
  int GetKind() const { return m_kind; }

  static bool IsMenuExists(const vxchar* name);
  // The menus open now, innermost last.
  static vx_vector<VXString>& m_arMenuName();
  // Invoke texts to commands, compared case-sensitively.
  static vx_map<VXString, VXString>& mapMatchInvoke2Cmd();
  static vx_vector<VXString>& m_arAllMenuList();

 private:
  int m_kind;
  VXSetingsList* m_settings = nullptr;
};

// cmd equals, case-sensitively, the text of "@GO".
bool IsGoCommand(const vxchar* cmd);
