// The POI indexes of the Monaco map opened for drawing through the catalog:
// every record the writer listed comes back through the POI cache with its
// point, code, name and source id; code groups, the tiles of a frame and
// the stored words; damaged files are refused, and a failed allocation
// during the opening is an honest failure.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "resources/object_attribute.h"
#include "search/monaco_indexes.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::ListedIndex;
using vxtest::ListedPoi;

// Attribute codes expected in the records GetPoiRecord returns. The first two slots are fixed,
// name then source id, and a POI without a name keeps its slot with code 0 instead of kName.
const uint16_t kName = 1, kSource = 7, kStreet = 9, kNumber = 10;

// Each test gets its own map copy and catalog from the base SetUp, so a visible POI, stored words
// or cached tiles set by one test do not reach the next. The listing serves as the expected side
// throughout.
class PoiIndexes : public vxtest::MonacoCatalog {
 protected:
  // The caller owns the stream, hence the delete. A missing resource gives an empty vector, so the
  // tests assert the size before they index into the bytes.
  std::vector<uint8_t> IndexBytes(VX_MAP_PROPERTY p) {
    VxStream* s = catalog->GetVxStream(0, p, 0, 0, 0, 1);
    std::vector<uint8_t> out;
    if (!s) return out;
    out.resize(s->GetDataLength());
    EXPECT_EQ(s->Read(out.data(), uint32_t(out.size())), out.size());
    delete s;
    return out;
  }
  // Counts by a scan over the whole listing. Ordinals count from 0 within a tile, so the result
  // also serves as the first ordinal past the tile's records.
  uint32_t RecordsIn(const ListedIndex& x, uint32_t tile) {
    return uint32_t(std::count_if(x.pois.begin(), x.pois.end(), [&](const ListedPoi& p) { return p.tile == tile; }));
  }
};

TEST_F(PoiIndexes, EveryListedPoiReadsBackThroughThePoiCache) {
  for (const ListedIndex& x : listing) {
    SCOPED_TRACE(x.topic);
    VxSearch* s = catalog->GetSearchPtr(x.property, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(vxtest::Narrow(catalog->GetPoiTopicName(x.property, 0)), x.topic);
    // The set sorts the codes and drops repeats, so GetUsedPoi has to return each code once, in
    // ascending order. Its count is asserted first because std::equal then reads that many entries
    // from the returned array.
    std::set<uint16_t> codes;
    for (const ListedPoi& p : x.pois) codes.insert(p.code);
    uint16_t* used = nullptr;
    ASSERT_EQ(catalog->GetUsedPoi(x.property, 0, &used), codes.size());
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), used));
    for (uint32_t t = 0; t < x.columns * x.rows; ++t) {
      uint32_t first = 0, records = 0, size = 0, code = 0;
      const int found = catalog->GetInfoSpaceRecord(x.property, 0, t, &first, &records, &size, &code);
      // A tile with listed records must be found. For an empty tile either answer passes, but if
      // it is found it must report 0 records.
      if (RecordsIn(x, t)) {
        EXPECT_EQ(found, 1) << "tile " << t;
      }
      if (found) {
        EXPECT_EQ(records, RecordsIn(x, t)) << "tile " << t;
      }
    }
    for (const ListedPoi& p : x.pois) {
      tagPOINT at{0, 0};
      // Starts at -1 so that the 0 expected below proves the call wrote it.
      int visible = -1;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, p.tile, p.ordinal, &at, &visible, &code, &count, &attrs), 1);
      EXPECT_EQ(at.x, p.lon);
      EXPECT_EQ(at.y, p.lat);
      EXPECT_EQ(visible, 0);
      EXPECT_EQ(code, p.code);
      // The name, the source id, then the address's street and number.
      std::vector<std::pair<uint16_t, std::u16string>> texts;
      // Empty address texts are left out of the record rather than returned as empty strings, so
      // the later slots shift: with no street but a number, the count is 3 and the number stands
      // in attrs[2].
      for (const auto& t : {std::make_pair(kStreet, p.street), std::make_pair(kNumber, p.number)})
        if (!t.second.empty()) texts.push_back(t);
      ASSERT_EQ(count, 2 + texts.size());
      EXPECT_EQ(attrs[0].code, p.name.empty() ? 0 : kName);
      EXPECT_EQ(attrs[0].value.type, 4u);
      EXPECT_EQ(std::u16string(attrs[0].value.v.s), p.name);
      EXPECT_EQ(attrs[1].code, kSource);
      // The listing keeps the source id unsigned while the attribute is read through v.l, so the
      // cast compares the same 32 bits whatever the sign.
      EXPECT_EQ(uint32_t(attrs[1].value.v.l), p.source);
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(attrs[2 + i].code, texts[i].first);
        EXPECT_EQ(attrs[2 + i].value.type, 4u);
        EXPECT_EQ(std::u16string(attrs[2 + i].value.v.s), texts[i].second);
      }
      // Without attributes only the code and the count.
      ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, p.tile, p.ordinal, &at, &visible, &code, &count, nullptr), 1);
      EXPECT_EQ(count, 2 + texts.size());
    }
    // The record count used as an ordinal is the first invalid one: a tile with 5 records has
    // ordinals 0 to 4, and 5 must be refused.
    const ListedPoi& last = x.pois.back();
    EXPECT_EQ(catalog->GetPoiRecord(x.property, 0, last.tile, RecordsIn(x, last.tile), nullptr, nullptr, nullptr,
                                    nullptr, nullptr),
              0)
        << "a position past the tile's records";
  }
}

// The POI whose name record offset the catalog set is the visible one.
TEST_F(PoiIndexes, TheVisiblePoiIsFlagged) {
  const ListedIndex& x = listing[0];
  VxSearch* s = catalog->GetSearchPtr(x.property, 0);
  ASSERT_NE(s, nullptr);
  const std::vector<uint8_t> bytes = IndexBytes(x.property);
  ASSERT_GT(bytes.size(), 224u);
  // The first record of the first tile with records lies at the tile's offset.
  const ListedPoi& p = x.pois.front();
  uint32_t tileOffset = 0;
  // The header word at 164 is the offset of the tile table, whose entries take 36 bytes and begin
  // with the offset of the tile's records. For tile 2 the word is read 72 bytes into the table.
  std::memcpy(&tileOffset, &bytes[*reinterpret_cast<const uint32_t*>(&bytes[164]) + 36 * p.tile], 4);
  // The property is the second argument here but the first in GetPoiRecord. Both positions take
  // plain integers, so a swap would still compile.
  catalog->SetVisiblePoi(0, x.property, tileOffset);
  int visible = 0;
  ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, p.tile, 0, nullptr, &visible, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(visible, 1);
  // The same record has just been read as visible, so this checks that the flag follows the
  // catalog's present setting and does not stick from the earlier read.
  catalog->ResetVisiblePoi(0, x.property);
  ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, p.tile, 0, nullptr, &visible, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(visible, 0);
}

TEST_F(PoiIndexes, CodeGroupsHoldTheirTilesRecordsByCode) {
  for (const ListedIndex& x : listing) {
    SCOPED_TRACE(x.topic);
    VxSearch* s = catalog->GetSearchPtr(x.property, 0);
    ASSERT_NE(s, nullptr);
    for (uint32_t t = 0; t < x.columns * x.rows; ++t) {
      const uint32_t n = RecordsIn(x, t);
      if (!n) continue;
      uint32_t first = 0, records = 0, size = 0, group = 0, groups = 0;
      ASSERT_EQ(s->GetInfoSpaceRecord(t, &first, &records, &size, &group, &groups), 1);
      EXPECT_EQ(first, 0u);
      // Running end of the groups seen so far. Each group must start exactly there, which rules
      // out gaps and overlaps: groups of 3 and 2 records start at 0 and 3 and end at 5, the tile's
      // record count.
      uint32_t covered = 0;
      for (uint32_t g = group; g < group + groups; ++g) {
        uint16_t code = 0;
        uint32_t from = 0, count = 0;
        ASSERT_EQ(catalog->SetPoiCodesRecord(x.property, 0, t, g, &code, &from, &count), 1);
        EXPECT_EQ(from, covered);
        for (const ListedPoi& p : x.pois) {
          if (p.tile == t && p.ordinal >= from && p.ordinal < from + count) {
            EXPECT_EQ(p.code, code);
          }
        }
        covered += count;
      }
      EXPECT_EQ(covered, n);
      uint16_t code = 0;
      // One group past the tile's own range must fail for this tile, and the code must still be
      // written: it starts at 0 and has to come back as 0xFFFF.
      EXPECT_EQ(catalog->SetPoiCodesRecord(x.property, 0, t, group + groups, &code, nullptr, nullptr), 0);
      EXPECT_EQ(code, 0xFFFF);
    }
  }
}

// Every POI strictly inside a frame lies in a listed tile; every listed tile
// has records and meets the frame. A frame unwrapped across 180 degrees
// (x2 beyond 2^31) meets the same tiles at the longitudes plus 2^32.
TEST_F(PoiIndexes, TheTilesOfAFrameHoldEveryPoiInsideIt) {
  // The fixed seed repeats the same frames from run to run with one standard library. Another
  // library may map the same engine output to other frames.
  std::mt19937 random(47);
  for (const ListedIndex& x : listing) {
    SCOPED_TRACE(x.topic);
    VxSearch* s = catalog->GetSearchPtr(x.property, 0);
    ASSERT_NE(s, nullptr);
    // The bounds are 64-bit so that the padding and the shift by 2^32 below cannot overflow the
    // 32-bit coordinates.
    int64_t lon1 = INT64_MAX, lat1 = INT64_MAX, lon2 = INT64_MIN, lat2 = INT64_MIN;
    for (const ListedPoi& p : x.pois) {
      lon1 = std::min<int64_t>(lon1, p.lon), lon2 = std::max<int64_t>(lon2, p.lon);
      lat1 = std::min<int64_t>(lat1, p.lat), lat2 = std::max<int64_t>(lat2, p.lat);
    }
    // A quarter of the span lets frames reach beyond the POIs, and the added 1000 keeps the
    // padding positive even if all points share a coordinate.
    const int64_t padLon = (lon2 - lon1) / 4 + 1000, padLat = (lat2 - lat1) / 4 + 1000;
    for (int k = 0; k < 60; ++k) {
      auto pick = [&](int64_t a, int64_t b) { return std::uniform_int_distribution<int64_t>(a, b)(random); };
      // The second corner is drawn from the first one upwards, so a frame is never inverted. Frame
      // 0 is set to enclose every POI, so at least one frame requires all the tiles with records.
      cFrame64 f;
      f.x1 = pick(lon1 - padLon, lon2);
      f.x2 = k == 0 ? lon2 + padLon : pick(f.x1, lon2 + padLon);
      f.y1 = pick(lat1 - padLat, lat2);
      f.y2 = k == 0 ? lat2 + padLat : pick(f.y1, lat2 + padLat);
      if (k == 0) f.x1 = lon1 - padLon, f.y1 = lat1 - padLat;
      for (int unwrapped = 0; unwrapped < 2; ++unwrapped) {
        // Only the copy is shifted by a full turn. The checks below keep using f, since the tile
        // frames and the listed points stay at their ordinary longitudes.
        cFrame64 g = f;
        if (unwrapped) g.x1 += int64_t(1) << 32, g.x2 += int64_t(1) << 32;
        // Each entry is 12 bytes, three 32-bit words: the 0 passed to the call, the tile number
        // and the property.
        cMemStruct set(12, 16);
        ASSERT_EQ(s->AddSpaceIndsList(x.property, 0, &g, &set), 1);
        std::set<uint32_t> tiles;
        for (uint32_t i = 0; i < set.getCount(); ++i) {
          const uint32_t* e = reinterpret_cast<const uint32_t*>(set.getByIndex(i, nullptr));
          EXPECT_EQ(e[0], 0u);
          EXPECT_EQ(e[2], uint32_t(x.property));
          EXPECT_TRUE(tiles.insert(e[1]).second) << "a tile listed twice";
          EXPECT_GT(RecordsIn(x, e[1]), 0u);
          cFrame tf;
          ASSERT_EQ(s->GetTileGeoFrame(e[1], &tf), 1);
          // Edges count as meeting, so a tile that merely touches the frame may be listed. The POI
          // test below is strict, so a point on the frame's border demands nothing.
          EXPECT_TRUE(tf.x1 <= f.x2 && tf.x2 >= f.x1 && tf.y1 <= f.y2 && tf.y2 >= f.y1) << "tile " << e[1];
        }
        for (const ListedPoi& p : x.pois) {
          if (p.lon > f.x1 && p.lon < f.x2 && p.lat > f.y1 && p.lat < f.y2) {
            EXPECT_TRUE(tiles.count(p.tile)) << "tile " << p.tile;
          }
        }
      }
    }
  }
}

TEST_F(PoiIndexes, StoredWordsLiveInTheCachedRecords) {
  const ListedIndex& x = listing[1];
  const ListedPoi& a = x.pois[0];
  const ListedPoi& b = x.pois[1];
  uint16_t w1 = 0, w2 = 0;
  // Must run before any GetPoiRecord call, since reading a record is what brings its tile into the
  // cache. The failed lookup still overwrites w1, which started at 0.
  EXPECT_EQ(catalog->GetStoredInfo(x.property, 0, a.tile, a.ordinal, &w1, &w2), 0) << "the tile is not cached yet";
  EXPECT_EQ(w1, 0xFFFF);
  ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, a.tile, a.ordinal, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(catalog->GetPoiRecord(x.property, 0, b.tile, b.ordinal, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(catalog->GetStoredInfo(x.property, 0, a.tile, a.ordinal, &w1, &w2), 1);
  EXPECT_EQ(w1, 0xFFFF);
  EXPECT_EQ(w2, 0xFFFF);
  ASSERT_EQ(catalog->SetStoredInfo(x.property, 0, a.tile, a.ordinal, 0x1234, 0x5678), 1);
  ASSERT_EQ(catalog->GetStoredInfo(x.property, 0, a.tile, a.ordinal, &w1, &w2), 1);
  EXPECT_EQ(w1, 0x1234);
  EXPECT_EQ(w2, 0x5678);
  ASSERT_EQ(catalog->GetStoredInfo(x.property, 0, b.tile, b.ordinal, &w1, &w2), 1);
  EXPECT_EQ(w1, 0xFFFF) << "the neighbour keeps its words";
  // Each word is first ANDed with its mask and then ORed with its bits. For the second word 0x5678
  // & 0x00FF is 0x0078, and | 0x0100 gives 0x0178; in the other order the added bit would be
  // masked away. An unset 0xFFFF becomes 0x01FF.
  catalog->MaskAllStoredInfo(0x7FFF, 0, 0x00FF, 0x0100);
  ASSERT_EQ(catalog->GetStoredInfo(x.property, 0, a.tile, a.ordinal, &w1, &w2), 1);
  EXPECT_EQ(w1, 0x1234);
  EXPECT_EQ(w2, 0x0178);
  ASSERT_EQ(catalog->GetStoredInfo(x.property, 0, b.tile, b.ordinal, &w1, &w2), 1);
  EXPECT_EQ(w1, 0x7FFF);
  EXPECT_EQ(w2, 0x01FF);
  // An ordinal past the tile's records fails even though the tile is cached, and both words are
  // reset to 0xFFFF instead of keeping the values of the previous call.
  EXPECT_EQ(catalog->GetStoredInfo(x.property, 0, a.tile, 100000, &w1, &w2), 0);
  EXPECT_EQ(w1, 0xFFFF);
  EXPECT_EQ(w2, 0xFFFF);
}

// Damaged copies of the general POI index: each is refused as a whole.
TEST_F(PoiIndexes, DamagedIndexesAreRefused) {
  const std::vector<uint8_t> good = IndexBytes(66);
  ASSERT_GT(good.size(), 224u);
  auto u32 = [&](const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  // Offsets of the tile table and of the code group table, and the size of the names block, whose
  // own offset is at 136. They are taken from the intact bytes, so each damage below lands on a
  // real field.
  const uint32_t tiles = u32(good, 164), codes = u32(good, 176), names = u32(good, 140);
  auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  // Each row changes one thing in a fresh copy. The intact row is the control: it shows that a
  // refusal comes from the damage and not from loading through a memory stream.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"intact", [](std::vector<uint8_t>&) {}},
      {"a short header", [](std::vector<uint8_t>& b) { b.resize(100); }},
      {"another magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"version 6", [](std::vector<uint8_t>& b) { b[4] = 6; }},
      {"a grid of another size", [](std::vector<uint8_t>& b) { b[64] += 1; }},
      {"tiles past the file", [&](std::vector<uint8_t>& b) { put(b, 164, uint32_t(b.size()) - 10); }},
      {"tile records of 20 bytes", [](std::vector<uint8_t>& b) { b[172] = 20; }},
      {"a tile past the names", [&](std::vector<uint8_t>& b) { put(b, tiles + 4, names + 1); }},
      {"more records than bytes", [&](std::vector<uint8_t>& b) { put(b, tiles + 8, 0x10000000); }},
      {"a code group past its tile", [&](std::vector<uint8_t>& b) { put(b, codes + 16, 0x7FFFFFFF); }},
      {"code groups past the records", [&](std::vector<uint8_t>& b) { put(b, tiles + 24, 0x40000000); }},
      {"a file cut in the names", [&](std::vector<uint8_t>& b) { b.resize(u32(b, 136) + names / 2); }},
      {"a frame turned inside out", [](std::vector<uint8_t>& b) { std::swap_ranges(&b[32], &b[40], &b[48]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    // Declared before the reader, so it is destroyed after it and the stream's bytes outlive any
    // use the reader makes of them.
    cMemStruct memory(1, 4096);
    ASSERT_TRUE(memory.add(unsigned(bytes.size()), nullptr, bytes.data()) || bytes.empty());
    VxSearch reader;
    const int opened = reader.LoadToDraw(new VxStreamMemory(&memory), 66, 0);
    EXPECT_EQ(opened, std::strcmp(c.what, "intact") == 0 ? 1 : 0);
    // A refused reader must answer as an empty one, with nothing left usable from tables loaded
    // before the fault was met.
    if (!opened) {
      cFrame f;
      EXPECT_EQ(reader.GetTileGeoFrame(0, &f), 0);
      EXPECT_EQ(reader.GetInfoSpaceRecord(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    }
  }
}

// Records cut short in a cache buffer are not read past its end.
TEST_F(PoiIndexes, ARecordCrossingTheBufferIsNotRead) {
  const ListedIndex& x = listing[0];
  VxSearch* s = catalog->GetSearchPtr(x.property, 0);
  ASSERT_NE(s, nullptr);
  const ListedPoi& p = x.pois.front();
  uint32_t first = 0, records = 0, size = 0, code = 0, codes = 0;
  ASSERT_EQ(s->GetInfoSpaceRecord(p.tile, &first, &records, &size, &code, &codes), 1);
  ASSERT_GT(records, 1u);
  std::vector<uint8_t> buffer(size);
  ASSERT_EQ(s->LoadInCache(p.tile, 0, size, buffer.data()), 1);
  // The buffer is large enough, so only the stated size can cause this refusal: it has to match
  // the tile's size exactly.
  EXPECT_EQ(s->LoadInCache(p.tile, 0, size - 1, buffer.data()), 0) << "the tile's size is expected";
  // Bytes 8 and 9 of a record hold its length, low byte first: 0x2C and 0x01 give 300.
  const uint32_t firstLength = buffer[8] | buffer[9] << 8;
  tagPOINT at;
  // The stated size covers record 0 and only 12 bytes of record 1. The rest does lie in the
  // buffer, so the reader has to go by the size it is given. Record 0 then passes at exactly its
  // own length and fails one byte below it.
  EXPECT_EQ(s->GetPoiRecord(p.tile, 1, firstLength + 12, buffer.data(), &at, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(s->GetPoiRecord(p.tile, 0, firstLength, buffer.data(), &at, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(s->GetPoiRecord(p.tile, 0, firstLength - 1, buffer.data(), &at, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(PoiIndexes, AFailedAllocationWhileOpeningIsAnHonestFailure) {
  const std::vector<uint8_t> good = IndexBytes(66);
  // Filled once, outside the sweep, so its own allocations are not among those made to fail and
  // each run reads the same bytes.
  cMemStruct memory(1, 4096);
  ASSERT_TRUE(memory.add(unsigned(good.size()), nullptr, good.data()));
  std::unique_ptr<VxSearch> reader;
  VxStreamMemory* stream = nullptr;
  int opened = -1;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] {
        // A new reader and stream for each run, so nothing left by a failed opening can affect the
        // next one.
        reader = std::make_unique<VxSearch>();
        stream = new VxStreamMemory(&memory);
      },
      [&] { opened = reader->LoadToDraw(stream, 66, 0); },
      [&](const vxtest::SweepRun& run) {
        // The failure has to come back as LoadToDraw's return value; an exception must not escape
        // from it.
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // There is no state between the two: either the opening succeeded and tile 0 can be
        // queried, or it failed and the reader holds no tiles.
        if (opened) {
          uint32_t records = 0;
          EXPECT_EQ(reader->GetInfoSpaceRecord(0, nullptr, &records, nullptr, nullptr, nullptr), 1) << run.n;
        } else {
          EXPECT_EQ(reader->TileCount(), 0u) << run.n;
        }
        reader.reset();
      });
  // Guards against an empty sweep: if no allocation had been made to fail, the checks above would
  // have proved nothing about failures.
  EXPECT_GT(r.failing_runs, 0u);
}

}  // namespace
