// The advertising layer drawn over the map layer's frame of Monaco (our map
// writer's drawing form of the OpenStreetMap extract) on the sample pack's
// "AdvDinPoi" presentation, with the pictures, masks and square block of
// the tests' Python writer: two codes' pictures and labels in their boxes,
// a point overlapping another left out, the picture set of index 2, the
// night's transparent pictures, a closed interval, and a restarted layer
// drawing from its cache alone; every frame's statistics checked against
// what was drawn. Each frame is saved as PNG for review.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../map_frame_fixture.h"
#include "../objects/objects_fixture.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/workspace/neighbour_services.h"
#include "support/file_bytes.h"
#include "support/le_bytes.h"
#include "support/png_file.h"

namespace {

const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);

std::string DataBytes(const std::string& name) { return vxtest::ReadBytes(std::string(VX_ADV_POI_DATA) + "/" + name); }
const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The pictures' colours of adv_poi_data.py, 0x00BBGGRR.
constexpr uint32_t kPicture[4] = {0x2828DC, 0x28A028, 0xDC5028, 0x0078C8};

struct Event {
  std::u16string map;
  unsigned code, count;
  bool operator==(const Event& o) const { return map == o.map && code == o.code && count == o.count; }
};

class StatPager : public VXPagingClient {
 public:
  void StartAdvStat() override { ++starts; }
  void AddAdvStatEvent(const vxchar* map, unsigned, unsigned code, unsigned count) override {
    events.push_back(Event{map ? std::u16string(map) : u"", code, count});
  }
  int starts = 0;
  std::vector<Event> events;
};

class StatCommand : public CVxCommand {
 public:
  VXPagingClient* GetPager() override { return &pager; }
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  StatPager pager;
  VxMapCatalog* catalog = nullptr;
};

// The device link of the work space, with the POI picture set of index 2.
class PictureSetTwo : public IVxDevWorkSpace {
 public:
  explicit PictureSetTwo(IVxDevWorkSpace& base) : base_(base) { VxSetDevWorkSpace(this); }
  ~PictureSetTwo() override { VxSetDevWorkSpace(&base_); }
  VxBmpContainer* GetPoiBmpContainer(VxWorkSpace* w) override { return base_.GetPoiBmpContainer(w); }
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace* w) override { return base_.GetPictBmpContainer(w); }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace* w) override { return base_.GetFontLibrary(w); }
  BMP* GetBmpByHandle(VxBmpContainer* c, unsigned h) override { return base_.GetBmpByHandle(c, h); }
  BMP* GetBmpByName(VxBmpContainer* c, const vxchar* n, unsigned* h) override { return base_.GetBmpByName(c, n, h); }
  void* GetContainerResources(VxBmpContainer*) override { return reinterpret_cast<void*>(intptr_t(2)); }

 private:
  IVxDevWorkSpace& base_;
};

class AdvPoiOverMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    command.catalog = world.doc.GetCatalog();
    VxSetCommandProcessor(&command);
    Serve(*layer, 1001, u"Bakery");
    Serve(*layer, 1002, u"Florist");
    Square(*layer);
    frame.centre = GEO_POINT{43.7355, 7.4240};
    frame.scale = 30000;
  }
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  static void Serve(VxDrawAdvDinPoi& l, unsigned code, const char16_t* label) {
    for (unsigned i = 0; i < 4; ++i) {
      const std::string pic = DataBytes("pic_" + std::to_string(i) + ".bmp");
      const std::string mask = DataBytes("mask_" + std::to_string(i) + ".bmp");
      l.SetAdvPoiInfo(code, i, U(pic), unsigned(pic.size()), U(mask), unsigned(mask.size()));
    }
    int first = 600, last = 1080, extra = 1;
    l.SetAdvPoiInfo(code, 3, label, u"Title", &first, &last, &extra);
  }
  static void Square(VxDrawAdvDinPoi& l) {
    const std::string g = DataBytes("groups.bin"), p = DataBytes("points.bin");
    ASSERT_EQ(1, l.AddSquareFromBinary(U(g), unsigned(g.size() / 16), U(p), unsigned(p.size() / 8)));
  }
  // The points of the block, in their order (code 1001's three, then 1002's).
  std::vector<std::pair<unsigned, GEO_POINT>> Points() {
    std::vector<std::pair<unsigned, GEO_POINT>> out;
    for (const auto& code : layer->Points())
      for (const auto& key : code.second)
        for (const cDinPoi& p : key.second) out.push_back({code.first, GEO_POINT{p.lat, p.lon}});
    return out;
  }
  tagPOINT Screen(const GEO_POINT& g) {
    tagPOINT s{0, 0};
    EXPECT_TRUE(world.view->GetProjection()->GeoToScreen3D(g, &s));
    EXPECT_TRUE(s.x > 40 && s.x < kW - 40 && s.y > 40 && s.y < kH - 40) << s.x << "," << s.y;
    return s;
  }
  void DrawFrame() {
    world.Draw(frame);
    command.pager.events.clear();
    layer->Draw(&world.device, world.view->GetViewSettings(), world.view->GetProjection(), nullptr);
  }
  // Pixels of a picture colour above a point (the picture's bottom centre
  // is the point, lifted by the text margin).
  int PictureAt(const tagPOINT& s, uint32_t colour) {
    return vxtest::CountColour(world.device, s.x - 14, s.y - 34, s.x + 14, s.y + 2, colour);
  }
  void Save(const char* name) {
    const std::vector<uint32_t> pixels = vxtest::SoftwareFrame(world.device, kW, kH);
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), kW, kH, pixels.data(), kOdbl));
  }

  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
  StatCommand command;
  vxtest::TempDir cache;
  std::unique_ptr<VxDrawAdvDinPoi> layer{
      new VxDrawAdvDinPoi(world.ws.GetResources(), vxtest::Wide(cache.str() + "/").c_str())};
  vxtest::FrameSetting frame;
};

TEST_F(AdvPoiOverMonaco, EachCodesPictureAndBoxedLabelStandAtItsPoints) {
  DrawFrame();
  Save("AdvPoiOverMonaco_Day");
  const auto points = Points();
  ASSERT_EQ(points.size(), 4u);
  for (const auto& p : points) {
    SCOPED_TRACE(p.first);
    const tagPOINT s = Screen(p.second);
    EXPECT_GT(PictureAt(s, kPicture[0]), 80) << "the 12 x 12 picture of set 0";
    // The label's border below the point, in the label border colour.
    EXPECT_GT(vxtest::CountColour(world.device, s.x - 50, s.y, s.x + 50, s.y + 40, 0x808080), 20);
  }
  EXPECT_EQ(command.pager.starts, 1);
  const std::u16string map = command.pager.events.empty() ? u"" : command.pager.events[0].map;
  EXPECT_FALSE(map.empty()) << "the current map's name";
  EXPECT_EQ(command.pager.events, (std::vector<Event>{{map, 1001, 3}, {map, 1002, 1}}));
}

TEST_F(AdvPoiOverMonaco, APointOverAnotherIsLeftOutAndNotCounted) {
  const GEO_POINT first = Points()[0].second;
  vxtest::Bytes one;
  vxtest::PutDouble(one, first.lat);
  vxtest::PutDouble(one, first.lon);
  ASSERT_EQ(1, layer->AddFromBinary(1002, one.data(), 1, 16, false));
  DrawFrame();
  Save("AdvPoiOverMonaco_Overlap");
  ASSERT_EQ(command.pager.events.size(), 2u);
  EXPECT_EQ(command.pager.events[0].count, 3u);
  EXPECT_EQ(command.pager.events[1].count, 1u) << "the point over 1001's is not drawn";
  // Without the overlap test both are drawn.
  layer->SetOverlap(false);
  DrawFrame();
  EXPECT_EQ(command.pager.events[1].count, 2u);
}

TEST_F(AdvPoiOverMonaco, PictureSetTwoDrawsTheSecondCachedSize) {
  PictureSetTwo two(VxGetDevWorkSpace());
  DrawFrame();
  Save("AdvPoiOverMonaco_PictureSet2");
  for (const auto& p : Points()) {
    const tagPOINT s = Screen(p.second);
    EXPECT_GT(PictureAt(s, kPicture[2]), 200) << "the 20 x 20 picture";
    EXPECT_EQ(PictureAt(s, kPicture[0]), 0);
  }
}

TEST_F(AdvPoiOverMonaco, AtNightPicturesAreHalfTransparent) {
  frame.palette = VX_PALETTE_NIGHT;
  DrawFrame();
  Save("AdvPoiOverMonaco_Night");
  const auto reddish = [](uint32_t c) { return int(c >> 16 & 0xFF) > int(c >> 8 & 0xFF) + 30; };
  for (const auto& p : Points()) {
    const tagPOINT s = Screen(p.second);
    EXPECT_EQ(PictureAt(s, kPicture[0]), 0) << "blended with the map";
    EXPECT_GT(vxtest::CountWhere(world.device, s.x - 14, s.y - 34, s.x + 14, s.y + 2, reddish), 80);
  }
  EXPECT_EQ(command.pager.events.size(), 2u);
}

TEST_F(AdvPoiOverMonaco, OutsideTheIntervalNothingIsDrawnNorReported) {
  vxtest::TestNow() = 1735732800 + 8 * 3600;  // 20:00
  DrawFrame();
  for (const auto& p : Points()) EXPECT_EQ(PictureAt(Screen(p.second), kPicture[0]), 0);
  EXPECT_EQ(command.pager.starts, 1);
  EXPECT_TRUE(command.pager.events.empty());
}

TEST_F(AdvPoiOverMonaco, ARestartedLayerDrawsFromItsCacheBeforeAnyRecordArrives) {
  layer.reset(new VxDrawAdvDinPoi(world.ws.GetResources(), vxtest::Wide(cache.str() + "/").c_str()));
  ASSERT_NE(layer->GetAdvPoiInfo(1001), nullptr);
  Square(*layer);
  DrawFrame();
  Save("AdvPoiOverMonaco_FromCache");
  for (const auto& p : Points()) EXPECT_GT(PictureAt(Screen(p.second), kPicture[0]), 80);
  ASSERT_EQ(command.pager.events.size(), 2u);
  EXPECT_EQ(command.pager.events[0].count, 3u);
}

}  // namespace
