// The row and crossing tables of the even-odd scanline fill, kept from call
// to call by the layer that owns them, and the walk over their spans.
// Device layer, software 3-D layers.
#pragma once

#include <cstdint>
#include <utility>

#include "device/scene3d/screen_polygon.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

class VxScanTables {
 public:
  // Crossings of rows first..last (height rows in all) for the contours one
  // after another; scanBottom is the first row no edge may reach. belowTop
  // takes each edge's rows below its upper end, as the monotone walk does.
  void Build(const tagPOINT* points, const uint32_t* sizes, size_t contours, int height, int first, int last,
             int scanBottom, bool belowTop);

  // span(y, x1, x2) for the even-odd pairs of every row with an even,
  // non-zero number of crossings; rows with an odd number are left out.
  template <class Span>
  void ForEachSpan(int first, int last, Span&& span) {
    for (int y = first; y <= last; ++y) {
      // A row without edges keeps offset 0, which is the first used row's run.
      if (m_rows[y] == 0 && y != m_firstUsed) continue;
      int* run = m_crossings.data() + m_rows[y];
      int count = run[0];
      if (count <= 0 || count % 2) continue;
      if (count == 2 && run[1] > run[2]) std::swap(run[1], run[2]);
      if (count > 2) sortInt(run + 1, 0, count - 1);
      for (int i = 1; i < count; i += 2) span(y, run[i], run[i + 1]);
    }
  }

 private:
  vx_vector<int> m_rows;
  vx_vector<int> m_crossings;
  int m_firstUsed = 0;
};
