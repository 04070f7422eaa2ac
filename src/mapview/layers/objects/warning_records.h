// The records of the warning-objects layer: the warning categories, the
// category table's items, the object of one fix as the panel shows it, the
// per-category entry the voice and the panel's pictures use, the speed-limit
// sound range; and the seam to the panels' warning pictures, which live in
// the panels layer above and register themselves at start-up. Map view layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// Warning categories, used as bit values.
enum VIEW_CAT : uint32_t {
  VIEW_CAT_SPEED_LIMIT = 1,  // "SPD005" ... "SPD130"
  VIEW_CAT_OBGONZ = 2,       // the sign "OBGONZ"
  VIEW_CAT_RADAR = 4,        // speed cameras
};

struct TCatItem {
  uint32_t code = 0;  // 65535 when the dictionary lacks the acronym
  double speed = 0.0;
};

// One object of the current fix.
struct VX_WARN_DRAW_OBJ {
  uint32_t source = 0;
  uint32_t code = 0;
  // Map POI: bits 48-63 the POI kind, bits 32-47 the map index.
  uint64_t id = 0;
  uint32_t distance = 0;        // metres
  uint32_t secondDistance = 0;  // metres
  int32_t routeOffset = 0;
  uint32_t zone = 0;  // 1 while the car is in the object's zone
  vxchar acron[7] = {};
  uint16_t speed = 0;
};

struct VX_WARN_VIEW_OBJ {
  VX_WARN_DRAW_OBJ obj;
  uint8_t sound = 0;
  uint32_t tick = 0;  // when it was stored
};

// The speed-limit sound range: it sounds once at high, and is armed again
// only below low.
struct VX_SOUND_DIAP {
  double low = 0.0, high = 0.0, limit = 0.0;
  uint8_t armed = 0;
};

typedef vx_map<VIEW_CAT, VX_WARN_VIEW_OBJ> VxWarnViewMap;

// The panels' warning pictures: filled from the category map of each fix
// and cleared at the start of the next. Without a registration they do
// nothing.
struct VxWarnPictureHooks {
  void (*fill)(const VxWarnViewMap& objects) = nullptr;
  void (*reset)() = nullptr;
};
void VxSetWarnPictureHooks(const VxWarnPictureHooks& hooks);
void VX_POIWARNS_FillWarnObjs(const VxWarnViewMap& objects);
void VX_POIWARNS_ResetWarnObjs();
