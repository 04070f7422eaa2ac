// The dynamic-POI source over a scripted dynamic-POI layer: the searches it
// asks for (the kind mask, the wider frame of patrols above 80 km/h), the
// tag, and each POI's point and cookie, checked against the cookie rule
// written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/geometry/geo_frame.h"
#include "guidance/detection/data_cookie.h"
#include "guidance/detection/dpoi_source.h"
#include "mapview/navi/navi_neighbours.h"

namespace {

// One scripted POI. latitude and longitude are in degrees, dateTime counts days with the time of
// day as its fraction (46000.5 is noon), and type is the kind that must come back in the cookie.
struct Item {
  double latitude, longitude, dateTime;
  unsigned type;
};

// Stands in for the layer and records what the source asks of it. Whether a search or an
// enumeration succeeds depends only on items being non-empty; the frame and mask are stored but
// never filter the items.
class ScriptedLayer : public VxDrawDinPoi {
 public:
  ScriptedLayer() : VxDrawDinPoi(nullptr) {}
  struct Search {
    cGeoFrame frame;
    unsigned mask;
  };
  std::vector<Search> searches;
  std::vector<Item> items;
  int resets = 0, starts = 0;
  size_t next = 0;

  // Clearing the list here means searches holds only those made since the last reset, so a test
  // can count the searches of a single enumeration.
  void ResetSearch() override { ++resets, searches.clear(); }
  bool SearchItems(cGeoFrame& frame, unsigned mask) override {
    searches.push_back({frame, mask});
    return !items.empty();
  }
  bool StartEnumItems() override {
    ++starts, next = 0;
    return !items.empty();
  }
  // The two unnamed outputs are left unwritten, and once the items run out so are the rest.
  bool GetNextItem(double* latitude, double* longitude, double* dateTime, unsigned*, unsigned*,
                   unsigned* type) override {
    if (next >= items.size()) return false;
    const Item& i = items[next++];
    *latitude = i.latitude, *longitude = i.longitude, *dateTime = i.dateTime, *type = i.type;
    return true;
  }
};

// Degrees to 2^32 units a full turn, truncated towards zero.
int32_t Units(double degrees) { return int32_t(degrees * 4294967296.0 / 360.0); }

// Bitwise CRC-32 with the reflected polynomial, but starting from zero and without the usual final
// inversion, so a stock CRC-32 routine would give other values.
uint32_t ReferenceChecksum(const unsigned char* b, int n) {
  uint32_t r = 0;
  for (int i = 0; i < n; ++i) {
    r ^= b[i];
    for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88321u : r >> 1;
  }
  return r;
}

cFrame Square() {
  // About 2 km around the harbour of Monaco.
  return cFrame(Units(7.41), Units(43.725), Units(7.44), Units(43.745));
}

TEST(DpoiSource, SearchesTheFrameWithTheKindMask) {
  ScriptedLayer layer;
  VxDetectDateDPOI source(&layer);
  cFrame frame = Square();
  unsigned tag = 0;
  // A search that finds nothing must leave the tag untouched and must not start the enumeration.
  EXPECT_FALSE(source.OnStartEnumeration(&frame, &tag));  // nothing there
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(layer.starts, 0);
  ASSERT_EQ(layer.searches.size(), 1u);
  EXPECT_EQ(layer.searches[0].mask, 0xFFFFFFu);
  EXPECT_NEAR(layer.searches[0].frame.left, 7.41, 1e-6);
  EXPECT_NEAR(layer.searches[0].frame.top, 43.745, 1e-6);

  layer.items = {{43.73, 7.42, 46000.5, 2}};
  source.SetDpoiMask(0x16);
  EXPECT_TRUE(source.OnStartEnumeration(&frame, &tag));
  EXPECT_EQ(tag, 0x44504F49u);  // "DPOI"
  EXPECT_EQ(layer.resets, 2);
  EXPECT_EQ(layer.starts, 1);
  // One search again rather than two, because the source resets the layer before searching.
  ASSERT_EQ(layer.searches.size(), 1u);
  EXPECT_EQ(layer.searches[0].mask, 0x16u);
}

TEST(DpoiSource, AboveEightyPatrolsAreSoughtInATwiceWiderFrame) {
  ScriptedLayer layer;
  layer.items = {{43.73, 7.42, 46000.5, 2}};
  VxDetectDateDPOI source(&layer);
  cFrame frame = Square();
  unsigned tag = 0;
  source.SetSpeed(80);
  source.OnStartEnumeration(&frame, &tag);
  EXPECT_EQ(layer.searches.size(), 1u);
  source.SetSpeed(81);
  EXPECT_TRUE(source.OnStartEnumeration(&frame, &tag));
  ASSERT_EQ(layer.searches.size(), 2u);
  // At 81 km/h the full mask is split: the ordinary frame is searched for 0xFFFFFF without bit 2,
  // and the wide frame for that bit alone.
  EXPECT_EQ(layer.searches[0].mask, 0xFFFFFDu);
  EXPECT_EQ(layer.searches[1].mask, 2u);
  const cGeoFrame& wide = layer.searches[1].frame;
  // The frame grows about its centre. Its width of 0.03 degrees around 7.425 becomes 0.06, giving
  // 7.395 to 7.455; its height of 0.02 around 43.735 becomes 0.04.
  EXPECT_NEAR(wide.left, 7.395, 1e-6);
  EXPECT_NEAR(wide.right, 7.455, 1e-6);
  EXPECT_NEAR(wide.bottom, 43.715, 1e-6);
  EXPECT_NEAR(wide.top, 43.755, 1e-6);
  // A mask without the patrols leaves the wider search out.
  source.SetDpoiMask(0x5);
  source.OnStartEnumeration(&frame, &tag);
  ASSERT_EQ(layer.searches.size(), 1u);
  EXPECT_EQ(layer.searches[0].mask, 0x5u);
}

TEST(DpoiSource, EachPoiComesWithItsPointAndCookie) {
  ScriptedLayer layer;
  // The second POI has negative coordinates, where truncating towards zero and rounding down give
  // different units.
  layer.items = {{43.7312, 7.4201, 46000.75, 4}, {-33.9, -151.2, 46001.0 + 59.5 / 1440, 7}};
  VxDetectDateDPOI source(&layer);
  cFrame frame = Square();
  unsigned tag = 0;
  ASSERT_TRUE(source.OnStartEnumeration(&frame, &tag));
  EXPECT_EQ(source.LastKind(), 65535u);
  // Minutes of the day: 0.75 * 1440 is 1080, and 59.5 minutes past midnight is cut to 59.
  const int minutes[] = {1080, 59};
  for (size_t k = 0; k < layer.items.size(); ++k) {
    cPoint p;
    double direction = 0, angle = 0;
    uint64_t cookie = 0;
    ASSERT_TRUE(source.OnGetNextData(&p, &direction, &angle, &cookie));
    const Item& i = layer.items[k];
    EXPECT_EQ(p.x, Units(i.longitude));
    EXPECT_EQ(p.y, Units(i.latitude));
    EXPECT_EQ(source.LastKind(), i.type);
    unsigned char bytes[8];
    for (int b = 0; b < 4; ++b) {
      // Shifting instead of copying memory fixes the order as x then y, low byte first, on any
      // host.
      bytes[b] = uint8_t(uint32_t(p.x) >> (8 * b));
      bytes[4 + b] = uint8_t(uint32_t(p.y) >> (8 * b));
    }
    EXPECT_EQ(uint32_t(cookie), ReferenceChecksum(bytes, 8));
    EXPECT_EQ(cookie >> 48, i.type);
    EXPECT_EQ((cookie >> 32) & 0xFFFF, unsigned(minutes[k]));
  }
  cPoint p;
  uint64_t cookie = 0;
  // Past the last item the call fails and LastKind returns to 65535, its value before the first
  // item. Null direction and angle pointers are accepted.
  EXPECT_FALSE(source.OnGetNextData(&p, nullptr, nullptr, &cookie));
  EXPECT_EQ(source.LastKind(), 65535u);
}

TEST(DpoiSource, WithoutALayerNothing) {
  VxDetectDateDPOI source(nullptr);
  cFrame frame = Square();
  unsigned tag = 0;
  cPoint p;
  uint64_t cookie = 0;
  EXPECT_FALSE(source.OnStartEnumeration(&frame, &tag));
  EXPECT_FALSE(source.OnGetNextData(&p, nullptr, nullptr, &cookie));
  EXPECT_NE(source.GetAdvData(), nullptr);
}

}  // namespace
