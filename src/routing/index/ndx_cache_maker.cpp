/*
 * Packs each edge's optional items into the records that a route index cache reads. GetExtraInfo
 * walks the edges, has Collect ask the maker's virtual queries, and stores the answers in a big
 * record, inline or at an offset in the blob. The edge's own 4-byte record moves into that big
 * record and an index takes its place, so the index must be written last. A sample maker with
 * fixed answers and a probe that reads them back from a finished cache exercise the same path.
 */
#include "routing/index/ndx_cache_maker.h"

#include <cstring>

#include "foundation/memory/memory_manager.h"

namespace {

// The items of one edge as they go to the blob: kind, size, data.
struct EdgeItems {
  unsigned count = 0;
  unsigned bytes = 0;  // kind, size and data of every item
  uint8_t kind[jRgNdxCacheExtraInfoType::c_count];
  uint8_t size[jRgNdxCacheExtraInfoType::c_count];
  uint8_t data[jRgNdxCacheExtraInfoType::c_count][8];

  // The caller must keep n to 8 or less, the width of a data row. An item takes n + 2 bytes in the
  // blob, so 8 data bytes add 10 to the total.
  void Add(unsigned k, const void* bytesOf, unsigned n) {
    kind[count] = uint8_t(k);
    size[count] = uint8_t(n);
    std::memcpy(data[count], bytesOf, n);
    ++count;
    bytes += 2 + n;
  }
};

// Adds at most one item per query, so at most seven for an edge. The order of the queries is the
// order of the items in the blob.
void Collect(jRgNdxCacheExtraMaker& m, unsigned edge, EdgeItems& items) {
  using K = jRgNdxCacheExtraInfoType;
  jRgNdxCacheExtraEdgeRestr restr;
  if (m.EdgeRestr(edge, restr)) items.Add(K::c_edge_restr, &restr.flags, 1);
  jRgNdxCacheExtraTrafficLightInfo light;
  if (m.TrafficLightInfo(edge, light)) items.Add(K::c_traffic_light, &light.info, 1);
  jRgNdxCacheExtraLanesInfo lanes;
  // Both lanes must pass the check, else the edge gets no lanes item at all.
  if (m.LanesInfo(edge, lanes) && RgNdxCacheExtraCheckLaneInfo(lanes.lane[0]) &&
      RgNdxCacheExtraCheckLaneInfo(lanes.lane[1])) {
    jRgNdxCacheExtraLanesInfoTiny tiny;
    // One kind covers the pair, so the compact form is taken only when both lanes fit it;
    // otherwise both go out in the 4-byte form.
    if (RgNdxCacheExtraLaneInfo2Tiny(lanes.lane[0], tiny.lane[0]) &&
        RgNdxCacheExtraLaneInfo2Tiny(lanes.lane[1], tiny.lane[1])) {
      items.Add(K::c_lanes_tiny, tiny.lane, 2);
    } else {
      uint8_t b[4];
      RgNdxCacheExtraLanesBytes(lanes, b);
      items.Add(K::c_lanes, b, 4);
    }
  }
  jRgNdxCacheExtraTimeRestr time;
  if (m.TimeRestr(edge, time) && RgNdxCacheExtraCheckTimeRestr(time)) {
    jRgNdxCacheExtraTimeRestrTiny tiny;
    if (RgNdxCacheExtraTimeRestr2Tiny(time, tiny)) {
      items.Add(K::c_time_restr_tiny, tiny.b, 3);
    } else {
      uint8_t b[8];
      RgNdxCacheExtraTimeRestrBytes(time, b);
      items.Add(K::c_time_restr, b, 8);
    }
  }
  jRgNdxCacheExtraWeightRestr weight;
  if (m.WeigthRestr(edge, weight)) items.Add(K::c_weight_restr, weight.b, 2);
  jRgNdxCacheExtraSizeRestr size;
  if (m.SizeRestr(edge, size)) {
    jRgNdxCacheExtraSizeRestrTiny tiny;
    if (RgNdxCacheExtraSizeRestr2Tiny(size, tiny))
      items.Add(K::c_size_restr_tiny, tiny.b, 2);
    else
      items.Add(K::c_size_restr, size.b, 3);
  }
  jRgNdxCacheEdgePhoto photo;
  if (m.PhotoInfo(edge, photo)) items.Add(K::c_photo, photo.b, 4);
}

// The blob with room for `need` bytes; capacity doubles past the need. The
// old block stays valid (and owned by out) when growing fails.
bool Reserve(jRgNdxCacheExtraOut& out, uint32_t& capacity, uint64_t need) {
  if (need <= capacity) return true;
  // The doubled size has to fit 32 bits; need is 64 bits wide so that neither the sum nor the
  // doubling wraps before this test.
  if (need * 2 > 0xFFFFFFFFull) return false;
  void* grown = chkRealloc(0, out.blob, uint32_t(need * 2), __FILE__, __LINE__);
  if (!grown) return false;
  out.blob = static_cast<uint8_t*>(grown);
  capacity = uint32_t(need * 2);
  return true;
}

// Blob offsets are 23 bits wide.
constexpr uint32_t kMaxBlobOffset = 0x7FFFFF;

}  // namespace

bool jRgNdxCacheExtraMakerBase::GetExtraInfo(uint32_t, jRgNdxCacheEdgeExtra*, jRgNdxCacheExtraOut& out) {
  out = jRgNdxCacheExtraOut();
  return false;
}

// On entry extra holds the edges' own records. On false, out keeps whatever was allocated and some
// records may already be indexes; nothing is released or restored here.
bool jRgNdxCacheExtraMaker::GetExtraInfo(uint32_t n, jRgNdxCacheEdgeExtra* extra, jRgNdxCacheExtraOut& out) {
  out = jRgNdxCacheExtraOut();
  // One 7-byte slot per edge is the upper bound, so this array never has to grow.
  out.big = static_cast<jRgNdxCacheEdgeBigData*>(chkCalloc(0, n, 7, __FILE__, __LINE__));
  // One byte to start with, matching the capacity below, so the blob pointer is set even when no
  // item needs the blob.
  out.blob = static_cast<uint8_t*>(chkMalloc(0, 1, __FILE__, __LINE__));
  if (!out.big || !out.blob) return false;
  uint32_t capacity = 1;
  // Edge 0 is never asked for items and keeps its record.
  for (uint32_t e = 1; e < n; ++e) {
    EdgeItems items;
    Collect(*this, e, items);
    if (items.count == 0) continue;
    jRgNdxCacheEdgeBigData& big = out.big[out.bigCount];
    // Saved before the four bytes are overwritten; this is then the only copy of the object,
    // marker and way type.
    big.own = extra[e];
    const uint32_t index = out.bigCount++;
    // Low byte first, with the top bit marking an index: big record 5 becomes 05 00 00 80.
    extra[e].b[0] = uint8_t(index);
    extra[e].b[1] = uint8_t(index >> 8);
    extra[e].b[2] = uint8_t(index >> 16);
    extra[e].b[3] = uint8_t(0x80 | (index >> 24));
    // Only a lone item of up to two bytes fits beside the own record. Its kind is shifted up with
    // bit 0 set as the inline flag, so kind 3 is stored as 7; unused data bytes are zero.
    if (items.count == 1 && items.size[0] <= 2) {
      big.b[0] = uint8_t(items.kind[0] * 2 + 1);
      big.b[1] = items.size[0] > 0 ? items.data[0][0] : 0;
      big.b[2] = items.size[0] > 1 ? items.data[0][1] : 0;
      continue;
    }
    const uint32_t offset = out.blobSize;
    if (offset > kMaxBlobOffset || !Reserve(out, capacity, uint64_t(offset) + 1 + items.bytes)) return false;
    // High part first, unlike the index above, and doubled to leave the inline flag clear: offset
    // 0x012345 is stored as 02 23 45.
    big.b[0] = uint8_t(((offset >> 16) & 127) * 2);
    big.b[1] = uint8_t(offset >> 8);
    big.b[2] = uint8_t(offset);
    // Taken only after Reserve, which may have moved the blob. An entry is a count byte, then
    // kind, size and data of each item: items of 1 and 2 bytes take 1 + 3 + 4 = 8 bytes.
    uint8_t* at = out.blob + offset;
    *at++ = uint8_t(items.count);
    for (unsigned i = 0; i < items.count; ++i) {
      *at++ = items.kind[i];
      *at++ = items.size[i];
      std::memcpy(at, items.data[i], items.size[i]);
      at += items.size[i];
    }
    out.blobSize = offset + 1 + items.bytes;
  }
  return true;
}

// ---- the test sample ----

namespace {
// Together the sample edges reach both storage forms: 6086 has a single two-byte item and goes
// inline, 6085 has a single eight-byte item, and the others have several, so those go to the blob.
constexpr unsigned kSampleFirst = 6083;
}

bool jRgNdxCacheExtraMakerTest::EdgeRestr(unsigned edge, jRgNdxCacheExtraEdgeRestr& out) {
  if (edge != 6084) return false;
  out.flags = 0x05;
  return true;
}

bool jRgNdxCacheExtraMakerTest::TrafficLightInfo(unsigned edge, jRgNdxCacheExtraTrafficLightInfo& out) {
  if (edge != 6084) return false;
  out.info = 0x03;
  return true;
}

bool jRgNdxCacheExtraMakerTest::LanesInfo(unsigned edge, jRgNdxCacheExtraLanesInfo& out) {
  if (edge != 6084) return false;
  out.lane[0].b0 = 0x09;  // a = 1, b = 1
  out.lane[1].b0 = 0x02;  // a = 2
  return true;
}

bool jRgNdxCacheExtraMakerTest::TimeRestr(unsigned edge, jRgNdxCacheExtraTimeRestr& out) {
  if (edge != kSampleFirst && edge != 6085) return false;
  out = jRgNdxCacheExtraTimeRestr();
  out.days = 0xFE;
  out.start = edge == kSampleFirst ? 420 : 425;  // 7:00 compact, 7:05 full
  out.end = 600;
  return true;
}

bool jRgNdxCacheExtraMakerTest::WeigthRestr(unsigned edge, jRgNdxCacheExtraWeightRestr& out) {
  if (edge != kSampleFirst) return false;
  out.b[0] = 35;
  out.b[1] = 0;
  return true;
}

bool jRgNdxCacheExtraMakerTest::SizeRestr(unsigned edge, jRgNdxCacheExtraSizeRestr& out) {
  if (edge != 6086 && edge != 6087) return false;
  out.b[0] = 40;
  out.b[1] = 25;
  out.b[2] = edge == 6086 ? 0 : 120;  // compact on 6086 only
  return true;
}

bool jRgNdxCacheExtraMakerTest::PhotoInfo(unsigned edge, jRgNdxCacheEdgePhoto& out) {
  if (edge != 6087) return false;
  out.b[0] = 1;
  out.b[1] = 2;
  out.b[2] = 3;
  out.b[3] = 4;
  return true;
}

// Counts the probes that read back: 9 for the whole sample, less when some are absent. The probes
// name the compact or full kind expected, so an item stored in the other form isn't counted.
int CheckCacheExtraTest(jRgNdxCache& cache) {
  using K = jRgNdxCacheExtraInfoType;
  struct Probe {
    unsigned edge, kind;
  };
  static const Probe kProbes[] = {{6083, K::c_time_restr_tiny}, {6083, K::c_weight_restr},
                                  {6084, K::c_edge_restr},      {6084, K::c_traffic_light},
                                  {6084, K::c_lanes_tiny},      {6085, K::c_time_restr},
                                  {6086, K::c_size_restr_tiny}, {6087, K::c_size_restr},
                                  {6087, K::c_photo}};
  int found = 0;
  uint8_t buffer[8];
  for (const Probe& p : kProbes) found += cache.getExtraData(p.edge, p.kind, buffer, K::Size(p.kind)) ? 1 : 0;
  return found;
}
