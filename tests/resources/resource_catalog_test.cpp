// The resource catalog: parameters with defaults, clamping and the "0x"
// form, colours, loose XML files and the speed-colour tables.
#include "resources/resource_catalog.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "resource_fixtures.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Fixture;
using vxtest::WidePath;

// The read and write folders are only named here, not created; a test that needs files in them
// makes them first.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(res_.Initialize(WidePath(Fixture("params.rsr")).c_str(), WidePath(dir_.str() + "/read").c_str(),
                              WidePath(dir_.str() + "/write").c_str()),
              1);
  }
  vxtest::TempDir dir_;
  VxResources res_;
};

// A result of 1 means the parameter was found and clamped, and 0 means the default was handed
// back.
struct UnsignedCase {
  const char16_t* key;
  unsigned def, min, max;
  int result;
  unsigned out;
};

TEST_F(Catalogue, UnsignedParametersTakeTheDefaultOrTheClampedValue) {
  const UnsignedCase cases[] = {
      {u"missing", 5, 10, 20, 0, 5},    // the default is never clamped
      {u"three", 5, 10, 20, 1, 10},     // raised to min
      {u"big", 5, 10, 20, 1, 20},       // lowered to max
      {u"hex", 5, 10, 20, 1, 16},       // "0x10"
      {u"negative", 5, 10, 20, 1, 10},  // -4 becomes 0, then min
      {u"allOnes", 5, 10, 20, 1, 10},   // the number is -1
      {u"upperX", 5, 0, 20, 1, 0},      // "0X10" reads as decimal 0
      {u"hexLong", 0, 0, 100, 1, 31},   // "0x1F"
      {u"three", 0, 30, 20, 1, 20},     // min above max gives max
      {u"huge", 0, 0, 0xFFFFFFFF, 1, 0xFFFFFFFF},  // "5000000000" stops at the largest u32
      {u"real", 0, 0, 100, 1, 12},      // "12.5" truncated toward zero
  };
  for (const UnsignedCase& c : cases) {
    // No case expects 777, so a call that leaves its output unwritten is noticed.
    unsigned out = 777;
    EXPECT_EQ(res_.GetParam(u"tuning", c.key, c.def, c.min, c.max, &out), c.result) << std::u16string(c.key).size();
    EXPECT_EQ(out, c.out);
  }
  unsigned out = 0;
  EXPECT_EQ(res_.GetParam(u"Tuning", u"three", 5u, 0u, 100u, &out), 0) << "topics compare exactly";
  EXPECT_EQ(out, 5u);
}

TEST_F(Catalogue, DoubleParametersReadTheSignedHexadecimalNumber) {
  double out = 0;
  // The key that the unsigned form raised to its minimum is -1 here and fits the range, so the
  // sign is kept.
  EXPECT_EQ(res_.GetParam(u"tuning", u"allOnes", 7.0, -5.0, 5.0, &out), 1);
  EXPECT_EQ(out, -1.0);
  EXPECT_EQ(res_.GetParam(u"tuning", u"real", 7.0, 0.0, 10.0, &out), 1);
  EXPECT_EQ(out, 10.0);
  // The default 7 lies below the minimum 8 and is still returned unchanged, as in the unsigned
  // form.
  EXPECT_EQ(res_.GetParam(u"tuning", u"nothing", 7.0, 8.0, 10.0, &out), 0);
  EXPECT_EQ(out, 7.0);
  EXPECT_EQ(res_.GetDigitParam(u"tuning", u"hexLong", &out), 1);
  EXPECT_EQ(out, 31.0);
}

TEST_F(Catalogue, ColoursStringsAndTheOverviewMap) {
  unsigned day = 0, night = 0;
  EXPECT_EQ(res_.GetColors(&day, &night), 1);
  EXPECT_EQ(day, 0x112233u);
  EXPECT_EQ(night, 0x445566u);
  const vxchar* s = nullptr;
  EXPECT_EQ(res_.GetStringParam(u"tuning", u"word", &s), 1);
  EXPECT_EQ(std::u16string(s), u"abc");
  EXPECT_EQ(res_.GetStringParam(u"tuning", u"none", &s), 0);
  // A failed lookup overwrites the pointer with null, so the text found before does not linger.
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(res_.GetOverviewMap(&s), 1);
  EXPECT_EQ(std::u16string(s), u"overview.vxmap");
  unsigned typed = 0;
  EXPECT_EQ(VxResources::GetUintValue(res_.GetXml(), u"tuning", u"three", &typed), 0) << "a text does not count";
}

TEST(CatalogueMissing, AnUninitialisedCatalogueGivesDefaultsAndNoResources) {
  VxResources res;
  EXPECT_EQ(res.Initialize(u"/nonexistent/Resources.rsr", u"/tmp", u"/tmp"), 0);
  unsigned out = 0;
  EXPECT_EQ(res.GetParam(u"tuning", u"three", 5u, 0u, 9u, &out), 0);
  EXPECT_EQ(out, 5u);
  // The pointer starts with a non-null value that is never dereferenced, so the null checked below
  // must have been written by the failed call. The presentation pointer works the same way.
  VxDictionary* d = reinterpret_cast<VxDictionary*>(1);
  EXPECT_EQ(res.GetDictionary(u"Map", &d), 0);
  EXPECT_EQ(d, nullptr);
  VxPresentation* p = reinterpret_cast<VxPresentation*>(1);
  EXPECT_EQ(res.GetPresentation(u"Map", u"", &p), 0);
  EXPECT_EQ(p, nullptr);
  // With no table loaded, 0xFFFFFFFF stands for no colour.
  EXPECT_EQ(res.GetSpeedColorAbsolute().GetColor(0, 0, 1.0), 0xFFFFFFFFu);
}

// Each character becomes its own byte followed by a zero byte, which is little-endian UTF-16 and
// holds only for ASCII input. The optional mark is FF FE.
std::string Utf16(const std::string& ascii, bool bom) {
  std::string out = bom ? "\xff\xfe" : "";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST_F(Catalogue, LooseXmlPrefersTheWriteFolderAndNeedsTheByteOrderMark) {
  std::filesystem::create_directories(dir_.path() / "read");
  std::filesystem::create_directories(dir_.path() / "write");
  vxtest::WriteBytes(dir_.str() + "/read/trace.xml", Utf16("<trace><log Period=\"7\"/></trace>", true));
  vxtest::WriteBytes(dir_.str() + "/write/trace.xml", Utf16("<trace><log Period=\"0x30\"/></trace>", true));
  vxtest::WriteBytes(dir_.str() + "/read/plain.xml", Utf16("<trace><log Period=\"7\"/></trace>", false));
  void* xml = res_.OpenXml(u"trace.xml", u"trace");
  ASSERT_NE(xml, nullptr);
  unsigned period = 0;
  res_.GetXmlParam(xml, u"trace", u"log", u"Period", 1u, 0u, 100u, &period);
  // The 0 tells the possible sources apart: the read folder would give 7, the default 1, and a
  // hexadecimal reading 48. Decimal reading stops at the x.
  EXPECT_EQ(period, 0u) << "loose documents are read as decimal only, and the write folder's copy wins";
  res_.CloseXml(xml);
  // With the write folder's copy gone, the same name must fall back to the read folder.
  std::filesystem::remove(dir_.path() / "write" / "trace.xml");
  xml = res_.OpenXml(u"trace.xml", u"trace");
  res_.GetXmlParam(xml, u"trace", u"log", u"Period", 1u, 0u, 100u, &period);
  EXPECT_EQ(period, 7u);
  res_.CloseXml(xml);
  EXPECT_EQ(res_.OpenXml(u"plain.xml", u"trace"), nullptr);
  // A null document is allowed and gives the default, so a caller need not check OpenXml first;
  // CloseXml takes null as well.
  res_.GetXmlParam(nullptr, u"trace", u"log", u"Period", 1u, 0u, 100u, &period);
  EXPECT_EQ(period, 1u);
  double d = 0;
  res_.GetXmlParam(nullptr, u"trace", u"log", u"Period", 2.5, 0.0, 100.0, &d);
  EXPECT_EQ(d, 2.5);
  res_.CloseXml(nullptr);
}

// Speed0 = 0x000000, Speed10 = 0x0A1428, Speed20 = 0x1E1E1E ("MaxSpeed10"
// repeats speed 10 and is skipped).
TEST_F(Catalogue, SpeedColoursInterpolateWithinTheirInterval) {
  VxResources::VxSpeedColor& t = res_.GetSpeedColorAbsolute();
  EXPECT_EQ(t.GetCount(), 3u);
  EXPECT_EQ(t.GetClosedColor(), 0x010203u);
  EXPECT_EQ(t.RouteCoeffLum, 0.5);
  // Each channel is interpolated and cut to a whole number. At 15, halfway from 0x0A1428 to
  // 0x1E1E1E, the channels are 20, 25 and 35, or 0x141923; at 9.99 the red is 9.99 and becomes 9.
  // The last point, 20, opens no interval, so it and everything above it have no colour.
  struct Case {
    double speed;
    vxulong colour;
  } cases[] = {
      {0.0, 0x000000},  {5.0, 0x050A14},   {9.99, 0x091327}, {10.0, 0x0A1428},
      {15.0, 0x141923}, {20.0, 0xFFFFFFFF}, {25.0, 0xFFFFFFFF},          {DBL_MAX, 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(t.GetColor(0, 0, c.speed), c.colour) << c.speed;
  // Speed 30 is outside the table, so one of the two given colours is returned: the first when the
  // third argument is 1, the second when it is 0. Speed 10 below is in the table, and neither is
  // used.
  EXPECT_EQ(t.GetColor(0, 0, 1, 0x111111, 0x222222, 0.0, 1.0, 1.0, 30.0), 0x111111u);
  EXPECT_EQ(t.GetColor(0, 0, 0, 0x111111, 0x222222, 0.0, 1.0, 1.0, 30.0), 0x222222u);
  EXPECT_EQ(t.GetColor(0, 0, 1, 0x111111, 0x222222, 0.0, 1.0, 1.0, 10.0), 0x0A1428u);
}

TEST_F(Catalogue, ATableThatDoesNotStartAtZeroIsEmptied) {
  VxResources::VxSpeedColor& t = res_.GetSpeedColorRelative();
  // The table is dropped as a whole, so even speeds it might have covered give no colour, and the
  // longer form falls back to the colour it was given.
  EXPECT_EQ(t.GetCount(), 0u);
  EXPECT_EQ(t.GetInterval(), -1);
  EXPECT_EQ(t.GetColor(0, 0, 7.0), 0xFFFFFFFFu);
  EXPECT_EQ(t.GetColor(1, 0, 0, 0x111111, 0x222222, 0.0, 1.0, 1.0, 7.0), 0x222222u);
}

}  // namespace
