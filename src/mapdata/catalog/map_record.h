// VX_MAP_RECORD: one installed map as the catalog and the atlas file keep it,
// its flag bits, and the 160-byte stored form read and written field by
// field. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"

class VxCellsCollection;
class VxSearch;
class VxStream;

enum : uint32_t {
  VX_MAP_RELEASED = 0x1,
  VX_MAP_SWITCHED_ON = 0x2,
  VX_MAP_ROAD_CLASSES = 0x4,
  VX_MAP_CONTAINER = 0x8,
  VX_MAP_FIXED = 0x10,
  VX_MAP_GENERAL = 0x20,
  VX_MAP_ENCIPHERED = 0x40,
  VX_MAP_JAMS_ALLOWED = 0x200,
  VX_MAP_TESTED = 0x400,
  VX_MAP_SUB_ROUTER = 0x800,
  VX_MAP_EMPTY_REGION = 0x1000,
  VX_MAP_LONG_STREET_NAME = 0x2000,
  VX_MAP_REMOVED = 0x4000,
  VX_MAP_CORRUPTED = 0x8000,
  VX_MAP_POI_FAILED = 0x1000000,
  VX_MAP_SIGNS_FAILED = 0x2000000,
  VX_MAP_CAMS_FAILED = 0x4000000,
  VX_MAP_STREETS_FAILED = 0x8000000,
  VX_MAP_COVERS_FRAME = 0x10000000,
  VX_MAP_IN_DRAW_SUBSET = 0x20000000,
  VX_MAP_LOAD_FAILURES = 0x0F000000,
};

// Parent word values besides a record index.
enum : int32_t { VX_MAP_REGION_TOP = -1, VX_MAP_NO_PARENT = -2 };

constexpr unsigned VX_MAP_RECORD_SIZE = 160;
constexpr uint32_t VX_NO_STRING = 0xFFFFFFFF;

struct VX_MAP_RECORD {
  int16_t version = 0;
  int16_t subVersion = 0;
  cFrame frame;                  // geo int units
  uint32_t maxScale = 0;
  uint32_t mainScale = 0;
  uint32_t overviewScale = 0;
  int32_t overviewLon = 0;
  int32_t overviewLat = 0;
  uint32_t flags = 0;
  uint32_t path = 0;             // offset in the path index's pool
  uint32_t name = VX_NO_STRING;  // offsets in the wide-string pool
  uint32_t issueDate = VX_NO_STRING;
  uint32_t coverageOffset = 0;
  uint32_t coverageSize = 0;
  uint32_t coveragePoints = 0;
  uint32_t reserved68 = 0;
  double modified = 0;           // the map file's modification time
  int32_t countdown = 0;         // runtime: unforced unloads left
  uint32_t uniqueId = 0;         // 0xFFFFFFFF: replaced by another version
  uint32_t copyright = VX_NO_STRING;
  int32_t parent = VX_MAP_NO_PARENT;
  uint32_t routerEdges = 0;
  uint32_t routerObjects = 0;
  uint32_t routerManoeuvres = 0;
  uint32_t reserved108[3] = {0, 0, 0};
  VxCellsCollection* collection = nullptr;  // runtime, owned
  VxSearch* poiSearch = nullptr;            // runtime, owned
  VxSearch* signSearch = nullptr;
  VxSearch* camSearch = nullptr;
  VxSearch* streetSearch = nullptr;
  uint32_t country = 0;          // wide-string pool; 0 = none
  VxStream* models = nullptr;    // runtime, owned
  uint32_t codePage = 0;
  uint32_t runtime152[2] = {0, 0};
};

// The stored form; the runtime slots are written as 0, the countdown with
// its current value, the load-failure flags (bits 24-27) cleared.
void VxEncodeMapRecord(const VX_MAP_RECORD& r, unsigned char* out);
// Runtime slots come back empty and the countdown 0, whatever the bytes hold.
void VxDecodeMapRecord(const unsigned char* in, VX_MAP_RECORD* r);
