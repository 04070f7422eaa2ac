// The OpenGL map pass's style rules by pattern type and house height, and
// the house description's records.
#include "mapview/layers/opengl/opengl_styles.h"

#include "mapview/layers/base_map/draw_map.h"

namespace {

// Turns pattern types and house heights into texture choices by fixed ranges, and reads a house
// description one record per call, the cursor carrying the position from one call to the next.
constexpr unsigned kLowHouse = 5, kHighHouse = 16, kMetresPerStorey = 3, kStoreysPerTexture = 4;
constexpr int kMaxDigits = 9;
constexpr uint16_t kSkipped = 102;

}  // namespace

VX_OGL_LINE_STYLE VxOglLineStyle(int t) {
  if (t == 7) return {9, 10};
  if (t >= 8 && t <= 10) return {t + 2, 4};
  if (t == 11 || t == 12) return {t + 2, 8};
  if (t == 13) return {15, 4};
  if (t == 14) return {16, 10};
  return {-1, 0};
}

int VxOglAreaElement(int t) {
  if (t >= 2 && t <= 6) return t + 2;
  if (t == 15 || t == 16) return t + 2;
  return -1;
}

VX_OGL_WALL_TEXTURE VxOglWallTexture(unsigned h) {
  if (h < kLowHouse) return {1, 1.0f};
  // Both steps matter: h / 3 drops the remainder, the second division keeps its fraction. A height
  // of 17 gives 5 storeys and 5 / 4 = 1.25 texture heights.
  const float extent = float(h / kMetresPerStorey) / float(kStoreysPerTexture);
  return {h < kHighHouse ? 2u : 3u, extent};
}

int VxParseOglHouseRecord(const vxchar** cursor, int* texture, unsigned* colour, int* repeat) {
  const vxchar* at = cursor ? *cursor : nullptr;
  if (!at || !*at) return 0;
  // Parsing works on copies, so a malformed record leaves the outputs and the cursor as they were,
  // and a key that is absent keeps the caller's value.
  int t = *texture, r = *repeat;
  unsigned c = *colour;
  while (*at && *at != u',') {
    const vxchar key = *at++;
    if (key != u'c' && key != u't' && key != u'r') return 0;
    unsigned value = 0;
    int digits = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
      // Nine digits give at most 999999999, which fits both unsigned and int.
      if (++digits > kMaxDigits) return 0;
      value = value * 10 + unsigned(*at - u'0');
    }
    if (digits == 0) return 0;
    if (key == u'c') c = value;
    if (key == u't') t = int(value);
    if (key == u'r') r = int(value);
  }
  *texture = t, *colour = c, *repeat = r;
  *cursor = *at ? at + 1 : at;
  return 1;
}

int VxOglAreaValues(const VX_ATTRIBUTE* attrs, unsigned count, int raise, uint32_t* height, int32_t* house) {
  VxBuildingValues(attrs, count, height, house);
  // With raise at 0 the scan is skipped, but height and house are filled either way.
  for (unsigned i = 0; raise && attrs && i < count; ++i)
    if (attrs[i].code == kSkipped) return 1;
  return 0;
}
