// IAbstractMenu: the menu interface through which a dialog draws its layout
// manager and hands it the pointer. GUI layer.
#pragma once

#include "gui/base/gui_types.h"

class CADMBaseDialog;
class CADMButton;
class CViewPort;

class IAbstractMenu {
 public:
  // Stores the pointer only; this class never deletes the dialog, so whoever sets it must keep it
  // alive for as long as GetParentDialog may be asked for it.
  virtual void SetParentDialog(CADMBaseDialog* dialog) { m_parentDialog = dialog; }
  virtual CADMBaseDialog* GetParentDialog() { return m_parentDialog; }
  virtual void DrawMenu(const vxRect& rect, CViewPort& viewport) = 0;
  virtual void PreDrawMenu(const vxRect& rect, CViewPort& viewport) = 0;
  virtual void PostDrawMenu(const vxRect& rect, CViewPort& viewport, const vxchar* text) = 0;
  // In VXUIContext the press records the point from which OnMouseMove measures a drag, and
  // OnLButtonUp ends that drag, so the three have to arrive in this order.
  virtual int OnLButtonDown(unsigned int flags, const vxPoint& point) = 0;
  virtual int OnMouseMove(unsigned int flags, const vxPoint& point) = 0;
  virtual int OnLButtonUp(unsigned int flags, const vxPoint& point) = 0;
  virtual CADMButton* GetActiveButton() = 0;
  virtual CADMButton* GetSelectedButton() = 0;
  virtual void SetActiveButton(CADMButton* button) = 0;
  virtual void SetSelectedButton(CADMButton* button) = 0;
  virtual int ExecuteButton(CADMButton* button) = 0;
  virtual int OnMouseWheel(unsigned int flags, short delta, const vxPoint& point) = 0;
  virtual bool IsSelectedItemInPoint(const vxPoint& point) = 0;
  virtual vxRect GetDrawRect() = 0;
  virtual ~IAbstractMenu() = default;

 protected:
  // Null until SetParentDialog is called, which callers of GetParentDialog must allow for.
  CADMBaseDialog* m_parentDialog = nullptr;
};
