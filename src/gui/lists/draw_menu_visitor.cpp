/*
 * Brings each visible window up to date, layout before content, then draws it.
 */
#include "gui/lists/draw_menu_visitor.h"

int32_t DrawMenuVisitor::BeforeChildren(VXWindow& w) {
  if (!w.IsVisible()) return 2;
  if (!w.IsLayoutValid()) w.Update();
  if (!w.IsContentUpdated()) w.UpdateContent();
  w.DrawMenu(m_rect, m_viewport);
  return 0;
}
