// CTextEdit: the model of one edited line of text (the text, an insertion
// cursor, the insert or overwrite mode, the owner's value) and its drawing
// into a rectangle, wrapped or scrolled to the cursor, with the hit
// rectangles that turn a tap back into a cursor position. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"

class CViewPort;

// 0 inserts at the cursor, 1 overwrites the character at it.
enum TE_MODE : int32_t { TE_MODE_INSERT = 0, TE_MODE_OVERWRITE = 1 };

class CTextEdit {
 public:
  // A screen rectangle of the last drawing and the cursor position a tap
  // inside it selects.
  struct HIT {
    int32_t left, top, right, bottom, pos;
  };

  const VXString& GetText() const { return m_text; }
  int32_t GetLength() const { return static_cast<int32_t>(m_text.size()); }
  int32_t GetCursorPos() const { return m_cursor; }
  void SetCursorPos(int32_t pos);
  TE_MODE GetMode() const { return m_mode; }
  void SetMode(TE_MODE mode) { m_mode = mode; }
  unsigned long GetData() const { return m_data; }
  void SetData(unsigned long data) { m_data = static_cast<uint32_t>(data); }

  // The cursor goes to the end; null clears the text.
  void SetText(const vxchar* text);
  void Empty();
  void Insert(vxchar c);
  // Overwrites the character before the cursor (the one just typed).
  void Replace(vxchar c);
  void Backspace();
  CTextEdit& operator+=(const vxchar& c);

  // maxLines 1 scrolls one line to the cursor; any other count wraps.
  void Draw(const vxRect& rect, CViewPort& port, int fontHeight, int maxLines);
  // The cursor position of the tap, or -1.
  int32_t HitTest(const vxPoint& pt) const;
  const vx_vector<HIT>& GetHits() const { return m_hits; }

  // How many of the count widths from first fit the limit (sums as doubles).
  static int32_t PosSumLess(const double* first, int32_t count, double limit);

 private:
  vx_vector<int32_t> BreakLines(const vx_vector<double>& widths, const vxRect& rect, int maxLines) const;
  void DrawLine(const vxRect& rect, CViewPort& port, int fontHeight, int32_t start, int32_t end, int32_t top,
                bool firstShown);
  void AddHits(const vx_vector<double>& widths, const vxRect& rect, int32_t start, int32_t end, int32_t top,
               int32_t height);

  VXString m_text;
  TE_MODE m_mode = TE_MODE_INSERT;
  int32_t m_cursor = 0;
  uint32_t m_data = 0;
  vx_vector<HIT> m_hits;
};
