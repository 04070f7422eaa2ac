// CApproachController: whether a warning of an object ahead is said again,
// by the tick of each wave's last playing and of each object's last
// announcement. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct VX_DETECTED_OBJ;

class CApproachController {
 public:
  // An object is remembered this long after its announcement.
  static constexpr uint32_t kObjectMemoryMs = 60000;

  // Yes when the wave was not played within repeatMs and the object was not
  // announced within the last minute; a yes is remembered for both. Tick
  // differences are taken modulo 2^32, so the counter's wrap changes nothing.
  bool NeedToSay(const vxchar* wave, const VX_DETECTED_OBJ& object, uint32_t repeatMs);
  void Clear();
  unsigned RememberedObjects() const { return static_cast<unsigned>(m_objects.size()); }

 private:
  vx_map<uint64_t, uint32_t> m_objects;
  vx_map<VXString, uint32_t> m_waves;
};
