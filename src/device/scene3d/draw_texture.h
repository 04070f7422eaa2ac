// VxDrawTexture, the building layer of the tilted software view: its
// draw-once mask and the screen fills that honour it (monotone stepper
// fill, even-odd fill, their dispatcher, line and closed outline).
// Device layer.
#pragma once

#include <cstdint>

#include "device/record/bit_buffer.h"
#include "device/record/draw_params.h"
#include "device/scene3d/scan_tables.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

struct VIEWPORT;

class VxDrawTexture : public VxOwnNewDelete {
 public:
  static constexpr uint8_t kTransparentAlpha = 196;

  VxDrawTexture() = default;
  virtual ~VxDrawTexture() = default;

  void SetWallDrawParams(unsigned long colour, unsigned char level, bool transparent);
  // The mask of a new frame: the device's size, every pixel undrawn.
  void ResetMask(VxDevRecord* dev);
  VxBitBuffer& Mask() { return m_mask; }

  // The polygon's transparency byte is read as its alpha (255 opaque). Each
  // returns 1 when it drew or had nothing to draw, 0 when it gave up.
  int DrawPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params);
  int DrawConvexPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                        const unsigned* top = nullptr, const unsigned* bottom = nullptr);
  int DrawCustomPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                        const unsigned* top = nullptr, const unsigned* bottom = nullptr);
  int DrawLine(VxDevRecord* dev, tagPOINT from, tagPOINT to, uint16_t colour, unsigned alpha);
  int DrawPolyline(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, const VX_LINE_DRAW_PARAMS* line);

 private:
  struct ClipBox {
    int left, top, right, bottom;  // all inclusive
  };
  static bool GetClipBox(VIEWPORT* vp, ClipBox* box);
  bool MaskCovers(const ClipBox& box) const;
  void FillSpan(VIEWPORT* vp, int y, int x1, int x2, uint16_t colour, unsigned alpha, bool opaque);

  bool m_transparent = true;
  uint32_t m_outlineColour = 0;
  uint8_t m_wallLevel = 2;
  VxBitBuffer m_mask;
  int m_drawOnce = 1;
  VxScanTables m_tables;
};
