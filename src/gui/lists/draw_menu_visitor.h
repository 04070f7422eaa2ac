// DrawMenuVisitor: draws a widget tree parents first, children in ring
// order, laying out and filling each window on the way when it is not up to
// date; an invisible window is skipped with its subtree. GUI layer.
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
