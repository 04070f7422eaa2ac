// VXHorizontalPanel: the row layout.
#include "gui/widgets/horizontal_panel.h"

#include <cstdint>

namespace {

int32_t Width(const VXWindow* w) { return w->GetRect().right - w->GetRect().left; }

}  // namespace

// Each share is the integer quotient of what is left by the shares still to
// size, so the rounding remainder goes to the last one.
void VXHorizontalPanel::RecalculateChildRects() {
  const vxRect& r = GetRect();
  int64_t left = r.right - r.left;
  const int32_t h = r.bottom - r.top;
  int64_t shares = 0;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) {
    if (!c->IsVisible()) continue;
    const int32_t w = c->GetDesiredWidth();
    if (w < 0) {
      ++shares;
      continue;
    }
    c->SetSize(w, h);
    left -= Width(c);
  }
  for (VXWindow* c = FirstChild(); c && shares > 0; c = c->m_next) {
    if (!c->IsVisible() || c->GetDesiredWidth() >= 0) continue;
    c->SetSize(TruncateSize(static_cast<double>(left / shares)), h);
    --shares;
    left -= Width(c);
  }
  int64_t x = r.left;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) {
    if (!c->IsVisible()) continue;
    c->SetPosition(vxPoint{TruncateSize(static_cast<double>(x)), r.top});
    x += Width(c);
  }
  m_layoutValid = true;
  FitCell();
}
