// The walks that find the selected window of a tree and select its first
// selectable one, shared by the focus and the arrow keys. GUI layer.
#pragma once

#include "gui/widgets/window.h"

// The selected window that keys may reach and that is laid out.
class ActiveCellVisitor : public IWindowVisitor {
 public:
  int32_t AfterChildren(VXWindow& w) override {
    return w.IsSelected() && !w.IsSkipKeySelection() && w.IsLayoutValid() ? 1 : 2;
  }
};

// Makes the first selectable window keys may reach active and selected.
class AnyCellVisitor : public IWindowVisitor {
 public:
  int32_t AfterChildren(VXWindow& w) override {
    if (!w.CanSelected() || w.IsSkipKeySelection()) return 2;
    w.SetActive(true);
    w.SetSelected(true);
    return 1;
  }
};
