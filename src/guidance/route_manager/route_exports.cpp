// The route manager's outputs apart from the route itself: the exception
// line it draws on the map and the route as geographic points.
#include "device/record/dev_record.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "guidance/route_manager/route_manager_impl.h"

void CRouteManagerImpl::Draw(VxDevRecord* device, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {
  VIEWPORT* vp = device ? device->GetViewport() : nullptr;
  if (!vp) return;
  constexpr unsigned long kGrey = 0xE8E8E8;
  SetFont(vp, u"", 0, 0, 0, 0, 18.0, 0.0, kGrey);
  SetTextAlign(vp, 0x18);
  if (!m_logParams.Get<c_rlog_draw_exception>() || m_exceptionCount == 0) return;
  VXString line(u"Exception occured: ");
  line += m_exceptionText;
  line += u"  ";
  line += vx_ulong2prettystr(m_exceptionCount);
  AAWideTextOut(vp, 20, 138, line.c_str(), int(line.size()), kGrey, kGrey);
}

// The route maker keeps every piece's points in driving order already, so
// they are handed out as they lie.
unsigned CRouteManagerImpl::GetGeoPoints(unsigned count, cGeoPoint* out) {
  try {
    const jRouMakerSegmentContainer& parts = *m_maker->RouSegContDraw();
    unsigned total = 0;
    for (unsigned i = 0; i < parts.SegmentsCount(); ++i) {
      const jRcOnMap* piece = parts.GetSegment(i);
      const jRcOnMap::c_map2geo* proj = piece ? piece->Map2Geo() : nullptr;
      if (!piece || piece->edges.empty() || !proj) continue;
      for (const jXY& p : piece->points) {
        if (total < count && out && proj->valid) {
          const tagPOINT units{p.x, p.y};
          proj->proj.UnitsToGeo(&units, &out[total].lat, &out[total].lon);
        }
        ++total;
      }
    }
    return total;
  } catch (...) {
    SetExceptionString("GetGeoPoints");
    return 0;
  }
}

cGeoPoint* GetRouteGeoPoints(CRouteInfos& infos, unsigned& count) {
  count = infos.GetGeoPoints(0, nullptr);
  if (count == 0) return nullptr;
  cGeoPoint* points = new cGeoPoint[count];
  for (unsigned i = 0; i < count; ++i) points[i] = cGeoPoint(DBL_MAX, DBL_MAX);
  const unsigned filled = infos.GetGeoPoints(count, points);
  if (filled < count) count = filled;
  return points;
}

void ReleaseRouteGeoPoints(CRouteInfos&, cGeoPoint* points) { delete[] points; }
