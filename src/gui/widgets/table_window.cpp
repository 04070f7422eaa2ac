// VXTableWindow: loading the grid and laying it out; VXWebView's host view.
#include "gui/widgets/table_window.h"

#include <cstdint>

#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"

int VXTableWindow::LoadFromXml(VXXMLDocument* doc) {
  if (!VXImageLabel::LoadFromXml(doc)) return 0;
  // Taken after the base class has loaded, so a failure in the rows goes back to this point,
  // whatever depth the cursor had reached.
  const VXXMLDocument::CursorState atTable = doc->GetCursorState();
  if (LoadRows(doc)) return 1;
  doc->SetCursorState(atTable);
  return 0;
}

bool VXTableWindow::LoadRows(VXXMLDocument* doc) {
  int32_t n = 0;
  doc->ItemCount(u"tr", &n);
  m_rows.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (doc->Navigate(u"tr", i) != 0) return false;
    Row& row = m_rows[static_cast<size_t>(i)];
    // Only the value is kept: "50%" is stored as 0.5 and "40" as 40. A row without a height gets
    // 1.0, the full content height.
    row.height = StringToSize(doc->GetPropertyContainer()->GetPropertySTR(u"height", u"100%")).value;
    if (!LoadCells(doc, row)) return false;
  }
  // One step up undoes the descent to the rows. With no rows the cursor never went down, and the
  // step would leave the table's element.
  if (n > 0) doc->ToParent();
  return true;
}

bool VXTableWindow::LoadCells(VXXMLDocument* doc, Row& row) {
  int32_t m = 0;
  doc->ItemCount(u"td", &m);
  row.cells.resize(static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j) {
    if (doc->Navigate(u"td", j) != 0) return false;
    di::IntrusivePtr<VXWindow> cell(new VXImageLabel(m_context, this));
    AddChild(cell.get());
    m_layoutValid = false;
    row.cells[static_cast<size_t>(j)] = cell;
    // The result is not looked at: a cell that fails to load stays in its row and does not fail
    // the table.
    cell->LoadFromXml(doc);
  }
  if (m > 0) doc->ToParent();
  return true;
}

// Cells are neither wrapped nor clipped: a row wider than the table runs
// past its right edge.
void VXTableWindow::RecalculateChildRects() {
  const vxRect& content = m_box.content;
  const int32_t w = content.right - content.left;
  const int32_t h = content.bottom - content.top;
  int64_t y = 0;
  for (const Row& row : m_rows) {
    // With a content height of 200, 0.25 gives 50 pixels and 40 gives 40.
    const int32_t rowHeight = TruncateSize(row.height <= 1.0f ? static_cast<double>(h) * row.height : row.height);
    int64_t x = 0;
    for (const di::IntrusivePtr<VXWindow>& cell : row.cells) {
      const int32_t desired = cell->GetDesiredWidth();
      // A negative desired width means the full content width, not the width left over in the row.
      const int32_t cellWidth = desired < 0 ? w : desired;
      cell->SetPosition(vxPoint{TruncateSize(content.left + x), TruncateSize(content.top + y)});
      cell->SetSize(cellWidth, rowHeight);
      x += cellWidth;
    }
    y += rowHeight;
  }
  m_layoutValid = true;
}

void VXWebView::OnShow(bool show) {
  const vxRect& r = m_box.border;
  GetCommandProcessor()->OnShowWebView(show, r.left, r.top, r.right, r.bottom);
}
