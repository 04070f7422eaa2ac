// VxDrawShadows, the tilted view's layer that darkens the ground under
// raised roads: shadow rings are marked in a one-bit mask during the frame
// and every marked pixel of the map window is darkened once. Device layer.
#pragma once

#include <cstdint>

#include "device/record/bit_buffer.h"
#include "device/scene3d/scan_tables.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

class VxView;

class VxDrawShadows : public VxDraw, public VxOwnNewDelete {
 public:
  explicit VxDrawShadows(VxView* view);

  void StartDraw(VxDevRecord* dev);
  // One shadow ring of n screen points, no repeated closing point.
  void DrawShadow(const tagPOINT* points, unsigned int n);
  int DrawConvexShadow(const tagPOINT* points, unsigned int n, unsigned int* top, unsigned int* bottom);
  int DrawCustomShadow(const tagPOINT* points, unsigned int n, unsigned int* top, unsigned int* bottom);
  void Draw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  const VxBitBuffer& Mask() const { return m_mask; }

 private:
  bool MaskReady() const;
  void MarkSpan(int64_t y, int64_t a, int64_t b);

  VxScanTables m_tables;
  int32_t m_alpha = 64;
  uint32_t m_colour = 0;
  VxBitBuffer m_mask;
};
