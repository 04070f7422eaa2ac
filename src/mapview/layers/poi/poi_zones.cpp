// The speed-camera and traffic-sign warning zones of the POI layer.
#include "mapview/layers/poi/poi_zones.h"

#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/segment_cross.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

// Degrees of latitude in a metre of ground: 1000 metres make 0.009 degrees.
constexpr double kDegreesPerMetre = 9e-6;
constexpr double kRadians = 3.14159265358979323846 / 180.0;
constexpr uint32_t kFirstZoneColour = 0x0000FF;
constexpr uint32_t kSecondZoneColour = 0x00FF00;
constexpr int kCameraWidth = 40;  // metres: a camera zone's base or width
constexpr uint8_t kZoneTransparency = 4;

bool IsCamera(uint16_t kind) { return kind == 72 || kind == 76; }
bool IsSign(uint16_t kind) { return kind == 70 || kind == 75; }
// A zone needs both a direction and a length. The defaults of a new record have neither, so a
// record without zone attributes draws nothing.
bool HasZone(int direction, int length) { return direction != VX_NO_ZONE_DIRECTION && length != 0; }

// Walks over the ground in metres from a point given in degrees.
struct GroundStep {
  // Cosine of the latitude. Meridians draw together away from the equator, so an eastward step
  // takes more degrees: at latitude 60 the cosine is 0.5, and 100 metres east are 0.0018 degrees
  // instead of 0.0009.
  double c;
  DBL_POINT Move(DBL_POINT from, double bearing, double metres) const {
    const double b = bearing * kRadians;
    return {from.x + std::sin(b) * metres * kDegreesPerMetre / c, from.y + std::cos(b) * metres * kDegreesPerMetre};
  }
};

// Projects, clips to the clip rectangle, tilts and fills one zone outline.
void FillOutline(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, const DBL_POINT* outline,
                 unsigned n, uint32_t colour) {
  // The outline functions return 0 for an absent zone, which ends here; callers need not test for
  // it.
  if (n < 3) return;
  // 13 is the largest sector outline. Cutting a convex shape by the four sides of a rectangle adds
  // at most one corner per side, 17 in all, so the clipped array has room.
  tagPOINT plane[13], clipped[26];
  // This overload takes the latitude first, while the outline holds longitude in x.
  for (unsigned i = 0; i < n; ++i) projection->GeoToPlane(outline[i].y, outline[i].x, &plane[i]);
  const cFrame& f = settings->planeFrame;
  const tagRECT clip{f.x1, f.y1, f.x2, f.y2};
  unsigned count = 0;
  // Clipping is done on the flat plane, before the tilt, so that only points within the plane
  // frame are put through PlaneToScreen.
  if (!ConvexPolygonCrossRect(plane, n, clip, clipped, count)) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  // Tilts the points in place. If one of them cannot be projected, the whole zone is left out
  // rather than drawn with a corner missing.
  for (unsigned i = 0; i < count; ++i)
    if (!lean->PlaneToScreen(&clipped[i], &clipped[i])) return;
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = colour;
  area.count = int32_t(count);
  area.points = clipped;
  area.transparency = kZoneTransparency;
  device->DrawSimpleArea(&area);
}

}  // namespace

// An explicit shape of 1 or 2 wins over the type code: a camera of type 18950 gets rectangles with
// shape 0 but sectors with shape 1. Signs get sectors whatever their shape says.
VX_ZONE_FORM VxZoneForm(const VX_POI_ZONE_INFO& zone) {
  if (!IsCamera(zone.kind)) return VX_ZONE_SIGN_SECTORS;
  if (zone.shape == 1) return VX_ZONE_CAMERA_SECTORS;
  if (zone.shape == 2 || zone.typeCode == 18950 || zone.typeCode == 18952 || zone.typeCode == 18059)
    return VX_ZONE_CAMERA_RECTS;
  return VX_ZONE_CAMERA_SECTORS;
}

// Builds a fan with a pointed or a flat base. A flat base gives 2 points plus 11 on the arc, a
// pointed one 1 plus 11.
unsigned VxSectorOutline(double longitude, double latitude, double c, int direction, int angle, int length,
                         int baseWidth, DBL_POINT* out) {
  if (!HasZone(direction, length)) return 0;
  const GroundStep step{c};
  const DBL_POINT camera{longitude, latitude};
  DBL_POINT apex = camera;
  unsigned n = 0;
  double radius = length;
  if (baseWidth != 0 && angle != 0) {
    const double half = baseWidth / 2.0;
    // Right end first, then left, because the arc below runs from left to right; the other order
    // would make the outline cross itself.
    out[n++] = step.Move(camera, direction + 90.0, half);
    out[n++] = step.Move(camera, direction - 90.0, half);
    // Moves the centre of the arc behind the camera so that the sides pass through the ends of the
    // base. For a base of 40 and an angle of 30 this is 20 / tan 15, about 74.6 metres; a length
    // of 500 then gives a radius of 574, and the arc still lies about 500 metres ahead of the
    // camera.
    const double back = half / std::tan(angle / 2.0 * kRadians);
    apex = step.Move(camera, direction, -back);
    radius += std::trunc(back);
  } else {
    out[n++] = apex;
  }
  const double first = direction - angle / 2;
  // Eleven points in ten equal steps: direction 90 and angle 30 run from 75 to 105 by 3 degrees.
  for (int k = 0; k <= 10; ++k) out[n++] = step.Move(apex, first + k * (angle / 10.0), radius);
  return n;
}

// Each corner is stepped from the one before, so the order matters. For direction 0, length 300
// and width 40 the corners lie, in metres east and north, at (-20, 0), (-20, 300), (20, 300) and
// (20, 0).
unsigned VxRectOutline(double longitude, double latitude, double c, int direction, int length, int width,
                       DBL_POINT* out) {
  if (!HasZone(direction, length)) return 0;
  const GroundStep step{c};
  out[0] = step.Move({longitude, latitude}, direction - 90.0, width / 2.0);
  out[1] = step.Move(out[0], direction, length);
  out[2] = step.Move(out[1], direction + 90.0, width);
  out[3] = step.Move(out[2], direction, -double(length));
  return 4;
}

VxPoiZones::VxPoiZones() : m_zones(sizeof(VX_POI_ZONE_INFO), 8) {}

// Null for an index past the last record.
const VX_POI_ZONE_INFO* VxPoiZones::At(unsigned i) const {
  return i < m_zones.getCount() ? reinterpret_cast<const VX_POI_ZONE_INFO*>(m_zones.getByIndex(i, nullptr)) : nullptr;
}

// Called for each object that CollectObject has found a drawing for; null means that no record was
// made. The kind is tested before the attributes are fetched, and showSignZones goes on as the
// mask.
VX_POI_ZONE_INFO* VxPoiZones::AddTraffSignInfo(VX_VIEW_SETTINGS* settings, CPoiFrameObject* object,
                                               const tagPOINT& geoPoint) {
  if (!settings || !object || !settings->showSignZones) return nullptr;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attributes = nullptr;
  const uint16_t kind = uint16_t(object->GetMapProp());
  if (!IsCamera(kind) && !IsSign(kind)) return nullptr;
  if (!object->GetAttributes(&code, &count, &attributes)) return nullptr;
  return AddZoneInfo(settings->showSignZones, kind, code, attributes, count, geoPoint);
}

VX_POI_ZONE_INFO* VxPoiZones::AddZoneInfo(uint8_t mask, uint16_t kind, uint16_t typeCode,
                                          const VX_ATTRIBUTE* attributes, unsigned count, const tagPOINT& geoPoint) {
  // Bit 1 of the mask asks for cameras, bit 2 for signs, so 3 records both.
  const bool wanted = (IsCamera(kind) && (mask & 1)) || (IsSign(kind) && (mask & 2));
  // A count of zero is accepted even without an attribute array and gives a record with the
  // default values.
  if (!wanted || (count && !attributes)) return nullptr;
  VX_POI_ZONE_INFO zone;
  zone.geoPoint = geoPoint;
  zone.typeCode = typeCode;
  zone.kind = kind;
  // If a code occurs twice, the later value stands. No attribute sets the angles, so records made
  // here keep the default of 30 degrees.
  for (unsigned i = 0; i < count; ++i) {
    const int32_t value = int32_t(attributes[i].value.v.l);
    switch (attributes[i].code) {
      case VX_ATTR_ZONE_DIRECTION1: zone.direction1 = value; break;
      case VX_ATTR_ZONE_LENGTH1: zone.length1 = value; break;
      case VX_ATTR_ZONE_DIRECTION2: zone.direction2 = value; break;
      case VX_ATTR_ZONE_LENGTH2: zone.length2 = value; break;
      case VX_ATTR_ZONE_SHAPE: zone.shape = uint8_t(value); break;
      default: break;
    }
  }
  return reinterpret_cast<VX_POI_ZONE_INFO*>(m_zones.addOne(nullptr, &zone));
}

void VxPoiZones::DrawSpeedCamsInfo(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!device || !settings || !projection || settings->detailLevel != VX_DRAW_FULL) return;
  for (unsigned i = 0; i < m_zones.getCount(); ++i) {
    const VX_POI_ZONE_INFO& z = *At(i);
    if (!HasZone(z.direction1, z.length1) && !HasZone(z.direction2, z.length2)) continue;
    // A full circle is 2 to the 32nd units, so 1073741824 is 90 degrees. The product is formed in
    // double and cannot overflow the integer.
    const double longitude = z.geoPoint.x * 360.0 / 4294967296.0;
    const double latitude = z.geoPoint.y * 360.0 / 4294967296.0;
    const double c = std::cos(latitude * kRadians);
    const VX_ZONE_FORM form = VxZoneForm(z);
    // One of the two zones may be absent here; its outline comes back empty and only the other is
    // filled.
    if (form == VX_ZONE_CAMERA_RECTS) {
      DrawRect(device, settings, projection, longitude, latitude, c, z.direction1, z.length1, kCameraWidth,
               kFirstZoneColour);
      DrawRect(device, settings, projection, longitude, latitude, c, z.direction2, z.length2, kCameraWidth,
               kSecondZoneColour);
      continue;
    }
    // Camera sectors start from a base of 40 metres, sign sectors from a single point at the sign.
    const int base = form == VX_ZONE_CAMERA_SECTORS ? kCameraWidth : 0;
    DrawSector(device, settings, projection, longitude, latitude, c, z.direction1, z.angle1, z.length1,
               kFirstZoneColour, base);
    DrawSector(device, settings, projection, longitude, latitude, c, z.direction2, z.angle2, z.length2,
               kSecondZoneColour, base);
  }
}

// Sized for the largest outline, a flat base with its arc; any change to the number of arc steps
// must be followed here and in FillOutline.
void VxPoiZones::DrawSector(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                            double longitude, double latitude, double cosLatitude, int direction, int angle,
                            int length, uint32_t colour, int baseWidth) {
  DBL_POINT outline[13];
  const unsigned n =
      VxSectorOutline(longitude, latitude, cosLatitude, direction, angle, length, baseWidth, outline);
  FillOutline(device, settings, projection, outline, n, colour);
}

void VxPoiZones::DrawRect(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                          double longitude, double latitude, double cosLatitude, int direction, int length, int width,
                          uint32_t colour) {
  DBL_POINT outline[4];
  const unsigned n = VxRectOutline(longitude, latitude, cosLatitude, direction, length, width, outline);
  FillOutline(device, settings, projection, outline, n, colour);
}
