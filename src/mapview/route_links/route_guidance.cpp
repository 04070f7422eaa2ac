/*
 * Both functions walk the fields in the same order, so a change to one needs the same change in
 * the other.
 */
#include "mapview/route_links/route_guidance.h"

#include "foundation/storage/bin_stream.h"

namespace VxIo {

int ToBinStream(CBinStream& s, const CRouteCarPos& v) {
  s << v.point.lat << v.point.lon << v.fix.lat << v.fix.lon << int(v.hdop) << v.course << v.speed << v.stop
    << v.simulated;
  WriteLE(s, v.reserved, 2);
  WriteLE(s, v.count, 4);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CRouteCarPos& v) {
  // Reading goes into a local copy, so a stream that ends early returns 0 and leaves the caller's
  // position as it was.
  CRouteCarPos r;
  int hdop = 0;
  uint64_t reserved = 0, count = 0;
  s >> r.point.lat >> r.point.lon >> r.fix.lat >> r.fix.lon >> hdop >> r.course >> r.speed >> r.stop >> r.simulated;
  ReadLE(s, reserved, 2);
  ReadLE(s, count, 4);
  if (!s.IsValid()) return 0;
  r.hdop = hdop;
  r.reserved = uint16_t(reserved);
  r.count = uint32_t(count);
  v = r;
  return 1;
}

}  // namespace VxIo
