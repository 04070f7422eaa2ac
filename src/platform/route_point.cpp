#include "platform/route_point.h"

#include <cstring>

namespace {

void PutDouble(uint8_t* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (8 * i));
}

double GetDouble(const uint8_t* in) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(in[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

void VXRoutePoint::SetName(const vxchar* text) {
  unsigned n = 0;
  for (; text && text[n] && n < kNameUnits - 1; ++n) name[n] = text[n];
  for (unsigned i = n; i < kNameUnits; ++i) name[i] = 0;
}

// A name that fills all 128 units is still sent terminated.
void VXRoutePoint::ToWire(uint8_t out[kWireBytes]) const {
  PutDouble(out, latitude);
  PutDouble(out + 8, longitude);
  PutDouble(out + 16, time);
  bool ended = false;
  for (unsigned i = 0; i < kNameUnits; ++i) {
    ended = ended || name[i] == 0 || i == kNameUnits - 1;
    const vxchar unit = ended ? 0 : name[i];
    out[24 + 2 * i] = uint8_t(unit & 0xFF);
    out[25 + 2 * i] = uint8_t(unit >> 8);
  }
}

bool VXRoutePoint::FromWire(const uint8_t in[kWireBytes]) {
  const double lat = GetDouble(in), lon = GetDouble(in + 8);
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
  latitude = lat;
  longitude = lon;
  time = GetDouble(in + 16);
  bool ended = false;
  for (unsigned i = 0; i < kNameUnits; ++i) {
    const vxchar unit = vxchar(in[24 + 2 * i] | in[25 + 2 * i] << 8);
    ended = ended || unit == 0 || i == kNameUnits - 1;
    name[i] = ended ? 0 : unit;
  }
  return true;
}
