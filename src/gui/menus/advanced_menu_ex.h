// CAdvancedMenuEx: an advanced menu whose node may carry a row of control
// buttons along the bottom of the screen, the grid laid out above it.
// GUI layer; engine thread.
#pragma once

#include "gui/menus/advanced_menu.h"

class CAdvancedMenuEx : public CAdvancedMenu {
 public:
  CAdvancedMenuEx() = default;
  ~CAdvancedMenuEx() override = default;

  long CreateRegularMenu(const vxRect& rect, unsigned long flags) override;
  long UpdateRegularMenu() override { return CreateRegularMenu(m_fullRect, m_fullFlags); }
  // The row's height, its line included: (m - 5) x 0.4 / 3 for the screen's
  // smaller side m, 35 without screen information.
  static int CalcControlButtonsHeight();
  // The buttons' own height: the row less the "@menu_line_down" line.
  virtual int CalcControlButtonsHeightExtDel();
  virtual bool IsControlButton(CADMButton* button);
  // The previous name.
  VXString SetExternalControlButtons(const vxchar* name);
  const vx_vector<VXString>& ControlButtonNames() const { return m_controlNames; }

 private:
  void BuildControlRow(int height);

  vxRect m_fullRect{0, 0, 0, 0};
  unsigned long m_fullFlags = 0;
  VXString m_externalSet;
  // The control buttons of the current build.
  vx_vector<VXString> m_controlNames;
};
