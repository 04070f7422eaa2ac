// VxDrawTrack, the layer that draws a recorded GPS track (a loaded track or
// the segment being recorded) as a thin line of one colour, in the flat and
// the tilted view, in software or through OpenGL. Device layer.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/track_points.h"
#include "foundation/memory/memory_manager.h"

class VxDrawTrack : public VxDraw, public VxOwnNewDelete {
 public:
  VxDrawTrack() = default;

  // Neither is owned or copied: the recorder keeps them alive while set.
  void SetTrack(const vx_vector<CTP_TrackSeg>* track) { m_track = track; }
  void SetSegment(const CTP_TrackSeg* segment) { m_segment = segment; }
  void DrawSegment(const CTP_TrackSeg* segment, VxDevRecord* dev, const VX_VIEW_SETTINGS* settings,
                   VxProjection* projection);
  void Draw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

 private:
  uint32_t m_colour = 0xFF00FF;
  const vx_vector<CTP_TrackSeg>* m_track = nullptr;
  const CTP_TrackSeg* m_segment = nullptr;
};
