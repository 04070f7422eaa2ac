// CADMBaseDialog: the full-screen dialog that hosts a menu and reacts to
// named commands: the command handlers by name, touches, keys, its 10 ms
// widget timer and painting routed to its abstract menu (a UI context, or
// the button menu it hosts), arrow keys, typed keys, paging and layout at
// resize to its button menu. GUI layer; engine thread.
#pragma once

#include <functional>

#include "foundation/text/wide_string.h"
#include "gui/context/abstract_menu.h"
#include "gui/dialogs/dialog.h"

class CAdvancedMenu;
class VXUIContext;

namespace di {
template <class R>
using Functor = std::function<R()>;
}

class CADMBaseDialog : public CFullScreenDialog {
 public:
  explicit CADMBaseDialog(void* hwnd);
  // The handlers hold the dialog they were registered on: no copies.
  CADMBaseDialog(const CADMBaseDialog&) = delete;
  CADMBaseDialog& operator=(const CADMBaseDialog&) = delete;

  int OnDestroy() override { return 1; }
  int OnSize(unsigned int type, int cx, int cy) override;
  int OnKeyDown(unsigned int key, unsigned int, unsigned int) override;
  int OnKeyPress(unsigned int ch) override;
  int OnMouseWheel(unsigned int flags, short delta, const vxPoint& point) override;
  int OnTimer(unsigned int id) override;
  int OnPaint() override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnInitDialog() override;

  // Lays the button menu out over (0, 0, cx, cy).
  virtual void UpdateMenu(int cx, int cy);
  virtual void ProcessMenuDraw(IAbstractMenu* menu);
  virtual void OnPressReturn();
  virtual void OnPressEsc() { Invoke(u"StdButtonBack"); }
  virtual int Invoke(const vxchar*) { return 0; }
  virtual void OnADMTimer(unsigned int id);
  virtual int OnADMItemSelected(CADMButton* button);
  virtual void BaseDrawer(const vxRect&, CViewPort&) {}

  // A null name is ignored; a later handler of the same name replaces it.
  void RegisterHandler(const vxchar* name, di::Functor<void> handler);
  // Runs the handler stored under name, when there is one.
  void Invoke(const VXString& name);
  bool HasHandler(const vxchar* name) const;
  // A handler under the button's name wins over OnADMItemSelected.
  void ExecuteButton(CADMButton* button);
  // The button menu; while no UI context is attached it is the abstract
  // menu too, which takes the touches and paints.
  void RegisterMenu(CAdvancedMenu* menu, unsigned long flags);
  CAdvancedMenu* GetMenu() const { return m_menu; }
  void RegisterAbstractMenu(VXUIContext* menu);
  void UnRegisterMenu();
  IAbstractMenu* GetAbstractMenu() const;
  vxRect GetRect() const { return m_menuRect; }
  void OnCmdClose();
  void OnCmdBack();
  void OnCmdPrev();
  void OnCmdNext();
  // Also the menu buttons' and the advanced menus' key-driven mode.
  static void SetRuleByKeys(bool on);
  const VXString& GetResultText() const { return m_resultText; }
  void SetResultText(const VXString& text) { m_resultText = text; }
  uint32_t GetDownTick() const { return m_downTick; }
  uint32_t GetUpTick() const { return m_upTick; }

  static bool m_RuleByKeys;

 protected:
  VXString m_resultText;

 private:
  unsigned long m_menuFlags = 0;
  CAdvancedMenu* m_menu = nullptr;
  IAbstractMenu* m_abstractMenu = nullptr;
  // The abstract menu when it is a UI context: it alone has a timer.
  VXUIContext* m_context = nullptr;
  vxRect m_menuRect = {0, 0, 0, 0};
  uint32_t m_downTick = 0;
  uint32_t m_upTick = 0;
  vx_map<VXString, di::Functor<void>> m_handlers;
};
