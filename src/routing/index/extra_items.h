// The extra items a route index cache may hold per edge (restrictions,
// traffic lights, lanes, time, weight and size limits, photos): their kinds,
// sizes and byte forms, the validity checks and the compact forms the cache
// builder prefers. Routing.
#pragma once

#include <cstdint>

struct jRgNdxCacheExtraInfoType {
  enum EType : uint8_t {
    c_edge_restr = 0,
    c_traffic_light = 1,
    c_lanes_tiny = 2,
    c_lanes = 3,
    c_time_restr_tiny = 4,
    c_time_restr = 5,
    c_weight_restr = 6,
    c_size_restr_tiny = 7,
    c_size_restr = 8,
    c_photo = 9,
    c_count = 10,
  };
  // The data size of each kind; 0 outside 0-9.
  static unsigned Size(unsigned kind);
};

struct jRgNdxCacheExtraEdgeRestr {
  uint8_t flags = 0;
};

struct jRgNdxCacheExtraTrafficLightInfo {
  uint8_t info = 0;
};

// Byte 0: bits 0-2 a, bits 3-5 b, bits 6-7 two flags; byte 1 flags.
struct jRgNdxCacheExtraOneLaneInfo {
  uint8_t b0 = 0, b1 = 0;
  unsigned a() const { return b0 & 7; }
  unsigned b() const { return (b0 >> 3) & 7; }
};

struct jRgNdxCacheExtraLanesInfo {
  jRgNdxCacheExtraOneLaneInfo lane[2];
};

struct jRgNdxCacheExtraLanesInfoTiny {
  uint8_t lane[2] = {0, 0};
};

// Stored as 3 bytes of value, the day mask, u16 start and u16 end minute.
struct jRgNdxCacheExtraTimeRestr {
  uint32_t value = 0;  // 24 bits
  uint8_t days = 0;    // bit 0 a flag, bits 1-7 the days
  uint16_t start = 0, end = 0;
};

struct jRgNdxCacheExtraTimeRestrTiny {
  uint8_t b[3] = {0, 0, 0};
};

struct jRgNdxCacheExtraWeightRestr {
  uint8_t b[2] = {0, 0};
};

struct jRgNdxCacheExtraSizeRestr {
  uint8_t b[3] = {0, 0, 0};
};

struct jRgNdxCacheExtraSizeRestrTiny {
  uint8_t b[2] = {0, 0};
};

struct jRgNdxCacheEdgePhoto {
  uint8_t b[4] = {0, 0, 0, 0};
};

bool RgNdxCacheExtraCheckLaneInfo(const jRgNdxCacheExtraOneLaneInfo& lane);
// False when the lane has no compact byte.
bool RgNdxCacheExtraLaneInfo2Tiny(const jRgNdxCacheExtraOneLaneInfo& lane, uint8_t& tiny);
bool RgNdxCacheExtraCheckTimeRestr(const jRgNdxCacheExtraTimeRestr& restr);
bool RgNdxCacheExtraTimeRestr2Tiny(const jRgNdxCacheExtraTimeRestr& restr, jRgNdxCacheExtraTimeRestrTiny& tiny);
bool RgNdxCacheExtraSizeRestr2Tiny(const jRgNdxCacheExtraSizeRestr& restr, jRgNdxCacheExtraSizeRestrTiny& tiny);

// The stored bytes of the two multi-byte forms (8 and 4 bytes).
void RgNdxCacheExtraTimeRestrBytes(const jRgNdxCacheExtraTimeRestr& restr, uint8_t out[8]);
void RgNdxCacheExtraLanesBytes(const jRgNdxCacheExtraLanesInfo& lanes, uint8_t out[4]);
