// The map layer interface VxDraw and VX_VIEW_SETTINGS, the per-frame
// drawing options every layer reads. Device layer, so that the device's 3-D
// layers can read the record; the map view above constructs it from the
// resource catalog and fills it for each frame (mapview/view/).
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/point_filter.h"
#include "graphics/viewport/palette_type.h"

class VxDevRecord;
class VxProjection;
class cMaskMap;

// How much of a frame is drawn.
enum VX_DRAW_DETAILES : int32_t {
  VX_DRAW_REUSE = 0,    // copy the cached map image when it is valid
  VX_DRAW_FAST = 1,     // animations and drags: no POI layer
  VX_DRAW_FAST_3D = 2,  // as fast, with the 3-D stages
  VX_DRAW_FULL = 3,     // map, borders and POI layer; the cache is refreshed
};

// What the shown car or GPS position is.
enum VX_LOCATION_TYPE : int32_t {
  VX_NO_LOCATION = 0,
  VX_LOCATION_CURRENT = 1,
  VX_LOCATION_CURRENT_FLAGGED = 2,  // the fix's flag word is non-zero
  VX_LOCATION_LOST = 3,
};

// Indexes of the size coefficients; bit n of the view's size mask selects
// kind n.
enum VX_SIZE_KIND : int32_t {
  VX_SIZE_TEXTS = 0,
  VX_SIZE_ROUTE = 1,
  VX_SIZE_CAR = 2,
  VX_SIZE_ROADS = 3,
  VX_SIZE_POI = 4,
  VX_SIZE_KINDS = 5,
};

// Indexes of the high-object horizons.
enum VX_HIGH_OBJECTS_KIND : int32_t {
  VX_HIGH_PLAIN = 0,
  VX_HIGH_3D = 1,
  VX_HIGH_OGL = 2,
  VX_HIGH_3D_OGL = 3,
  VX_HIGH_MODELS = 4,
  VX_HIGH_KINDS = 5,
};

// Distance up to which tall objects are drawn in a tilted view.
struct VX_HIGH_OBJECTS_HORIZON {
  double metres = 0.0;
  int32_t pixels = 0;
};

// How far into a tilted view one kind of object is drawn: a part of the
// screen below the horizon or a distance, whichever reaches farther; the
// limit is plane units above the clip rectangle's bottom edge.
struct VX_HORIZON {
  double screenPart = 0.0;
  double metres = 0.0;
  int32_t limit = 0;
};
struct VX_THINNED_HORIZON {
  double screenPart = 0.0;
  double metres = 0.0;
  int32_t limit = 0;
  double minYCoeff = 0.0;
};
struct VX_TEXT_HORIZON {
  double screenPart = 0.0;
  double metres = 0.0;
  int32_t limit = 0;
  int32_t farHorizonY = 0;  // screen row of the farthest plane point
};

// The start values below are those of a record the map view constructs
// before it reads the catalog keys (mapview/view/view_settings_setup.h);
// every field not named starts at zero. Colours are 0x00BBGGRR.
struct VX_VIEW_SETTINGS {
  int32_t tilted = 0;      // the projection's tilted plane is in use
  int32_t largeScale = 0;  // current scale above 150000
  int32_t openGlDrawing = 0;
  // The controller's perspective mode bits 4, 1 and 2.
  int32_t perspective4 = 1;
  int32_t perspective1 = 1;
  int32_t perspective2 = 1;
  int32_t textureFlag = 0;  // house flag: the current area is a house whose walls may be textured
  int32_t horizontalTexts = 0;
  int32_t followingCar = 0;
  int32_t zoomSettled = 1;  // 0 while a continuous zoom runs
  int32_t slowProcessor = 0;
  int32_t fullQuality = 0;
  int32_t showOneWay = 0;
  double resFactor = 0.0;      // times the device's pixels per mm: the screen resolution
  double clutterMargin = 0.0;  // scale of label spacing and icon sizes
  double sizeCoeffs[VX_SIZE_KINDS] = {};
  double effSizeCoeffs[VX_SIZE_KINDS] = {1.0, 1.0, 1.0, 1.0, 1.0};
  double baseDetailCoeff = 1.0;
  double fontCoeff = 0.0;
  double markerScale = 0.5;
  double roadPixelUnit = 0.0;
  double roadWidthFactor = 0.0;  // written by the map layer
  int32_t textSizeCode = 0;
  double textSizeFactor = 1.0;
  int32_t detailCode = 0;
  int32_t routeManagerDrawing = 1;
  double detailCoeff = 1.0;
  double textMargin = 8.0;  // pixels around every text box
  double oglRoadWidthCoeff = 0.0;
  double oglRoadMetreCoeff = 0.0;
  uint32_t roadShiftScale = 0;
  VX_HIGH_OBJECTS_HORIZON highObjects[VX_HIGH_KINDS];
  // The line limit is also the depth of the band the track layer draws.
  VX_THINNED_HORIZON lineHorizon;
  VX_HORIZON routeHorizon;
  VX_TEXT_HORIZON textHorizon;
  VX_HORIZON poiHorizon;
  VX_THINNED_HORIZON jamHorizon;
  // The view rectangle on the device.
  int32_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  cFrame widenedRect;  // the view rectangle grown by 30 pixels on every side
  // The clip rectangle: the widened rectangle, cut to the tilted plane's
  // clip window when the view is tilted; the part of the rotated plane the
  // frame shows.
  cFrame planeFrame;
  // Taken from the clip rectangle, then the draw frame of each cell the map
  // layer walks; its bottom row is where house footprints were cut.
  cFrame clipRectCopy;
  cFilter zoneFilter;
  cFrame drawnMapFrame;  // map units
  VX_DRAW_DETAILES detailLevel = VX_DRAW_FULL;
  uint32_t effectiveScale = 0;  // the scale presentation rules are tested against
  uint32_t currentScale = 0;
  uint32_t routeManeuverScale = 100000;
  VX_LOCATION_TYPE gpsKind = VX_NO_LOCATION;
  GEO_POINT gpsPoint{DBL_MAX, DBL_MAX};
  double gpsSpeed = 0.0, gpsCourse = 0.0;
  int32_t gpsState = 0;
  VX_LOCATION_TYPE carKind = VX_NO_LOCATION;
  GEO_POINT carPoint{DBL_MAX, DBL_MAX};
  GEO_POINT carRoutePoint{DBL_MAX, DBL_MAX};
  double carCourse = 0.0, carSpeed = 0.0;
  double distNextManeuver = 0.0, distAfterManeuver = 0.0;
  uint32_t backgroundColour = 0;
  uint32_t textBackgroundColour = 0;
  double nightLum = 0.0, nightSat = 0.0;
  double carValue = 0.0;
  uint32_t buildingHeight = 0;  // metres, written by the map layer per area
  uint32_t max3dBuildingScale = 30000;
  uint32_t min3dBuildingScale = 10000;
  VX_PALETTE_TYPE paletteType = VX_PALETTE_DAY;
  // The horizon bottom colour: the sky picture's bottom row, from which the
  // fog fades.
  uint32_t fogColour = 0x00FFFFFF;
  uint8_t showSignZones = 0;  // bit 0 speed-camera zones, bit 1 traffic-sign zones
  int32_t showCarZone = 0;
  uint8_t showWarningPanel = 0;  // bit 0 dynamic POI, bit 1 map objects
  int32_t mainMapIndex = 0;
};

class VxDraw {
 public:
  virtual ~VxDraw() = default;
  virtual void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                    cMaskMap* mask) = 0;
};
