// Building the even-odd fill's tables; see scan_tables.h.
#include "device/scene3d/scan_tables.h"

#include <algorithm>

// The contours are walked twice: the first pass counts edges per row to size the runs, the second
// writes crossings into them. scanBottom may be at most last + 1, because rows past last get no
// run here.
void VxScanTables::Build(const tagPOINT* points, const uint32_t* sizes, size_t contours, int height, int first,
                         int last, int scanBottom, bool belowTop) {
  if (m_rows.size() < size_t(height))
    m_rows.assign(size_t(height), 0);
  else
    std::fill(m_rows.begin() + first, m_rows.begin() + last + 1, 0);
  const tagPOINT* at = points;
  for (size_t i = 0; i < contours; at += sizes[i++]) FillIdxScanLineBuff(at, sizes[i], m_rows.data(), first, last);
  // Searched while the rows still hold counts: as offsets, the first used row holds 0 just like an
  // empty one, and ForEachSpan tells them apart by m_firstUsed.
  m_firstUsed = first;
  while (m_firstUsed <= last && m_rows[m_firstUsed] == 0) ++m_firstUsed;
  int size = GetMaxScanLineBuff(m_rows.data(), first, last - first + 1);
  if (m_crossings.size() < size_t(size))
    m_crossings.assign(size_t(size), 0);
  else
    std::fill(m_crossings.begin(), m_crossings.begin() + size, 0);
  at = points;
  for (size_t i = 0; i < contours; at += sizes[i++]) {
    if (belowTop)
      internal_GetScanLinesBelowTop(at, sizes[i], m_rows.data(), m_crossings.data(), first, scanBottom);
    else
      GetScanLines(at, sizes[i], m_rows.data(), m_crossings.data(), first, scanBottom);
  }
}
