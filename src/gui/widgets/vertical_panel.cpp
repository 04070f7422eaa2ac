// VXVerticalPanel: the three passes of the stacking layout.
#include "gui/widgets/vertical_panel.h"

#include <cstdint>

namespace {

int32_t OuterHeight(const VXWindow* w) { return w->GetRect().bottom - w->GetRect().top; }

}  // namespace

void VXVerticalPanel::SetItemPosition(VXWindow* child, const vxPoint& p) {
  const int64_t contentWidth = m_box.content.right - m_box.content.left;
  const int64_t childWidth = child->GetRect().right - child->GetRect().left;
  child->SetPosition(vxPoint{TruncateSize(p.x + (contentWidth - childWidth) / 2), p.y});
}

void VXVerticalPanel::SetChildWidth(VXWindow* child, int height) { child->SetSize(child->GetDesiredWidth(), height); }

void VXVerticalPanel::SetChildSizeStrong(VXWindow* child) {
  child->SetSize(child->GetDesiredWidth(), child->GetDesiredHeight());
}

// Fixed children first, then the flexible ones share what is left (the
// rounding remainder going to the later ones; a share below zero, when the
// fixed children are taller than the panel, is 0), then all are placed.
void VXVerticalPanel::RecalculateChildRects() {
  int64_t remaining = m_box.content.bottom - m_box.content.top;
  int64_t flexible = 0;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) {
    if (!c->IsVisible()) continue;
    const int32_t h = c->GetDesiredHeight();
    if (h < 0) {
      ++flexible;
      continue;
    }
    SetChildSizeStrong(c);
    remaining -= m_spacing + static_cast<int64_t>(h);
  }
  for (VXWindow* c = FirstChild(); c && flexible > 0; c = c->m_next) {
    if (!c->IsVisible() || c->GetStyle().height.value >= 0) continue;
    const int64_t share = remaining / flexible;
    --flexible;
    SetChildWidth(c, share < 0 ? 0 : TruncateSize(share));
    remaining -= OuterHeight(c) + static_cast<int64_t>(m_spacing);
  }
  int64_t y = m_box.content.top;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) {
    if (!c->IsVisible()) continue;
    SetItemPosition(c, vxPoint{m_box.content.left, TruncateSize(y)});
    y += OuterHeight(c) + static_cast<int64_t>(m_spacing);
  }
  m_layoutValid = true;
}
