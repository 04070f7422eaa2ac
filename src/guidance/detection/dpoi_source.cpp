/*
 * Feeds the detector dynamic POIs one at a time. A search is run in the layer for the given frame,
 * then the items it found are drawn from the layer one by one and turned into a point, a kind and
 * a cookie. The results live in the layer, so OnStartEnumeration has to succeed before
 * OnGetNextData is called.
 */
#include "guidance/detection/dpoi_source.h"

#include <cfloat>

#include "foundation/geometry/geo_frame.h"
#include "guidance/detection/data_cookie.h"
#include "mapview/navi/navi_neighbours.h"

namespace {

// The same centre, twice as high and twice as wide.
cGeoFrame Doubled(const cGeoFrame& g) {
  const double h = (g.top - g.bottom) / 2, w = (g.right - g.left) / 2;
  return cGeoFrame(g.top + h, g.left - w, g.bottom - h, g.right + w);
}

// Shifts fix the byte order whatever the machine, so the same point gives the same cookie bytes;
// -2 becomes FE FF FF FF.
void PutLittleEndian(int32_t v, unsigned char* out) {
  const uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

}  // namespace

bool VxDetectDateDPOI::OnStartEnumeration(cFrame* frame, unsigned* tag) {
  if (!m_layer || !frame) return false;
  m_layer->ResetSearch();
  cGeoFrame geo(*frame);
  bool found = false;
  if (m_speed > 80) {
    found = m_layer->SearchItems(geo, m_mask & ~kFarKinds);
    // A kind the user switched off stays off in the wider frame too.
    cGeoFrame wide = Doubled(geo);
    // With the full mask 0xFFFFFF the plain frame is searched for 0xFFFFFD and the wide one for 2.
    // The search stands before the "|| found" so that it runs even when the first one succeeded.
    if (m_mask & kFarKinds) found = m_layer->SearchItems(wide, m_mask & kFarKinds) || found;
  } else {
    found = m_layer->SearchItems(geo, m_mask);
  }
  if (!found) return false;
  m_layer->StartEnumItems();
  if (tag) *tag = VX_DETECT_TAG_DPOI;
  return true;
}

bool VxDetectDateDPOI::OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) {
  // Cleared first, so LastKind gives kNoKind once the items run out.
  m_lastKind = kNoKind;
  double latitude = 0, longitude = 0, dateTime = 0;
  unsigned type = 0;
  if (!m_layer || !m_layer->GetNextItem(&latitude, &longitude, &dateTime, nullptr, nullptr, &type)) return false;
  cPoint p;
  p.x = vx_geo_units(longitude);
  p.y = vx_geo_units(latitude);
  if (point) *point = p;
  if (direction) *direction = DBL_MAX;
  if (angle) *angle = DBL_MAX;
  m_lastKind = type;
  unsigned char bytes[8];
  PutLittleEndian(p.x, bytes);
  PutLittleEndian(p.y, bytes + 4);
  if (cookie) *cookie = VXDetectors_MakeDataCookie(type, bytes, 8, dateTime);
  return true;
}
