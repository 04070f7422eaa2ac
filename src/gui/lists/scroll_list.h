// VXScrollList: the list widget of the layouts. So far what its rows call:
// the pressed and active rows, whether a click may act, the rows in their
// rings and a group opened in place of the other rows and closed again.
// GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "gui/lists/scroll_area.h"

class VXScrollList : public VXScrollArea {
 public:
  VXScrollList(VXUIContext* context, VXWindow* parent);
  ~VXScrollList() override;

  // The row last pressed (null drops it).
  void SetSelectedWindow(di::IntrusivePtr<VXWindow> row) { m_pressed = row; }
  VXWindow* GetSelectedWindow() const { return m_pressed.get(); }
  void SetActiveRow(const di::IntrusivePtr<VXWindow>& row) { m_active = row; }
  VXWindow* GetActiveRow() const { return m_active.get(); }
  // No fling running or stopped by this touch, and the touch moved less than
  // 7 pixels.
  bool IsCanAction() const { return m_busy == 0 && m_totalDrag < 7; }

  // The other rows are put aside; the group row is shown alone.
  void OnOpenGroup(VXWindow* group);
  // The rows put aside come back as they were.
  void OnCloseGroup();
  void ScrollSelected2Top();

  // Links row into the displayed rows right after pos.
  void InsertRowAfter(VXWindow* pos, VXWindow* row);
  // Takes the row out of whichever of the list's rings holds it.
  void UnlinkRow(VXWindow* row);
  void InvalidateLayout() { m_layoutValid = false; }
  bool IsGroupOpen() const { return m_groupOpen; }

 protected:
  typedef di::ring::Ring<VXWindow> Rows;
  static void MoveAll(Rows& from, Rows& to);

  int32_t m_busy = 0;
  di::IntrusivePtr<VXWindow> m_active;
  di::IntrusivePtr<VXWindow> m_pressed;
  Rows m_above;
  Rows m_below;
  Rows m_savedAbove, m_savedBelow, m_savedBefore, m_savedAfter;
  bool m_groupOpen = false;
  uint32_t m_totalDrag = 0;
};
