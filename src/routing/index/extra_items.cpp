/*
 * Sizes, checks and converts the extra items of a route index cache. The checks and conversions
 * are separate: a compact conversion returns false when an item does not qualify, leaving the full
 * form to be stored, and does not check validity itself.
 */
#include "routing/index/extra_items.h"

unsigned jRgNdxCacheExtraInfoType::Size(unsigned kind) {
  // In the order of EType; an entry left out would read as size 0.
  static const uint8_t kSizes[c_count] = {1, 1, 2, 4, 3, 8, 2, 2, 3, 4};
  return kind < c_count ? kSizes[kind] : 0;
}

bool RgNdxCacheExtraCheckLaneInfo(const jRgNdxCacheExtraOneLaneInfo& lane) {
  return (lane.b0 & 0xC0) == 0 || (lane.b1 & 1) == 0;
}

bool RgNdxCacheExtraLaneInfo2Tiny(const jRgNdxCacheExtraOneLaneInfo& lane, uint8_t& tiny) {
  if (lane.a() + lane.b() > 3 || (lane.b1 & 0x1B) != 0) return false;
  tiny = uint8_t(((3 * lane.a() + lane.b()) & 7) | ((lane.b0 >> 6) & 1) << 3 | ((lane.b0 >> 7) & 1) << 4 |
                 (lane.b1 & 0xE0));
  return true;
}

bool RgNdxCacheExtraCheckTimeRestr(const jRgNdxCacheExtraTimeRestr& r) {
  // The end may be 1440, the end of the day, but a span across midnight such as 22:00 to 06:00
  // fails.
  return r.start < 1440 && r.end <= 1440 && r.start < r.end && (r.days & 0xFE) != 0;
}

bool RgNdxCacheExtraTimeRestr2Tiny(const jRgNdxCacheExtraTimeRestr& r, jRgNdxCacheExtraTimeRestrTiny& tiny) {
  const unsigned days = r.days & 0xFE;
  const bool all = days == 0xFE, weekend = days == 0xF8, pair = days == 0x06;
  // Only three day masks, quarter-hour starts and half-hour ends qualify. Mask 0xFE from 480 to
  // 1200 gives bytes 6, 32 and 40.
  if ((r.value & 0xFFFFFF) != 0 || !(all || weekend || pair) || r.start % 15 != 0 || r.end % 30 != 0) return false;
  tiny.b[0] = uint8_t((r.days & 1) | (all || weekend) << 1 | (all || pair) << 2);
  tiny.b[1] = uint8_t((r.start / 15) & 0x7F);
  tiny.b[2] = uint8_t((r.end / 30) & 0x3F);
  return true;
}

bool RgNdxCacheExtraSizeRestr2Tiny(const jRgNdxCacheExtraSizeRestr& r, jRgNdxCacheExtraSizeRestrTiny& tiny) {
  if (r.b[2] != 0) return false;
  tiny.b[0] = r.b[0];
  tiny.b[1] = r.b[1];
  return true;
}

// Low byte first on any host: start 480 is stored as 0xE0, 0x01.
void RgNdxCacheExtraTimeRestrBytes(const jRgNdxCacheExtraTimeRestr& r, uint8_t out[8]) {
  out[0] = uint8_t(r.value);
  out[1] = uint8_t(r.value >> 8);
  out[2] = uint8_t(r.value >> 16);
  out[3] = r.days;
  out[4] = uint8_t(r.start);
  out[5] = uint8_t(r.start >> 8);
  out[6] = uint8_t(r.end);
  out[7] = uint8_t(r.end >> 8);
}

void RgNdxCacheExtraLanesBytes(const jRgNdxCacheExtraLanesInfo& lanes, uint8_t out[4]) {
  out[0] = lanes.lane[0].b0;
  out[1] = lanes.lane[0].b1;
  out[2] = lanes.lane[1].b0;
  out[3] = lanes.lane[1].b1;
}
