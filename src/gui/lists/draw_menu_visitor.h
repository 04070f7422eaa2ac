// DrawMenuVisitor: draws a widget tree parents first, children in ring
// order, laying out and filling each window on the way when it is not up to
// date; an invisible window is skipped with its subtree. LayoutMenuVisitor
// lays the tree out the same way without drawing. GUI layer.
#pragma once

#include <cstdint>

#include "gui/widgets/window.h"

class DrawMenuVisitor : public IWindowVisitor {
 public:
  DrawMenuVisitor(const vxRect& rect, CViewPort& viewport) : m_rect(rect), m_viewport(viewport) {}
  int32_t BeforeChildren(VXWindow& w) override;
  int32_t Kind() const override { return 1; }

 private:
  vxRect m_rect;
  CViewPort& m_viewport;
};

class LayoutMenuVisitor : public IWindowVisitor {
 public:
  int32_t BeforeChildren(VXWindow& w) override {
    if (!w.IsVisible()) return 2;
    if (!w.IsLayoutValid()) w.Update();
    return 0;
  }
  int32_t Kind() const override { return 1; }
};
