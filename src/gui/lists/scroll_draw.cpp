// VXScrollList: drawing. In row mode the rows are drawn straight into the
// target; in smooth mode they are painted once into the shared buffer (row
// 0 of the buffer is the first displayed row's top) and copied to where the
// layout pass put them, so a moving list only copies, repaints the rows
// that come in and shifts the buffer for the rows that leave.
#include "graphics/shapes/rectangles.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/cell_class.h"
#include "gui/lists/draw_menu_visitor.h"
#include "gui/lists/scroll_list.h"

namespace {

int32_t HeightOf(const VXWindow* w) { return w->GetRect().bottom - w->GetRect().top; }

// The scroll buffer every list shares.
CViewPort*& Buffer() {
  static CViewPort* buffer = nullptr;
  return buffer;
}

// Columns and rows from left and top up to, not including, right and bottom.
void Fill(VIEWPORT* vp, const vxRect& r, uint32_t colour) {
  if (r.right > r.left) Rectangle(vp, r.left, r.top, r.right - 1, r.bottom, colour);
}

void DrawRow(VXWindow* row, VIEWPORT* vp) {
  CViewPort target(vp);
  DrawMenuVisitor visitor(vxRect{0, 0, GetViewportWidth(vp), GetViewportHeight(vp)}, target);
  row->Traverse(visitor);
}

}  // namespace

void VXScrollList::DeleteScrollBuff() {
  delete Buffer();
  Buffer() = nullptr;
}

void VXScrollList::DrawMenu(const vxRect& rect, CViewPort& viewport) {
  di::IntrusivePtr<VXWindow> self(this);
  m_vp = viewport.vp;
  DrawContent(rect, viewport);
  ResetDrawRect();
}

int32_t VXScrollList::Corner() const {
  const CLayoutCellClass* cls = m_style.GetNormalClass();
  return cls ? cls->roundRad : 2;
}

// The marks that say rows lie beyond an edge: a band along the edge and the
// corners in the class's background, short lines down the sides.
void VXScrollList::DrawEdges(CViewPort& vp, const vxRect& r, bool top, bool bottom) {
  const CLayoutCellClass* cls = m_style.GetNormalClass();
  const uint32_t bg = cls ? cls->bgcolor : 0xFFFFFF, line = cls ? cls->borderColor : 0;
  const int32_t c = Corner();
  for (int edge = 0; edge < 2; ++edge) {
    if (!(edge == 0 ? top : bottom)) continue;
    const int32_t y0 = edge == 0 ? r.top : r.bottom - c, y1 = edge == 0 ? r.top + c : r.bottom;
    const int32_t band = edge == 0 ? r.top : r.bottom - 1;
    Fill(vp.vp, vxRect{r.left, band, r.right, band + 1}, bg);
    Fill(vp.vp, vxRect{r.left, y0, r.left + c, y1}, bg);
    Fill(vp.vp, vxRect{r.right - c, y0, r.right, y1}, bg);
    Fill(vp.vp, vxRect{r.left, y0, r.left + 1, y1}, line);
    Fill(vp.vp, vxRect{r.right - 1, y0, r.right, y1}, line);
  }
}

void VXScrollList::DrawHeaderHooter(CViewPort& vp) {
  const vxRect& r = GetRect();
  const int32_t c = Corner();
  const CLayoutCellClass* own = m_style.GetNormalClass();
  const int32_t indent = own ? own->border : 0;
  const uint32_t line = own ? own->borderColor : 0;
  const struct {
    bool show;
    const VXString& cls;
    int32_t top;
  } marks[] = {{!m_above.Empty(), m_headerClass, r.top - c}, {!m_below.Empty(), m_footerClass, r.bottom}};
  for (const auto& m : marks) {
    const CLayoutCellClass* cls = m.show ? CLayoutCellClass::GetCellClass(m.cls.c_str()) : nullptr;
    if (cls == nullptr) continue;
    Fill(vp.vp, vxRect{r.left + indent, m.top, r.right, m.top + c}, cls->bgcolor);
    Fill(vp.vp, vxRect{r.left, m.top, r.left + 1, m.top + c}, line);
    Fill(vp.vp, vxRect{r.right - 1, m.top, r.right, m.top + c}, line);
  }
}

void VXScrollList::DrawDelimiter(VIEWPORT* vp, int y) {
  Fill(vp, vxRect{GetRect().left, y, GetRect().right, y + 1}, m_delimiterColor);
}

void VXScrollList::DrawItemsContent(const vxRect&, const vxRect& listRect, CViewPort& viewport) {
  DrawCellAt(listRect, viewport);
  DrawEdges(viewport, listRect, !m_above.Empty(), !m_below.Empty());
  for (VXWindow* row = m_children.First(); row; row = row->m_next) {
    const bool active = row == m_active.get();
    row->SetSelected(active);
    row->SetActive(active);
    DrawRow(row, viewport.vp);
  }
  VXWindow* first = m_children.First();
  if (first && !m_above.Empty()) DrawDelimiter(viewport.vp, first->GetRect().top - 1);
  for (VXWindow* row = first; row; row = row->m_next)
    if (row->m_next || !m_below.Empty()) DrawDelimiter(viewport.vp, row->GetRect().bottom);
}

bool VXScrollList::InitAutoScrollBuff(VIEWPORT* target) {
  const int32_t w = GetViewportWidth(target);
  const int32_t h = std::max<int32_t>(GetViewportHeight(target) * 3 / 2, RowsHeight() + 2);
  CViewPort*& buffer = Buffer();
  if (buffer && GetViewportWidth(buffer->vp) == w && GetViewportHeight(buffer->vp) >= h) return true;
  DeleteScrollBuff();
  VIEWPORT* vp = CreateViewport(GetViewportFontLib(target), w, h);
  if (vp == nullptr) return false;
  buffer = new CViewPort(vp, false, true);
  m_bufDirty = true;
  return true;
}

// Paints one row into the buffer at the offset from the first row's top:
// the list's background over its band, the row, and the delimiter under it.
void VXScrollList::DrawItem(VXWindow* row, int offset) {
  CViewPort& buffer = *Buffer();
  const vxRect& list = GetRect();
  const int32_t h = HeightOf(row);
  const bool active = row == m_active.get();
  row->SetSelected(active);
  row->SetActive(active);
  const vxPoint home{row->GetRect().left, row->GetRect().top};
  Fill(buffer.vp, vxRect{list.left, offset, list.right, offset + h + m_spacing}, m_keyColor);
  DrawCellAt(vxRect{list.left, offset, list.right, offset + h + m_spacing}, buffer);
  row->SetPosition(vxPoint{home.x, offset});
  DrawRow(row, buffer.vp);
  DrawDelimiter(buffer.vp, offset + h);
  row->SetPosition(home);
}

void VXScrollList::PaintRows() {
  CViewPort& buffer = *Buffer();
  FillViewport(buffer.vp, m_keyColor);
  int32_t offset = 0;
  for (VXWindow* row = m_children.First(); row; row = row->m_next) {
    DrawItem(row, offset);
    offset += HeightOf(row) + m_spacing;
  }
  m_bufRect = GetChildItemsRect();
  m_bufDirty = false;
}

void VXScrollList::AddToBuff(VXWindow* row, bool atBottom) {
  CViewPort* buffer = Buffer();
  if (buffer == nullptr || m_bufDirty) return;
  const int32_t band = HeightOf(row) + m_spacing;
  const int32_t bufferHeight = GetViewportHeight(buffer->vp);
  const int32_t offset = atBottom ? RowsHeight() - band : 0;
  if (RowsHeight() + 2 > bufferHeight) {
    m_bufDirty = true;
    return;
  }
  if (!atBottom)
    ShiftViewPortRectY(buffer->vp, vxRect{0, 0, GetViewportWidth(buffer->vp) - 1, bufferHeight - 1 - band}, band);
  DrawItem(row, offset);
}

void VXScrollList::DeleteFromBuff(int height) {
  CViewPort* buffer = Buffer();
  if (buffer == nullptr || m_bufDirty) return;
  const int32_t w = GetViewportWidth(buffer->vp), bufferHeight = GetViewportHeight(buffer->vp);
  ShiftViewPortRectY(buffer->vp, vxRect{0, height, w - 1, bufferHeight - 1}, -height);
  Fill(buffer->vp, vxRect{0, bufferHeight - height, w, bufferHeight}, m_keyColor);
}

// The painted rows, clipped to the list, land where the layout put them.
// Over an opaque list background every band of the buffer is opaque, so the
// rows are copied whole; the list's background is drawn only where no row
// lands.
void VXScrollList::CopyBuffToVP(CViewPort& target) {
  const vxRect& list = GetRect();
  VXWindow* first = m_children.First();
  const bool opaque = GetCell().GetProps()->GetPropertySTR(u"bgcolor", u"").size() == 7;
  const int32_t origin = first ? first->GetRect().top : list.bottom;
  const int32_t top = std::max<int32_t>(origin, list.top);
  const int32_t bottom = std::max(top, std::min<int32_t>(origin + RowsHeight(), list.bottom));
  if (!opaque) DrawCellAt(list, target);
  if (opaque && top > list.top) DrawCellAt(vxRect{list.left, list.top, list.right, top}, target);
  if (opaque && bottom < list.bottom) DrawCellAt(vxRect{list.left, bottom, list.right, list.bottom}, target);
  DrawEdges(target, list, !m_above.Empty(), !m_below.Empty());
  if (bottom <= top || Buffer() == nullptr) return;
  const unsigned long key = m_keyColor;
  // The copy leaves out the last row of its rectangle.
  CopyViewport(target.vp, Buffer()->vp, vxRect{list.left, top - origin, list.right, bottom - origin + 1}, list.left, top,
               opaque ? nullptr : &key);
}

void VXScrollList::DrawContent(const vxRect& rect, CViewPort& viewport) {
  if (viewport.vp == nullptr) return;
  if (!m_layoutValid) Update();
  const vxRect& list = GetRect();
  if (!m_smooth || !InitAutoScrollBuff(viewport.vp)) {
    DrawItemsContent(rect, list, viewport);
    DrawHeaderHooter(viewport);
    return;
  }
  if (m_bufDirty) PaintRows();
  CopyBuffToVP(viewport);
  VXWindow* first = m_children.First();
  VXWindow* last = m_children.Last();
  if (last && m_below.Empty() && last->GetRect().bottom < list.bottom) {
    const int32_t y = last->GetRect().bottom;
    DrawCellAt(vxRect{list.left, y, list.right, y + 1}, viewport);
  }
  if (first && !m_above.Empty() && first->GetRect().top - 1 >= list.top)
    DrawDelimiter(viewport.vp, first->GetRect().top - 1);
  DrawHeaderHooter(viewport);
}
