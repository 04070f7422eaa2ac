// The POI layer's walk over items placed by hand: the declutter by scale
// and view, random sets against the greedy reference, an element of more
// draw elements than the old rectangle list held, pictures sticking out of
// the view, the selected POI, the facing test of traffic signs and the
// marker of a new POI.
#include <gtest/gtest.h>

#include <random>

#include "mapview/layers/poi/poi_fixture.h"
#include "resources/object_attribute.h"

namespace {

using vxtest::RefPoi;

class PoiWalk : public ::testing::Test, public vxtest::PoiBench {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded); }
};

// Two 12-pixel markers 6 pixels apart; the larger id comes first, and in
// the tilted view the one nearer the bottom.
TEST_F(PoiWalk, OverlappingPoiAreDeclutteredAboveOneToTenThousandOrTilted) {
  struct Case {
    unsigned scale;
    double pitch;
    bool bothDrawn;
  } cases[] = {{10000, 0, true}, {5000, 0, true}, {10001, 0, false}, {20000, 0, false}, {10000, 30, false}};
  const std::vector<RefPoi> pois{{1, vxtest::kMedium, {200, 200}, 1000000, 0},
                                 {2, vxtest::kMedium, {206, 202}, 1000000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Camera(c.scale, 0, c.pitch);
    const std::vector<uint64_t> drawn = Walk(pois);
    if (c.bothDrawn) {
      EXPECT_EQ(drawn, (std::vector<uint64_t>{2, 1}));
      EXPECT_TRUE(Cluttered().empty());
    } else {
      EXPECT_EQ(drawn, (std::vector<uint64_t>{2}));
      EXPECT_EQ(Cluttered(), (std::vector<uint64_t>{1}));
    }
  }
}

TEST_F(PoiWalk, PriorityIsLargestScaleThenKindBonusThenId) {
  const std::vector<RefPoi> pois{{9, vxtest::kMedium, {200, 150}, 5000, 20},
                                 {3, vxtest::kMedium, {203, 150}, 25000, 0},
                                 {5, vxtest::kMedium, {206, 150}, 5000, 10}};
  EXPECT_EQ(Walk(pois), (std::vector<uint64_t>{3}));
  EXPECT_EQ(Cluttered(), (std::vector<uint64_t>{9, 5}));
}

TEST_F(PoiWalk, RandomSetsDrawWhatTheGreedyReferenceDraws) {
  std::mt19937 rng(56);
  std::uniform_int_distribution<int> x(-10, vxtest::kPoiW + 10), y(-10, vxtest::kPoiH + 10), pick(0, 3);
  const uint16_t codes[] = {vxtest::kSmall, vxtest::kMedium, vxtest::kLarge, vxtest::kPin};
  const uint32_t scales[] = {1000, 5000, 25000, 100000};
  const cFrame view(0, 0, vxtest::kPoiW, vxtest::kPoiH);
  size_t hidden = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<RefPoi> pois;
    const int n = 5 + round * 3;
    for (int i = 0; i < n; ++i)
      pois.push_back({uint64_t(rng()) << 20 | uint64_t(i), codes[pick(rng)], {x(rng), y(rng)}, scales[pick(rng)],
                      uint32_t(10 * (pick(rng) % 3))});
    const std::vector<uint64_t> want = vxtest::GreedyReference(pois, view);
    ASSERT_EQ(Walk(pois), want) << "round " << round;
    hidden += pois.size() - want.size();
  }
  EXPECT_GT(hidden, 100u) << "the sets overlap enough to test the declutter";
}

// Forty 8-pixel markers in a row, 9 pixels apart: an object touching only
// the fortieth is hidden, so every box of the first was marked.
TEST_F(PoiWalk, AnElementOfFortyDrawElementsMarksEveryBox) {
  const int last = (vxtest::kManyElements - 1) * vxtest::kManyStep;
  const std::vector<RefPoi> pois{{2, vxtest::kMany, {10, 150}, 1000000, 0},
                                 {1, vxtest::kSmall, {10 + last, 158}, 1000000, 0}};
  EXPECT_EQ(Walk(pois), (std::vector<uint64_t>{2}));
  EXPECT_EQ(Cluttered(), (std::vector<uint64_t>{1}));
  const std::vector<RefPoi> clear{{2, vxtest::kMany, {10, 150}, 1000000, 0},
                                  {1, vxtest::kSmall, {10 + last + 12, 158}, 1000000, 0}};
  EXPECT_EQ(Walk(clear), (std::vector<uint64_t>{2, 1}));
}

// The pin stands 20 pixels high on its point: at y 15 its top is outside.
TEST_F(PoiWalk, APictureStickingOutOfTheViewIsNotDrawnItsLabelIs) {
  struct Case {
    tagPOINT at;
    unsigned pictures;
  } cases[] = {{{200, 150}, 1}, {{200, 20}, 1}, {{200, 19}, 0}, {{3, 150}, 0}, {{396, 150}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.y);
    layer.Cache().Reset();
    Walk({{1, vxtest::kPinLabel, c.at, 1000000, 0}});
    EXPECT_EQ(layer.Cache().PictureCount(), c.pictures);
    EXPECT_EQ(layer.Cache().TextCount(), 1u);
  }
}

TEST_F(PoiWalk, TheSelectedPoiComesLastFramedInMagenta) {
  const uint16_t magenta = VxColorToDevice(0xFF00FF);
  const std::vector<RefPoi> pois{{7, vxtest::kLarge, {200, 150}, 1000000, 0},
                                 {3, vxtest::kLarge, {210, 150}, 1000000, 0}};
  layer.SetSelectedId(3);
  EXPECT_EQ(Walk(pois), (std::vector<uint64_t>{7})) << "the selected object is drawn apart";
  EXPECT_TRUE(Cluttered().empty()) << "and marks nothing";
  // Its 20-pixel marker box is 200..220 across: the frame's left edge runs
  // through the other marker, drawn before it.
  int framed = 0;
  for (int y = 140; y <= 160; ++y)
    for (int x = 198; x <= 202; ++x) framed += At(x, y) == magenta;
  EXPECT_GT(framed, 20);
  EXPECT_EQ(At(210, 130), VxColorToDevice(0x00FFFFFF)) << "nothing beyond the frame";
  // Selected but not among the items: nothing is framed.
  device.FillSurface(0x00FFFFFF);
  layer.SetSelectedId(99);
  Walk(pois);
  int anywhere = 0;
  for (int y = 0; y < vxtest::kPoiH; ++y)
    for (int x = 0; x < vxtest::kPoiW; ++x) anywhere += At(x, y) == magenta;
  EXPECT_EQ(anywhere, 0);
}

TEST_F(PoiWalk, SelectionCookie) {
  EXPECT_FALSE(layer.IsSelectionChanged());
  layer.ResetSelectedCookie();
  layer.SetSelectedId(0x0046000000010002ull);
  EXPECT_TRUE(layer.IsSelectionChanged());
  layer.ResetSelectedCookie();
  layer.SetSelectedId(0x0046000000010002ull);
  EXPECT_FALSE(layer.IsSelectionChanged());
  layer.ResetSelectedCookie();
  EXPECT_EQ(layer.GetSelectedId(), VX_NO_SELECTED_POI);
  EXPECT_TRUE(layer.IsSelectionChanged());
}

VX_ATTRIBUTE Direction(int32_t value) {
  VX_ATTRIBUTE a{};
  a.code = 1705;
  a.value.type = VX_ATTR_INT;
  a.value.v.l = value;
  return a;
}

// In view when d = ((direction + 180) mod 360) - camera has |d| < 45 or
// |d| > 315, the remainder keeping the sign of the dividend.
TEST(TraffSignInView, FacingTableAcrossTheWrap) {
  struct Case {
    int camera;
    uint16_t kind;
    int direction;  // 9999: no attribute 1705
    bool inView;
  } cases[] = {
      {0, 70, 224, true},    {0, 70, 225, false},   {0, 70, 136, true},    {0, 70, 135, false},
      {0, 75, 224, true},    {0, 75, 225, false},   {90, 70, 314, true},   {90, 70, 315, false},
      {0, 70, 180, true},    {0, 70, 0, false},     {350, 70, 180, true},  {10, 70, 180, true},
      {0, 70, -100, false},  {0, 70, -190, true},   {300, 70, -200, true}, {0, 70, -720, true},
      {180, 70, -720, true}, {0, 72, 0, true},      {0, 66, 0, true},      {0, 76, 0, true},
      {0, 70, 9999, true},
  };
  for (const Case& c : cases) {
    std::vector<VX_ATTRIBUTE> attrs;
    VX_ATTRIBUTE other{};
    other.code = 1706;
    other.value.type = VX_ATTR_INT;
    other.value.v.l = 0;
    attrs.push_back(other);
    if (c.direction != 9999) attrs.push_back(Direction(c.direction));
    EXPECT_EQ(VxDrawPoi::IsTraffSignInView(c.camera, c.kind, attrs.data(), unsigned(attrs.size())), c.inView)
        << c.camera << " " << c.kind << " " << c.direction;
  }
  EXPECT_TRUE(VxDrawPoi::IsTraffSignInView(0, 70, nullptr, 0)) << "no attributes";
}

TEST(NewPoi, CodeAndTextChangeOnlyWhileTheMarkerIsActive) {
  VxDrawPoi layer(nullptr, nullptr);
  uint16_t code = 1, kind = 1;
  layer.SetNewPoiCode(201, 66);
  EXPECT_FALSE(layer.GetNewPoiCode(code, kind));
  layer.SetNewPoi(7.42, 43.73);
  ASSERT_TRUE(layer.GetNewPoiCode(code, kind));
  EXPECT_EQ(code, 65535);
  EXPECT_EQ(kind, 95);
  layer.SetNewPoiCode(201, 66);
  layer.SetNewPoi(7.43, 43.74);
  ASSERT_TRUE(layer.GetNewPoiCode(code, kind));
  EXPECT_EQ(code, 201) << "moving an active marker keeps its code";
  EXPECT_EQ(kind, 66);
  layer.ResetNewPoi();
  EXPECT_FALSE(layer.GetNewPoiCode(code, kind));
  layer.SetNewPoiCode(202, 70);
  layer.SetNewPoi(7.42, 43.73);
  ASSERT_TRUE(layer.GetNewPoiCode(code, kind));
  EXPECT_EQ(code, 65535);
  EXPECT_EQ(kind, 95);
}

// Code 65535: a red ring of radius 16 (0x0000FF is red in 0x00BBGGRR).
TEST_F(PoiWalk, ANewPoiWithoutCodeShowsTheRing) {
  layer.SetNewPoi(7.4246, 43.7384);  // the centre of the view
  settings.detailLevel = VX_DRAW_FAST;
  layer.Draw(&device, &settings, &projection, nullptr);
  const uint16_t red = VxColorToDevice(0x0000FF), white = VxColorToDevice(0x00FFFFFF);
  const int cx = vxtest::kPoiW / 2, cy = vxtest::kPoiH / 2;
  EXPECT_EQ(At(cx + 16, cy), red);
  EXPECT_EQ(At(cx - 16, cy), red);
  EXPECT_EQ(At(cx, cy + 16), red);
  EXPECT_EQ(At(cx, cy), white) << "a ring, not a disc";
  EXPECT_EQ(At(cx + 22, cy), white);
  device.FillSurface(0x00FFFFFF);
  layer.ResetNewPoi();
  layer.Draw(&device, &settings, &projection, nullptr);
  EXPECT_EQ(At(cx + 16, cy), white);
}

}  // namespace
