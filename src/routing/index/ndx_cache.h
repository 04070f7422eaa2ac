// jRgNdxCache, the per-edge half of a map's route index ("NCAA" v4): per
// edge the two direction bytes (way bit and speed), a flag byte, the map
// object, marker and way type, and optional extra items inline or in the
// blob; with its loader, in-place reload, saver and the per-direction
// queries the searches and updates use. Routing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "routing/chart/ndx_identity.h"

struct CRouEdgeInfo;
class jRgNdxCacheMakerBase;
class jRgNdxCacheExtraMakerBase;

// Byte records: their stored form is their bytes.
// A direction byte: 0 closed; bit 0 set open; bit 0 clear with a speed nasty.
struct jRgNdxCacheEdgeCalc {
  uint8_t forward = 0;   // bit 0 way, bits 1-7 km/h
  uint8_t backward = 0;
  uint8_t flags = 0;     // bit 4 paid road, bit 5 closed by updates, others carried
};
static_assert(offsetof(jRgNdxCacheEdgeCalc, backward) == 1, "the direction bytes side by side");

// Bits 0-18 the map object, 19-23 the marker, 24-28 the way type, 29-30
// carried, 31: bits 0-30 index a big record instead.
struct jRgNdxCacheEdgeExtra {
  uint8_t b[4] = {0, 0, 0, 0};
  bool IsBig() const { return (b[3] & 0x80) != 0; }
  uint32_t BigIndex() const { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3] & 0x7F) << 24; }
  uint32_t Fe() const { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2] & 7) << 16; }
  unsigned Marker() const { return b[2] >> 3; }
  unsigned WayType() const { return b[3] & 31; }
};

// Bytes 0-3 the edge's own extra record; byte 4 bit 0 inline flag: one item
// (kind in bits 1-7, data in bytes 5-6); else a 23-bit blob offset.
struct jRgNdxCacheEdgeBigData {
  jRgNdxCacheEdgeExtra own;
  uint8_t b[3] = {0, 0, 0};  // bytes 4-6
  bool IsInline() const { return (b[0] & 1) != 0; }
  unsigned InlineKind() const { return b[0] >> 1; }
  uint32_t BlobOffset() const { return uint32_t(b[2]) | uint32_t(b[1]) << 8 | uint32_t(b[0] >> 1) << 16; }
};

static_assert(sizeof(jRgNdxCacheEdgeCalc) == 3 && sizeof(jRgNdxCacheEdgeExtra) == 4 &&
                  sizeof(jRgNdxCacheEdgeBigData) == 7, "byte records");

class jRgNdxCache : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kMaxCount = 0xFFFFFF;
  static constexpr uint32_t kMaxTurnLength = 0x10000000;  // exclusive
  static constexpr unsigned kHeaderSize = 38;

  jRgNdxCache() = default;
  ~jRgNdxCache();
  jRgNdxCache(const jRgNdxCache&) = delete;
  jRgNdxCache& operator=(const jRgNdxCache&) = delete;

  // A new cache, or null when the header is refused or a read or an allocation fails.
  static jRgNdxCache* LoadNdxCache(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);
  // Equal counts: read in place; other counts: "wrong ndx cache reload",
  // a new cache swapped in. False (cache unchanged) on any failure.
  bool Reload(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);
  bool Save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) const;
  static jRgNdxCache* CreateNdxCache(jRgNdxCacheMakerBase& maker, jRgNdxCacheExtraMakerBase& extra);
  void Swap(jRgNdxCache& other);

  uint32_t getAmEdge() const { return m_n; }
  uint32_t getTurnLength() const { return m_turnLength; }
  uint32_t getBigCount() const { return m_bigCount; }
  uint32_t getBlobSize() const { return m_blobSize; }
  uint32_t getReserved() const { return m_reserved; }

  // Per direction of a signed edge; |e| >= n reads as closed and changes nothing.
  unsigned getEdgeSpeed(int e) const { return dirByte(e) >> 1; }
  bool getEdgeNoWay(int e) const { return (dirByte(e) & 1) == 0; }
  bool isEdgeOpen(int e) const { return dirByte(e) != 0; }
  bool isNastyEdge(int e) const { return dirByte(e) > 1 && (dirByte(e) & 1) == 0; }
  // The direction's byte the three above read (speed << 1 | way bit), for
  // a cost model that asks all three of every lane it settles.
  uint8_t getEdgeDirByte(int e) const { return dirByte(e); }
  // Asks for the direction's byte ahead of a walk that will read it.
  void prefetchEdge(int e) const {
    const uint32_t a = e < 0 ? 0u - uint32_t(e) : uint32_t(e);
    if (a < m_n && m_calc) __builtin_prefetch(&m_calc[a]);
  }
  void setEdgeNoWay(int e, bool noWay);
  // Speed 0 closes the direction.
  void setEdgeSpeed(int e, unsigned speed);
  // Bit 0 forward way, bit 1 backward way.
  unsigned getAbsEdgeDir(unsigned edge) const;
  void setAbsEdgeDir(unsigned edge, unsigned code);
  jRgNdxCacheEdgeCalc EdgeCalc(unsigned edge) const;
  void SetEdgeCalc(unsigned edge, const jRgNdxCacheEdgeCalc& calc);
  bool isPaidEdge(unsigned edge) const { return (EdgeCalc(edge).flags & 0x10) != 0; }

  // The edge's own 4-byte extra record (also when a big record holds it);
  // null with an assertion beyond the arrays.
  const jRgNdxCacheEdgeExtra* getExtra(unsigned edge) const;
  unsigned getWayType(unsigned edge) const;
  unsigned getMarker(int e) const;
  // Inline for an edge with its record in place: every route record asks it.
  uint32_t edge2fe(unsigned edge) const {
    if (m_extra && edge < m_n && !m_extra[edge].IsBig()) return m_extra[edge].Fe();
    return bigEdge2fe(edge);
  }
  void setWayType(unsigned edge, unsigned wayType);
  void setMarker(unsigned edge, unsigned marker);
  // The edge's item of that kind when its size is exactly `size`.
  bool getExtraData(unsigned edge, unsigned kind, void* out, unsigned size) const;
  bool GetRouEdgeInfo(unsigned edge, CRouEdgeInfo& info) const;
  // Closes the nasty directions and the open ones without speed.
  void PrepareNasty();

 private:
  struct Header {
    jRgNdxIdentityData identity;
    uint32_t n, bigCount, blobSize, turnLength, reserved;
  };
  static bool ReadHeader(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, Header& h);
  // The arrays of a header just read: checked against the bytes there first.
  static jRgNdxCache* LoadArrays(VxIo::CBinStream& s, const Header& h);
  bool ReadArrays(VxIo::CBinStream& s);
  bool Allocate(uint32_t n, uint32_t bigCount, uint32_t blobSize);
  bool initialize(jRgNdxCacheMakerBase& maker, jRgNdxCacheExtraMakerBase& extra);
  void Free();
  // Without a branch on the sign: the searches ask for lanes of both
  // directions in no order a predictor could learn.
  uint8_t dirByte(int e) const {
    const uint32_t sign = uint32_t(e >> 31);
    const uint32_t a = (uint32_t(e) ^ sign) - sign;
    if (a >= m_n || !m_calc) return 0;
    const uint32_t backward = (uint32_t(e) - 1) >> 31;  // e <= 0
    return reinterpret_cast<const uint8_t*>(&m_calc[a])[backward];
  }
  uint8_t* dirSlot(int e);
  jRgNdxCacheEdgeExtra* extraOf(unsigned edge);
  bool getBlobItem(uint32_t offset, unsigned kind, void* out, unsigned size) const;
  // edge2fe of an edge whose record lies in a big record, or beyond the arrays.
  uint32_t bigEdge2fe(unsigned edge) const;

  uint32_t m_n = 0;
  uint32_t m_turnLength = 0;
  uint32_t m_bigCount = 0;
  uint32_t m_blobSize = 0;
  uint32_t m_reserved = 0;
  jRgNdxCacheEdgeCalc* m_calc = nullptr;
  jRgNdxCacheEdgeExtra* m_extra = nullptr;
  jRgNdxCacheEdgeBigData* m_big = nullptr;
  uint8_t* m_blob = nullptr;
  uint8_t* m_block = nullptr;  // the four arrays of a loaded cache, else null
};
