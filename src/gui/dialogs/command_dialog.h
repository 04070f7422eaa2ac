// CADMBaseDialog: the full-screen dialog that hosts a menu (its UI context)
// and reacts to named commands: the command handlers by name, touches,
// keys, its 10 ms widget timer and painting routed to the menu. The layout
// dialogs attach only their UI context; no button menu is kept. GUI layer;
// engine thread.
#pragma once

#include <functional>

#include "foundation/text/wide_string.h"
#include "gui/context/abstract_menu.h"
#include "gui/dialogs/dialog.h"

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
  int OnTimer(unsigned int id) override;
  int OnPaint() override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnInitDialog() override;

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
  void ExecuteButton(CADMButton* button);
  void RegisterAbstractMenu(VXUIContext* menu);
  void UnRegisterMenu();
  IAbstractMenu* GetAbstractMenu() const;
  vxRect GetRect() const { return m_menuRect; }
  void OnCmdClose();
  const VXString& GetResultText() const { return m_resultText; }
  void SetResultText(const VXString& text) { m_resultText = text; }
  uint32_t GetDownTick() const { return m_downTick; }
  uint32_t GetUpTick() const { return m_upTick; }

  static bool m_RuleByKeys;

 protected:
  VXString m_resultText;

 private:
  VXUIContext* m_abstractMenu = nullptr;
  vxRect m_menuRect = {0, 0, 0, 0};
  uint32_t m_downTick = 0;
  uint32_t m_upTick = 0;
  vx_map<VXString, di::Functor<void>> m_handlers;
};
