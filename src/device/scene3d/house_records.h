// The records the building layer builds each frame: one footprint as the
// map renderer hands it over, the per-object context, the scene's object of
// a house, and one roof contour or wall. Device layer; the map view's 3-D
// scene fills the first two and sorts the objects.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"

// One house footprint in plane coordinates; each contour closes by
// repeating its first point.
struct VX_3D_SIMPLE_POLYGON_DRAW_PARAMS {
  uint32_t colour = 0;  // 0x00BBGGRR
  int32_t partCount = 0;
  const tagPOINT* points = nullptr;
  const uint32_t* partSizes = nullptr;
  uint32_t tintColour = 0xFFFFFFFFu;  // none
};

class CFrameObject;

// The drawing context of one object, handed by the map layer to every
// drawer: the device, the view's settings and projection, the current frame
// object and the frame's label mask.
struct VX_VIEW_OBJ_SET {
  VxDevRecord* device = nullptr;
  VX_VIEW_SETTINGS* settings = nullptr;
  VxProjection* projection = nullptr;
  CFrameObject* object = nullptr;
  cMaskMap* mask = nullptr;
};

// One house of the 3-D scene's object list.
struct c3DObject {
  int32_t firstRecord = 0, recordCount = 0;
  int32_t sceneFields[4] = {0, 0, 0, 0};  // the scene's own
  int32_t depthKey = 0;
  int32_t firstRoof = 0, roofCount = 0;
  int32_t firstWall = 0, wallCount = 0;
  int32_t reserved = 0;
  uint32_t houseId = 0;
  uint8_t untextured = 0;
};

// One roof contour (kind 4) or wall quad (kind 2) in the shared vertex buffer.
struct cHouseTexture {
  static constexpr int32_t kWall = 2, kRoof = 4;
  int32_t firstVertex = 0, vertexCount = 0;
  double A[3] = {0, 0, 0}, B[3] = {0, 0, 0}, N[3] = {0, 0, 0};
  uint32_t colour = 0;
  double light = 0;
  int32_t bandFirst = -1, bandCount = 0;
  int32_t depthKey = 0x7FFFFFFF;
  int32_t textureIndex = -1;
  int32_t uTileOffset = 0, uTileLow = 0, vTileLow = 0, uTileLimit = 0, vTileLimit = 0;
  int32_t kind = kRoof;
};

struct VX_TEXTURE_DRAW_PARAMS;

// The textures of the house being drawn and the tile range of its wall.
struct VX_TEXTURE_ARR {
  VX_TEXTURE_DRAW_PARAMS* textures = nullptr;
  int32_t count = 0;
  uint32_t houseId = 0;
  int32_t uTileOffset = 0, uTileLow = 0, vTileLow = 0, uTileLimit = 0, vTileLimit = 0;
};
