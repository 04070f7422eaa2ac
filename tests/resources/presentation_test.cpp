// Presentation rules: variant choice at the scale boundaries, colours in
// record order from every level, object-level parameters and the cache.
#include "resources/presentation.h"

#include <gtest/gtest.h>

#include "resource_fixtures.h"
#include "support/alloc_sweep.h"

namespace {

// Object 7 has two variants that share the limit 50000 and a third, without elements, that lies
// inside the first. Object 10 has an empty variant before a filled one with a wider range. Object
// 8 has no par, and object 9 is the one the defaults name.
const char16_t kRules[] =
    u"<presentation><defaults CodeObj=\"9\" ColorFor=\"0x0000FF\" SizeTxt=\"11\" Width=\"3\"/>"
    u"<obj CodeObj=\"7\" prior=\"42\"><par SizeTxt=\"14\" ColorBkg=\"0x0000FF\"/>"
    u"<var SclMin=\"0\" SclMax=\"50000\"><line Width=\"8\"/><txt/><mrk CodeMrk=\"70\"/></var>"
    u"<var SclMin=\"50000\" SclMax=\"200000\"><line/><area/></var>"
    u"<var SclMin=\"300\" SclMax=\"400\"></var></obj>"
    u"<obj CodeObj=\"8\"><var SclMin=\"1000\" SclMax=\"2000\" AttrCond=\"3\"><txt ColorForNight=\"0x0000FF\"/>"
    u"<bogus/></var></obj>"
    u"<obj CodeObj=\"10\"><var SclMin=\"0\" SclMax=\"10\"></var><var SclMin=\"0\" SclMax=\"100\"><txt/></var></obj>"
    u"<obj CodeObj=\"9\"><var SclMin=\"0\" SclMax=\"1000\"><pict PictName=\"fuel\"/></var></obj>"
    u"</presentation>";

class Rules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(p_.LoadFromXml(kRules), 1); }
  VxPresentation p_;
};

TEST_F(Rules, TheFirstVariantThatHoldsTheScaleIsChosen) {
  const int obj = p_.GetObjPresInd(50000, 7, nullptr);
  ASSERT_GE(obj, 0);
  // The expected elements are found by walking the variants in order, without using a scale, so
  // the choice by scale is checked against something independent of it.
  int first = -1, second = -1, firstElem = -1;
  ASSERT_TRUE(p_.GetFirstDrawVarByObjInd(obj, &first, &firstElem));
  ASSERT_TRUE(p_.GetNextDrawVarInd(first, &second, nullptr));
  const int secondElem = p_.GetXml().getChildTagInd(second);
  // Both limits reach 50000 and the earlier variant takes it; 50001 is the first scale of the
  // second. 350 also fits the empty third variant, but the first comes before it. 0xFFFFFFFF lies
  // in no range and still gives the first variant's element.
  struct Case {
    unsigned scale;
    int elem;
  } cases[] = {{0, firstElem},       {49999, firstElem}, {50000, firstElem}, {50001, secondElem},
               {200000, secondElem}, {350, firstElem},  {200001, -1},       {0xFFFFFFFF, firstElem}};
  for (const Case& c : cases) {
    unsigned lo = 1, hi = 1;
    EXPECT_EQ(p_.GetPresIndByObjInd(obj, c.scale, 0, nullptr, &lo, &hi), c.elem) << c.scale;
    // The limits span all variants of the object, from 0 to 200000, and are filled in even when no
    // variant fits, as at 200001.
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, 200000u);
  }
  const int ten = p_.GetObjPresInd(5, 10, nullptr);
  // Scale 5 fits both variants of object 10, and the search stops at the empty first one instead
  // of trying the next. Scale 50 fits only the second.
  EXPECT_EQ(p_.GetPresIndByObjInd(ten, 5, 0, nullptr, nullptr, nullptr), -1) << "a matching variant without elements";
  EXPECT_GE(p_.GetPresIndByObjInd(ten, 50, 0, nullptr, nullptr, nullptr), 0);
}

TEST_F(Rules, ScaleLimitsOfThePresentation) {
  EXPECT_EQ(p_.GetLowestScale(), 0u);
  EXPECT_EQ(p_.GetHighestScale(), 200000u);
  EXPECT_FALSE(p_.SetScaleLevel(0)) << "the lowest SclMin itself is outside";
  EXPECT_TRUE(p_.SetScaleLevel(1));
  EXPECT_TRUE(p_.SetScaleLevel(200000));
  EXPECT_FALSE(p_.SetScaleLevel(200001));
  unsigned prior = 0;
  // Scale 0 is accepted here, although SetScaleLevel has just refused it.
  EXPECT_GE(p_.GetObjPresInd(0, 7, &prior), 0);
  EXPECT_EQ(prior, 42u);
  EXPECT_EQ(p_.GetObjPresInd(200001, 7, nullptr), -1);
  EXPECT_GE(p_.GetObjPresInd(0xFFFFFFFF, 7, nullptr), 0);
  EXPECT_EQ(p_.GetObjPresInd(100, 1234, nullptr), -1) << "an unknown object code";
  // Object 8 has no prior attribute, which reads as 0.
  EXPECT_EQ(p_.GetPriorByObjInd(p_.GetObjPresInd(100, 8, nullptr)), 0);
  EXPECT_EQ(p_.GetDefObjPresInd(100, nullptr), p_.GetObjPresInd(100, 9, nullptr));
}

TEST_F(Rules, RecordsCarryColoursRedLowFromDefaultsParAndElement) {
  const int obj = p_.GetObjPresInd(100, 7, nullptr);
  ASSERT_GE(p_.GetPresIndByObjInd(obj, 100, 0, nullptr, nullptr, nullptr), 0);
  int var = -1, elem = -1;
  ASSERT_TRUE(p_.GetFirstDrawVarByObjInd(obj, &var, &elem));
  void* rec = nullptr;
  ASSERT_TRUE(p_.GetFirstDrawElem(obj, var, &rec, &elem));
  const VX_LINE_DRAW_PARAMS* line = static_cast<const VX_LINE_DRAW_PARAMS*>(rec);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind, 3);
  // The rules write 0x0000FF and the record holds 0xFF0000: the first and last colour bytes change
  // places, which leaves red in the low byte.
  EXPECT_EQ(line->colorFor, 0xFF0000u) << "from the defaults";
  // The element's own 8 wins over the 3 in the defaults. The line type, overview scale and handle
  // checked next appear nowhere in kRules, so they are built-in values.
  EXPECT_EQ(line->width, 8);
  EXPECT_EQ(line->lineType, 1u);
  EXPECT_EQ(line->overviewScale, 500000u);
  EXPECT_EQ(line->handles[0], -1);
  // The element index is both input and output, so repeated calls step through line, txt and mrk
  // and then return false.
  ASSERT_TRUE(p_.GetNextDrawElem(obj, elem, &rec, &elem));
  const VX_TEXT_DRAW_PARAMS* text = static_cast<const VX_TEXT_DRAW_PARAMS*>(rec);
  EXPECT_EQ(text->kind, 5);
  EXPECT_EQ(text->colorBkg, 0xFF0000u) << "from the object's par";
  // The par's 14 wins over the 11 in the defaults, because the txt element gives no size.
  EXPECT_EQ(text->size, 14);
  EXPECT_EQ(text->str, nullptr);
  ASSERT_TRUE(p_.GetNextDrawElem(obj, elem, &rec, &elem));
  const VX_MARKER_DRAW_PARAMS* mrk = static_cast<const VX_MARKER_DRAW_PARAMS*>(rec);
  EXPECT_EQ(mrk->kind, 1);
  EXPECT_EQ(mrk->symbol[0], 70);
  EXPECT_EQ(mrk->size, 20);
  EXPECT_EQ(mrk->margin, 4);
  EXPECT_FALSE(p_.GetNextDrawElem(obj, elem, &rec, &elem));

  const int eight = p_.GetObjPresInd(1500, 8, nullptr);
  const int first = p_.GetPresIndByObjInd(eight, 1500, 0, nullptr, nullptr, nullptr);
  ASSERT_GE(first, 0);
  p_.FormParams(p_.GetXml().getChildTagInd(eight), first, &rec);
  text = static_cast<const VX_TEXT_DRAW_PARAMS*>(rec);
  ASSERT_NE(text, nullptr) << "an object without par: its variant's scales are offered and ignored";
  EXPECT_EQ(text->colorForNight, 0xFF0000u) << "from the element";
  // Neither a par nor the element gives a size here, so the 11 from the defaults shows through.
  EXPECT_EQ(text->size, 11);
  int next = -1;
  // The step itself succeeds and only the record is null, so a caller has to test the record and
  // not just the result.
  ASSERT_TRUE(p_.GetNextDrawElem(eight, first, &rec, &next));
  EXPECT_EQ(rec, nullptr) << "an unknown element yields no record";
}

TEST_F(Rules, CompiledRecordsStayUntilTheCacheIsReset) {
  const int obj = p_.GetObjPresInd(100, 9, nullptr);
  const int elem = p_.GetPresIndByObjInd(obj, 100, 0, nullptr, nullptr, nullptr);
  void* rec = nullptr;
  p_.FormParams(p_.GetXml().getChildTagInd(obj), elem, &rec);
  // This is a copy by value, so changing its handle reaches the cache only through
  // StoreChachedElem.
  VX_PICTURE_DRAW_PARAMS pict = *static_cast<VX_PICTURE_DRAW_PARAMS*>(rec);
  EXPECT_EQ(std::u16string(pict.name), u"fuel");
  EXPECT_EQ(static_cast<uint32_t>(pict.handle), 0xFFFFFFFFu);
  pict.handle = 12;
  EXPECT_EQ(p_.StoreChachedElem(elem, sizeof pict, &pict), 0);
  p_.FormParams(p_.GetXml().getChildTagInd(obj), elem, &rec);
  // The stored 12 comes back, which shows that a second FormParams takes the cached record and
  // does not compile the element anew.
  EXPECT_EQ(static_cast<VX_PICTURE_DRAW_PARAMS*>(rec)->handle, 12);
  p_.ResetCache();
  void* cached = nullptr;
  EXPECT_FALSE(p_.GetCachedElem(elem, sizeof pict, &cached));
  p_.FormParams(p_.GetXml().getChildTagInd(obj), elem, &rec);
  EXPECT_EQ(static_cast<uint32_t>(static_cast<VX_PICTURE_DRAW_PARAMS*>(rec)->handle), 0xFFFFFFFFu) << "compiled again";
}

TEST(RulesLoad, WithoutDefaultsOrScaledVariantsTheLoadFails) {
  VxPresentation p;
  // The first text has a scaled variant but no defaults; the second has defaults but an object
  // without variants. Either lack is enough to fail the load.
  EXPECT_EQ(p.LoadFromXml(u"<p><obj CodeObj=\"1\"><var SclMin=\"0\" SclMax=\"10\"><txt/></var></obj></p>"), 0);
  EXPECT_EQ(p.LoadFromXml(u"<p><defaults/><obj CodeObj=\"1\"></obj></p>"), 0);
  EXPECT_EQ(p.GetObjPresInd(5, 1, nullptr), -1);
}

TEST(RulesLoad, TheSamplePresentationLoadsUnderEveryAllocationFailure) {
  const std::u16string text = vxtest::PackEntry("map_presentation.xml");
  // An empty text would make the sweep below fail for a reason that has nothing to do with
  // allocation.
  ASSERT_FALSE(text.empty());
  EXPECT_GT(vxtest::AllocSweep([&] {
              VxPresentation p;
              const int loaded = p.LoadFromXml(text.c_str());
              if (!vx_allocation_failure_injected()) {
                EXPECT_EQ(loaded, 1);
              }
            }).failing_runs,
            0u);
}

}  // namespace
