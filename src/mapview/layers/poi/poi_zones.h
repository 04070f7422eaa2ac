// The warning zones of speed cameras and traffic signs: the zone records the
// POI layer collects with the POI of a frame, and their drawing as
// translucent sectors and rectangles at full detail. Map view layers.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/geo_types.h"

class CPoiFrameObject;
class VxDevRecord;
class VxProjection;
struct VX_ATTRIBUTE;
struct VX_VIEW_SETTINGS;

constexpr int32_t VX_NO_ZONE_DIRECTION = -720;

// Up to two zones of one camera or sign; directions are compass bearings in
// whole degrees, lengths metres, the point integer geo units.
struct VX_POI_ZONE_INFO {
  int32_t direction1 = VX_NO_ZONE_DIRECTION;
  int32_t direction2 = VX_NO_ZONE_DIRECTION;
  int32_t angle1 = 30;
  int32_t angle2 = 30;
  int32_t length1 = 0;
  int32_t length2 = 0;
  tagPOINT geoPoint{0, 0};
  uint16_t typeCode = 0;
  uint16_t kind = 0;
  uint8_t shape = 0;  // 1 sector, 2 rectangle, other: by type code
};

// How a record's zones are drawn.
enum VX_ZONE_FORM { VX_ZONE_SIGN_SECTORS, VX_ZONE_CAMERA_SECTORS, VX_ZONE_CAMERA_RECTS };
VX_ZONE_FORM VxZoneForm(const VX_POI_ZONE_INFO& zone);

// The outlines in degrees (x longitude, y latitude), c the cosine of the
// latitude; the point count, 0 when there is no zone. A sector needs room
// for 13 points, a rectangle for 4.
unsigned VxSectorOutline(double longitude, double latitude, double c, int direction, int angle, int length,
                         int baseWidth, DBL_POINT* out);
unsigned VxRectOutline(double longitude, double latitude, double c, int direction, int length, int width,
                       DBL_POINT* out);

class VxPoiZones {
 public:
  VxPoiZones();

  // Empties the records at the start of a collection.
  void Reset() { m_zones.reset(); }
  VX_POI_ZONE_INFO* AddTraffSignInfo(VX_VIEW_SETTINGS* settings, CPoiFrameObject* object, const tagPOINT& geoPoint);
  // The record of an object of the kind and type code with these attributes.
  VX_POI_ZONE_INFO* AddZoneInfo(uint8_t mask, uint16_t kind, uint16_t typeCode, const VX_ATTRIBUTE* attributes,
                                unsigned count, const tagPOINT& geoPoint);
  void DrawSpeedCamsInfo(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  unsigned Count() const { return m_zones.getCount(); }
  const VX_POI_ZONE_INFO* At(unsigned i) const;

  static void DrawSector(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, double longitude,
                         double latitude, double cosLatitude, int direction, int angle, int length, uint32_t colour,
                         int baseWidth);
  static void DrawRect(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, double longitude,
                       double latitude, double cosLatitude, int direction, int length, int width, uint32_t colour);

 private:
  cMemStruct m_zones;
};
