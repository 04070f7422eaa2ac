// Colour mixing and the glued wide lines.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/geometry/direction_tool.h"
#include "graphics/frame_picture.h"
#include "graphics/lines/colour_mix.h"
#include "graphics/lines/glued_lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// Checks the colour mixer, both as a 32-step table between two colours and as a blend with a
// single pixel, and then the wide lines that use two colours. Line ends are given in eighths of a
// pixel; intern_CrtFourAngle turns two ends into four corners, AddGlued_Continue queues them under
// the colours set by AddGlued_Start, and DrawAll or DrawAllAA paints everything queued. The
// fixture supplies a black 64 by 48 viewport and finds pixels by their exact value.
constexpr uint32_t kMain = 0x000000FF, kOther = 0x00FF0000;  // red, blue

TEST(ColorMix, TableEntries) {
  cColorMix mix;
  EXPECT_EQ(mix.mainColor, -1);
  EXPECT_EQ(mix.changed, 1);
  mix.SetMainColor(nullptr, kMain);
  mix.CreateMixTable(nullptr, kOther);
  EXPECT_EQ(mix.mixTable[0], 0x7C00);
  EXPECT_EQ(mix.mixTable[31], 0x001F);
  EXPECT_EQ(mix.mixTable[16], (15 << 10) | 15);  // 255 * 16 / 32 = 127 each way
  struct Case { int a, b; uint16_t want; };
  // The pair works as a position along a distance: 0 of 7 gives the main colour, 1 of 2 gives
  // entry 16, and 7 of 7 gives the other colour. Going past the end (100 of 7) stays at the other
  // colour; opposite signs or a zero distance give the main one.
  for (Case c : {Case{0, 7, 0x7C00}, Case{7, 7, 0x001F}, Case{-3, 7, 0x7C00}, Case{3, -7, 0x7C00},
                 Case{5, 0, 0x7C00}, Case{1, 2, mix.mixTable[16]}, Case{100, 7, 0x001F}})
    EXPECT_EQ(mix.GetTableMixColor(c.a, c.b), c.want) << c.a << "/" << c.b;
}

TEST(ColorMix, TableIsRebuiltOnlyOnChange) {
  cColorMix mix;
  mix.SetMainColor(nullptr, kMain);
  mix.CreateMixTable(nullptr, kOther);
  // A planted wrong value: it survives as long as the table is not computed again, which is how a
  // rebuild is detected.
  mix.mixTable[5] = 1;
  mix.SetMainColor(nullptr, kMain);  // same colour: no change
  EXPECT_EQ(mix.changed, 0);
  mix.CreateMixTable(nullptr, kOther);
  EXPECT_EQ(mix.mixTable[5], 1);
  mix.CreateMixTable(nullptr, 0x0000FF00);
  EXPECT_NE(mix.mixTable[5], 1);
}

TEST(ColorMix, PixelMix) {
  cColorMix mix;
  mix.SetMainColor(nullptr, 0x00FFFFFF);
  EXPECT_EQ(mix.GetMixColor(nullptr, 0, 5, 0x0000), 0x7FFF);  // zero total: the main colour
  EXPECT_EQ(mix.GetMixColor(nullptr, 10, 0, 0x0000), 0x7FFF);
  EXPECT_EQ(mix.GetMixColor(nullptr, 10, 10, 0x1234), 0x1234);  // all pixel
  // The pixel's share is 1 of 2, so weight 16 of 32: 255 * 16 / 32 is 127, and 127 >> 3 leaves 15
  // in each channel.
  EXPECT_EQ(mix.GetMixColor(nullptr, 2, 1, 0x0000), (15 << 10) | (15 << 5) | 15);  // 255 * 16 / 32
  mix.SetMainColor(nullptr, 0x00000000);
  EXPECT_EQ(mix.GetMixColor(nullptr, 1, 1, 0x7FFF), 0x7FFF);  // 248 stays 248
}

struct Glued : ::testing::Test {
  VIEWPORT* vp = CreateViewport(nullptr, 64, 48);
  uint16_t border = VxColorToDevice(kMain), fill = VxColorToDevice(kOther);
  Glued() { FillViewport(vp, 0); }
  // The destructor runs after the test body, so it sees the test's failures; the picture must be
  // saved before the pixels are released.
  ~Glued() override {
    vxtest::KeepFrameOnFailure(vp);
    DeleteViewport(vp);
  }
  // A glued line from p1 to p2 (pixels) of the given width.
  void AddLine(cWideLine& w, tagPOINT p1, tagPOINT p2, int width) {
    tagPOINT e1{8 * p1.x, 8 * p1.y}, e2{8 * p2.x, 8 * p2.y}, quad[4];
    ASSERT_EQ(w.intern_CrtFourAngle(&e1, &e2, width, nullptr, nullptr, quad, nullptr), 1);
    cDirectTool dir;
    dir.setDirFix(p2.x - p1.x, p2.y - p1.y);
    w.AddGlued_Continue(quad, &dir);
  }
  std::set<int> Pixels(uint16_t value) const {
    std::set<int> s;
    for (int i = 0; i < 64 * 48; ++i)
      if (vp->pixels[i] == value) s.insert(i);
    return s;
  }
  // Draws one line alone, ten pixels wide, and returns the indexes of its fill pixels. It
  // overwrites the viewport, so callers clear it before drawing their own picture.
  std::set<int> FillOf(tagPOINT p1, tagPOINT p2) {
    cWideLine w;
    w.AddGlued_Start(kMain, kOther);
    AddLine(w, p1, p2, 10);
    FillViewport(vp, 0);
    w.DrawAll(vp);
    return Pixels(fill);
  }
};

TEST_F(Glued, CrossingLinesShowNoBorderOverAFill) {
  tagPOINT h1{4, 24}, h2{60, 24}, v1{30, 3}, v2{34, 45};
  std::set<int> fills = FillOf(h1, h2);
  std::set<int> vf = FillOf(v1, v2);
  fills.insert(vf.begin(), vf.end());
  ASSERT_GT(fills.size(), 400u);
  for (bool aa : {false, true}) {
    cWideLine w;
    w.AddGlued_Start(kMain, kOther);
    AddLine(w, h1, h2, 10);
    // A second start keeps the two lines separate, so they cross instead of being joined end to
    // end.
    w.AddGlued_Start(kMain, kOther);
    AddLine(w, v1, v2, 10);
    FillViewport(vp, 0);
    aa ? w.DrawAllAA(vp) : w.DrawAll(vp);
    EXPECT_FALSE(Pixels(border).empty());
    int over = 0;
    // A pixel that is fill when either line is drawn alone must still be fill when both are drawn
    // together; a border laid over the other line's fill is counted here. The anti-aliased pass is
    // held to the same plain fill set.
    for (int i : fills) over += vp->pixels[i] != fill;
    EXPECT_EQ(over, 0) << (aa ? "anti-aliased" : "plain");
    // Saved inside the loop because the next pass clears the viewport.
    vxtest::KeepFrameOnFailure(vp, aa ? "aa" : "plain");
  }
}

TEST_F(Glued, JoinPackOnlyForAGapOfNineOrMore) {
  cWideLine w;
  w.AddGlued_Start(kMain, kOther);
  AddLine(w, {4, 10}, {30, 10}, 12);
  AddLine(w, {30, 10}, {50, 11}, 12);  // almost straight: adjoining corners close
  EXPECT_EQ(w.packs.getCount(), 2u);
  // Each segment adds one pack and a visible gap adds one more, so the right angle takes the count
  // from 2 to 4.
  AddLine(w, {50, 11}, {50, 40}, 12);  // a right angle: a gap of about the width on the outer side
  EXPECT_EQ(w.packs.getCount(), 4u);
  w.Clear();
  EXPECT_EQ(w.packs.getCount(), 0u);
  EXPECT_EQ(w.descriptions.getCount(), 0u);
}

TEST_F(Glued, ZeroLengthSegmentsMakeNothing) {
  cWideLine w;
  tagPOINT p{80, 80}, quad[4];
  EXPECT_EQ(w.intern_CrtFourAngle(&p, &p, 4, nullptr, nullptr, quad, nullptr), 0);
  w.Draw1(vp, 4, 0x7FFF, &p, &p, nullptr, nullptr);
  w.Draw1AA(vp, 4, 0x00FFFFFF, &p, &p, nullptr, nullptr);
  EXPECT_EQ(Pixels(0).size(), 64u * 48u);
}

TEST_F(Glued, SingleSegmentsDrawAtOnce) {
  cWideLine w(vp);
  tagPOINT p1{8 * 4, 8 * 20}, p2{8 * 60, 8 * 20};
  w.Draw1(vp, 6, 0x7FFF, &p1, &p2, nullptr, nullptr);
  EXPECT_EQ(vp->pixels[20 * 64 + 30], 0x7FFF);
  EXPECT_EQ(vp->pixels[30 * 64 + 30], 0);
  FillViewport(vp, 0);
  w.Draw2(vp, 6, border, fill, &p1, &p2, nullptr, nullptr);  // the border pass only
  EXPECT_TRUE(Pixels(fill).empty());
  // A horizontal road's sides cross no row; their rows take the border.
  EXPECT_EQ(vp->pixels[17 * 64 + 30], border);
  EXPECT_EQ(vp->pixels[22 * 64 + 30], border);
  FillViewport(vp, 0);
  w.Draw1AA(vp, 6, 0x00FFFFFF, &p1, &p2, nullptr, nullptr);
  EXPECT_EQ(vp->pixels[20 * 64 + 30], 0x7FFF);
}

TEST_F(Glued, IncrementalQuadrangles) {
  cWideLine w;
  tagPOINT quad[4];
  bool flag = true;
  EXPECT_EQ(w.GetNextFourAngle2(&quad[0], nullptr, quad, &flag), 0);  // no first point yet
  tagPOINT a{0, 0}, b{80, 0}, c{160, 80};
  w.SetFirstPoint(4, &a, nullptr);
  EXPECT_EQ(w.GetNextFourAngle2(&b, nullptr, quad, &flag), 0);  // only stored
  EXPECT_EQ(w.GetNextFourAngle2(&b, nullptr, quad, &flag), 0);  // zero length: nothing
  // Quadrangles come out one point late: b was only stored, and its repeat was ignored, so c
  // delivers the one from a to b. GetLastFourAngle2 then hands over b to c once and has nothing
  // more to give.
  EXPECT_EQ(w.GetNextFourAngle2(&c, nullptr, quad, &flag), 1);
  tagPOINT first[4];
  w.intern_CrtFourAngle(&a, &b, 4, nullptr, nullptr, first, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(quad[i].x, first[i].x) << i;
  EXPECT_EQ(w.GetLastFourAngle2(quad, &flag), 1);
  EXPECT_EQ(w.GetLastFourAngle2(quad, &flag), 0);
}

TEST_F(Glued, WideningStepsMeetInTheMiddle) {
  cWideLine w;
  tagPOINT a{0, 0}, b{80, 0}, c{160, 0}, quad[4], last[4];
  DBL_SIZE wide{3.0, 1.0};
  w.SetFirstPoint(4, &a, nullptr);
  w.GetNextFourAngle2(&b, nullptr, quad, nullptr);
  ASSERT_EQ(w.GetNextFourAngle2(&c, &wide, quad, nullptr), 1);
  ASSERT_EQ(w.GetLastFourAngle2(last, nullptr), 1);
  // Corners 2 and 3 of one quadrangle are corners 1 and 0 of the next, because the shared side is
  // traversed in opposite directions. Equal values mean the pieces meet without a gap or an
  // overlap.
  EXPECT_EQ(quad[2].x, last[1].x);
  EXPECT_EQ(quad[2].y, last[1].y);
  EXPECT_EQ(quad[3].x, last[0].x);
  EXPECT_EQ(quad[3].y, last[0].y);
}

}  // namespace
