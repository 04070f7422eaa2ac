// CTextEdit: editing, line breaking, drawing with the cursor mark, hit tests.
#include "gui/text/text_edit.h"

#include <algorithm>

#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"

namespace {

// Drawn as an ordinary character inside the text, so it takes up room on the line; BreakLines
// measures the text without it, and the margins below leave space for it.
const vxchar kMark = u'|';
// What the single scrolled line keeps free at the right: more when it shows
// the tail, so the cursor mark after the last character still fits.
const int32_t kTailMargin = 10;
const int32_t kHeadMargin = 6;

int32_t Width(const vxRect& r) { return r.right - r.left; }

}  // namespace

// Clamped to 0..GetLength(): Insert and operator+= index the text at the cursor without a check of
// their own. With five characters, 9 becomes 5 and -3 becomes 0.
void CTextEdit::SetCursorPos(int32_t pos) { m_cursor = std::max(0, std::min(pos, GetLength())); }

void CTextEdit::SetText(const vxchar* text) {
  // The object's own buffer may be passed in; the copy is then skipped and only the cursor moves.
  if (text == nullptr) m_text.clear();
  else if (text != m_text.c_str()) m_text = text;
  m_cursor = GetLength();
}

void CTextEdit::Empty() {
  m_text.clear();
  // Unlike SetText(nullptr), this also resets the mode and the owner's value.
  m_mode = TE_MODE_INSERT;
  m_cursor = 0;
  m_data = 0;
}

void CTextEdit::Insert(vxchar c) {
  m_text.insert(m_text.begin() + m_cursor, c);
  ++m_cursor;
}

void CTextEdit::Replace(vxchar c) {
  if (m_cursor > 0) m_text[m_cursor - 1] = c;
}

void CTextEdit::Backspace() {
  if (m_cursor > 0) {
    m_text.erase(m_text.begin() + (m_cursor - 1));
    --m_cursor;
  }
  // Insert mode returns even when the cursor is at 0 and nothing was erased.
  m_mode = TE_MODE_INSERT;
}

CTextEdit& CTextEdit::operator+=(const vxchar& c) {
  if (m_mode != TE_MODE_OVERWRITE) {
    Insert(c);
    return *this;
  }
  // At the end there is nothing to overwrite, so a blank makes the index valid. The cursor stays
  // put: typing a, then b into an empty text leaves just b.
  if (m_cursor == GetLength()) m_text.push_back(u' ');
  m_text[m_cursor] = c;
  return *this;
}

int32_t CTextEdit::PosSumLess(const double* first, int32_t count, double limit) {
  double sum = 0;
  for (int32_t k = 0; k < count; ++k) {
    sum += first[k];
    // A sum equal to the limit still fits: widths 4, 4, 4 give 2 for limit 8 and 1 for limit 7.
    if (sum > limit) return k;
  }
  return count;
}

// N + 1 positions for N lines.
vx_vector<int32_t> CTextEdit::BreakLines(const vx_vector<double>& widths, const vxRect& rect, int maxLines) const {
  const int32_t n = GetLength();
  vx_vector<int32_t> lines;
  if (maxLines == 1) {
    // Takes the tail that fits, walking back from the end. Ten characters of width 10 in a
    // rectangle 60 wide show 5..10; a cursor at 3 lies before that, so the line becomes 3..8.
    int32_t start = n;
    double sum = 0;
    while (start > 0 && sum + widths[start - 1] <= Width(rect) - kTailMargin) sum += widths[--start];
    int32_t end = n;
    if (m_cursor < start) {
      start = m_cursor;
      end = start + PosSumLess(widths.data() + start, n - start, Width(rect) - kHeadMargin);
    }
    lines.push_back(start);
    lines.push_back(end);
    return lines;
  }
  lines.push_back(0);
  for (int32_t pos = 0; pos < n;) {
    // At least one character per line, or one wider than the rectangle would keep the loop from
    // ending.
    pos += std::max(1, PosSumLess(widths.data() + pos, n - pos, Width(rect) - kHeadMargin));
    lines.push_back(pos);
  }
  return lines;
}

void CTextEdit::DrawLine(const vxRect& rect, CViewPort& port, int fontHeight, int32_t start, int32_t end,
                         int32_t top, bool firstShown) {
  VXString line = m_text.substr(start, end - start);
  // A cursor on a break belongs to the end of the earlier line, so the mark is drawn once; only
  // the first shown line may carry it at its start.
  if (start < m_cursor && m_cursor <= end) line.insert(line.begin() + (m_cursor - start), kMark);
  else if (m_cursor == start && firstShown) line.insert(line.begin(), kMark);
  const vxRect box{rect.left, top, rect.right, rect.bottom};
  port.AAStringOutRectExtFont(box, line.c_str(), fontHeight, 0, GetTextColor(port.vp), 0, 0, 0, 0, 0);
}

void CTextEdit::AddHits(const vx_vector<double>& widths, const vxRect& rect, int32_t start, int32_t end, int32_t top,
                        int32_t height) {
  double x = rect.left;
  for (int32_t i = start; i < end; ++i) {
    m_hits.push_back(HIT{static_cast<int32_t>(x), top, static_cast<int32_t>(x + widths[i]), top + height, i});
    x += widths[i];
  }
  // The space after the last character selects the position behind it.
  m_hits.push_back(HIT{static_cast<int32_t>(x), top, rect.right, top + height, end});
}

void CTextEdit::Draw(const vxRect& rect, CViewPort& port, int fontHeight, int maxLines) {
  m_hits.clear();
  if (m_text.empty()) {
    const vxchar mark[] = {kMark, 0};
    port.AAStringOutRectExtFont(rect, mark, fontHeight, 0, GetTextColor(port.vp), 0, 0, 0, 0, 0);
    return;
  }
  vx_vector<double> widths(m_text.size() + 1, 0.0);
  const int32_t height = port.GetTextExtent(m_text.c_str(), GetLength(), widths.data()).cy;
  const vx_vector<int32_t> lines = BreakLines(widths, rect, maxLines);
  const int32_t count = static_cast<int32_t>(lines.size()) - 1;
  // A cursor at 0 matches no line below and keeps this 0.
  int32_t cursorLine = 0;
  for (int32_t i = 0; i < count; ++i)
    if (lines[i] < m_cursor && m_cursor <= lines[i + 1]) cursorLine = i;
  const int32_t first = std::min(std::max(count - maxLines, 0), cursorLine);
  const int32_t last = std::min(first + maxLines - 1, count - 1);
  int32_t top = rect.top;
  for (int32_t i = first; i <= last; ++i, top += height) {
    DrawLine(rect, port, fontHeight, lines[i], lines[i + 1], top, i == first);
    AddHits(widths, rect, lines[i], lines[i + 1], top, height);
  }
}

// Hits outlive the text they were drawn for (a field emptied since its last
// frame): a position the text no longer has puts the cursor at the end.
int32_t CTextEdit::HitTest(const vxPoint& pt) const {
  for (const HIT& h : m_hits)
    if (h.left < pt.x && pt.x < h.right && h.top < pt.y && pt.y < h.bottom) return std::min(h.pos, GetLength());
  return -1;
}
