// CFrameObject: the handle through which the map layer holds the current
// object of a frame enumeration, and the classification of an object's
// presentation pattern (attribute 1655) into the fixed pattern types the map
// layers turn into textures and fills. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"

struct VX_ATTRIBUTE;
class VxFrameEnum;

// The attribute holding an object's presentation pattern list.
constexpr uint16_t kVxPatternAttribute = 1655;

// The frame an enumerator's current object starts at: empty, never written.
extern const cFrame g_vxEmptyObjectFrame;

class CFrameObject {
 public:
  CFrameObject() = default;
  explicit CFrameObject(VxFrameEnum* e) : m_enum(e) {}

  VxFrameEnum* GetEnum() const { return m_enum; }

  // The pattern type 0-17 of an attribute list: 0 when it carries no pattern
  // list, 1 for a list of no fixed shape, 17 for a plain colour, which then
  // goes to colour and width (each optional).
  static int GetPatternType(unsigned short count, const VX_ATTRIBUTE* attributes, int* colour, int* width);

 private:
  friend class VxFrameEnum;
  VxFrameEnum* m_enum = nullptr;
};
