// The track layer: track points clipped to the visible plane, projected, and
// drawn as one line whose steps shorter than its width accumulate.
#include "device/scene3d/draw_track.h"

#include <cstdlib>

#include "device/record/dev_record.h"
#include "foundation/geometry/line_clipper.h"
#include "projection/map_projection.h"

void VxDrawTrack::Draw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (m_segment) {
    DrawSegment(m_segment, dev, settings, projection);
    return;
  }
  if (!m_track) return;
  for (const CTP_TrackSeg& segment : *m_track) DrawSegment(&segment, dev, settings, projection);
}

void VxDrawTrack::DrawSegment(const CTP_TrackSeg* segment, VxDevRecord* dev, const VX_VIEW_SETTINGS* settings,
                              VxProjection* projection) {
  if (!segment || !dev || !settings || !projection) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  cFrame frame = settings->planeFrame;
  // The tilted view shows only the near band of the plane.
  if (lean->m_tilted) frame.y1 = frame.y2 - settings->lineHorizon.limit;
  unsigned width = unsigned(dev->MMetersToScreenPics(2.0) * 0.2);
  if (width == 0) width = 1;
  cLineClipCut clip(frame, 0);
  bool joined = false;
  tagPOINT last{0, 0};
  for (const CTP_TrackPoint& point : segment->points) {
    DBL_POINT plane{0, 0}, piece[2];
    projection->GeoToPlane(point.latitude, point.longitude, &plane);
    if (!clip.GetClipPoints(plane, piece)) {
      joined = false;
      continue;
    }
    if (!joined && !lean->PlaneToScreen(&piece[0], 0, &last, static_cast<double*>(nullptr))) continue;
    tagPOINT end{0, 0};
    joined = true;
    if (!lean->PlaneToScreen(&piece[1], 0, &end, static_cast<double*>(nullptr))) continue;
    if (std::abs(end.x - last.x) <= int(width) && std::abs(end.y - last.y) <= int(width)) continue;
    if (dev->IsOpenGL()) {
      dev->DrawLineOpenGL(last.x, last.y, end.x, end.y, int(2 * width), m_colour);
    } else {
      // The record draws open parts, so the two ends are the one segment.
      const tagPOINT ends[] = {last, end};
      VX_LINE_DRAW_PARAMS line;
      line.count = 2;
      line.points = ends;
      line.partCount = 1;
      line.colour = m_colour;
      line.width = int32_t(width);
      dev->DrawSimpleLine(&line);
    }
    last = end;
  }
}
