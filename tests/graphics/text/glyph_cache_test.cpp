// The glyph coverage cache: drawing through it gives the outline fill's own
// pixels (DejaVu glyphs at several sizes, styles, angles and positions within
// a pixel, clipped, masked and half outside), stays within its bound under a
// long stream of labels, and under failed allocations still draws the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/text/glyph_cache.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "support/alloc_sweep.h"

namespace {

// Text positions below are worked out from this frame size, so that most labels start well inside
// it while a few are placed to cross its edges.
constexpr int kWidth = 320, kHeight = 200;

// Latin, Cyrillic, digits and punctuation, so that many different glyphs pass through the cache.
// The label stream test picks from here with i % 6, so that number must follow the length of this
// table.
const char16_t* const kTexts[] = {
    u"Rue Grimaldi 17",
    u"Avenue de la Costa",
    u"Boulevard des Moulins",
    u"\u041f\u0440\u043e\u0441\u043f\u0435\u043a\u0442 \u041c\u0438\u0440\u0430",
    u"@#%&*()[]{} 0123456789 ?!",
    u"Quai Antoine 1er, Place d'Armes",
};

// Two viewports on the same library, one drawing every glyph from its outline.
class GlyphCache : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = LoadFontLibrary(VX_SYSTEM_VXF_U);
    ASSERT_NE(lib, nullptr);
    cached = CreateViewport(lib, kWidth, kHeight);
    plain = CreateViewport(lib, kWidth, kHeight);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(plain, nullptr);
    // A limit of 0 keeps this viewport from storing any glyph, which makes its frame the reference
    // for the other one.
    SetGlyphCacheLimit(plain, 0);
    FillViewport(cached, 0xFFFFFF);
    FillViewport(plain, 0xFFFFFF);
  }
  // The library goes last, because a viewport's current font points into the library's own font
  // array.
  void TearDown() override {
    DeleteViewport(cached);
    DeleteViewport(plain);
    DeleteFontLibrary(lib);
  }

  // Runs the same drawing on both viewports, so draw must not change what it captures: a counter
  // stepped inside it would give the two frames different positions.
  template <class Draw>
  void Both(Draw draw) {
    draw(cached);
    draw(plain);
  }

  // The first differing pixel as "x,y", or "" when the frames agree.
  std::string FirstDifference() const {
    // Each frame is indexed with its own rowStride, and only the first kWidth pixels of a row are
    // compared, so padding at a row's end does not count.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (cached->pixels[y * cached->rowStride + x] != plain->pixels[y * plain->rowStride + x])
          return std::to_string(x) + "," + std::to_string(y);
    return "";
  }

  FONT_LIBRARY* lib = nullptr;
  VIEWPORT* cached = nullptr;
  VIEWPORT* plain = nullptr;
};

// One font choice of the pixel comparison: the height is in pixels and the angle in degrees.
struct Setting {
  const char16_t* font;
  int bold, italic;
  double height, angle;
};

const Setting kSettings[] = {
    {u"Arial", 0, 0, 12.0, 0.0},   {u"Arial", 1, 0, 16.0, 0.0},  {u"Arial", 0, 1, 24.0, 0.0},
    {u"Arial", 1, 1, 48.0, 0.0},   {u"Tahoma", 0, 0, 9.0, 0.0},  {u"Arial", 0, 0, 16.0, 4.0},
    {u"Tahoma", 1, 0, 20.0, 30.0}, {u"Arial", 0, 0, 14.0, 90.0}, {u"Arial", 0, 1, 18.0, 200.0},
    {u"Arial", 0, 0, 13.0, -17.5},
};

TEST_F(GlyphCache, DrawsTheOutlineFillsOwnPixels) {
  const double fractions[] = {0.0, 0.125, 0.25, 0.37, 0.5, 0.74, 0.999};
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(std::string("height ") + std::to_string(s.height) + " angle " + std::to_string(s.angle));
    Both([&](VIEWPORT* vp) {
      FillViewport(vp, 0xFFFFFF);
      ASSERT_EQ(SetFont(vp, s.font, s.bold, s.italic, 0, 0, s.height, s.angle, 0x203040), 1);
    });
    // Twice over, so the second pass is drawn from the cache.
    for (int pass = 0; pass < 2; ++pass) {
      // Starting again at 0 puts the second pass on the same positions as the first. The frame is
      // not refilled in between, so the second pass blends over the first in both viewports.
      int row = 0;
      for (const char16_t* text : kTexts) {
        // The row is stepped outside Both so that both viewports get the same one. It has already
        // moved on when x is computed: the first text lands at (12, 10), the sixth at (47, 160).
        const long y = 10 + 30 * row++ % kHeight;
        Both([&](VIEWPORT* vp) { AATextOut(vp, 5 + 7 * row, y, text, -1); });
      }
      for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 7; ++j) {
          // Over the 49 rounds each horizontal fraction meets each vertical one exactly once,
          // since (j + k) % 7 runs through all seven values for a fixed j.
          const double x = 20 + 40 * k + fractions[j], y = 20 + 25 * j + fractions[(j + k) % 7];
          Both([&](VIEWPORT* vp) { DrawChar(vp, x, y, vxchar(u'A' + (k * 7 + j) % 58)); });
        }
      // Glyphs half outside every edge.
      const long edges[][2] = {{-6, 50}, {kWidth - 6, 80}, {120, -8}, {140, kHeight - 5}};
      for (const auto& at : edges) Both([&](VIEWPORT* vp) { AATextOut(vp, at[0], at[1], u"Wg", -1); });
      ASSERT_EQ(FirstDifference(), "") << "pass " << pass;
    }
  }
  // Without this the comparison could pass with a cache that never stored anything.
  EXPECT_GT(GetGlyphCacheBytes(cached), 0u);
  EXPECT_EQ(GetGlyphCacheBytes(plain), 0u);
}

TEST_F(GlyphCache, ClipsAndMasksAsTheOutlineFillDoes) {
  Both([](VIEWPORT* vp) { ASSERT_EQ(SetFont(vp, u"Arial", 0, 0, 0, 0, 22.0, 0.0, 0x000080), 1); });
  for (int pass = 0; pass < 2; ++pass) {
    // An output rectangle that cuts through glyphs.
    Both([](VIEWPORT* vp) {
      // The text starts at (20, 10), left of and above this rectangle, so its first glyphs are cut
      // on two sides.
      SetViewportOutRect(vp, tagRECT{33, 17, 181, 41});
      AATextOut(vp, 20, 10, u"Clipped Avenue", -1);
      // The whole frame is opened again, or the masked text below would be clipped by the small
      // rectangle as well.
      SetViewportOutRect(vp, tagRECT{0, 0, kWidth, kHeight});
    });
    // The mask of a text inside a rectangle.
    Both([](VIEWPORT* vp) {
      AAStringOutInsideRect(vp, tagRECT{40, 60, 150, 80}, u"Masked boulevard name", -1, 0, 0x800000, 0xFFFFFF, 0, 0,
                            0, 1);
    });
    ASSERT_EQ(FirstDifference(), "") << "pass " << pass;
  }
}

TEST_F(GlyphCache, StaysWithinItsBoundUnderALongLabelStream) {
  const size_t limit = 24 * 1024;
  SetGlyphCacheLimit(cached, limit);
  size_t most = 0;
  for (int i = 0; i < 500; ++i) {
    // Heights repeat after 23 labels, angles after 5 and styles after 4, so the first 460 labels
    // all differ in font setting and keep bringing new glyph shapes.
    const double height = 9.0 + i % 23, angle = (i % 5) * 11.0;
    const char16_t* text = kTexts[i % 6];
    const long x = (i * 37) % (kWidth - 40), y = (i * 53) % (kHeight - 20);
    Both([&](VIEWPORT* vp) {
      SetFont(vp, u"Arial", i % 2, (i / 2) % 2, 0, 0, height, angle, 0x102030 * (i % 7));
      AATextOut(vp, x, y, text, -1);
    });
    most = std::max(most, GetGlyphCacheBytes(cached));
    // The bound is checked after each label, not just at the end, so a brief overshoot is caught
    // too.
    ASSERT_LE(GetGlyphCacheBytes(cached), limit) << "label " << i;
  }
  // Shows that the cache really filled up; one that stored next to nothing would also stay below
  // the limit.
  EXPECT_GT(most, limit / 2);
  EXPECT_EQ(FirstDifference(), "");
  // The setter returns the limit it replaces, and lowering it to 0 drops the stored glyphs at
  // once.
  EXPECT_EQ(SetGlyphCacheLimit(cached, 0), limit);
  EXPECT_EQ(GetGlyphCacheBytes(cached), 0u);
}

TEST_F(GlyphCache, ANewFontLibraryEmptiesIt) {
  Both([](VIEWPORT* vp) { AATextOut(vp, 10, 10, u"Cached", -1); });
  ASSERT_GT(GetGlyphCacheBytes(cached), 0u);
  // The library passed is the one already in use, so the call itself must empty the cache, whether
  // or not the pointer changes.
  SetViewportFontLib(cached, lib);
  EXPECT_EQ(GetGlyphCacheBytes(cached), 0u);
}

TEST_F(GlyphCache, FailedAllocationsStillDrawTheSamePixels) {
  Both([](VIEWPORT* vp) { SetFont(vp, u"Arial", 0, 0, 0, 0, 18.0, 12.0, 0); });
  // The same words are drawn twice, so the second line can reuse glyphs that the first one stored,
  // or must do without them where storing failed.
  auto draw = [](VIEWPORT* vp) {
    AATextOut(vp, 12, 30, u"Rue Grimaldi", -1);
    AATextOut(vp, 12, 60, u"Rue Grimaldi", -1);
  };
  // Drawn once, before the sweep: this frame stays untouched and every run is compared with it.
  draw(plain);
  // The outline fill's own buffers grow first, so only the cache allocates.
  SetGlyphCacheLimit(cached, 0);
  draw(cached);
  // Going to 0 and back to the default limit throws away what an earlier run stored, so the cache
  // has to allocate again. The white fill removes the earlier run's ink.
  const vxtest::SweepResult result = vxtest::AllocSweep([&] { SetGlyphCacheLimit(cached, 0), SetGlyphCacheLimit(cached, cGlyphCache::kDefaultLimit),
                           FillViewport(cached, 0xFFFFFF); },
                     [&] { draw(cached); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       EXPECT_EQ(FirstDifference(), "") << "at n=" << run.n;
                     });
  // At least one run must have met a failed allocation, otherwise the sweep has shown nothing.
  EXPECT_GT(result.failing_runs, 0u);
}

}  // namespace
