// The search utilities' texts: typed degrees against a Python reading of
// the same steps, the display and NMEA forms, and the POI image table read
// from the GUI tests' language pack.
#include "controller/search_data/search_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text/text_convert.h"
#include "gui/gui_packs.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// Carried to full double precision because the radian checks below allow a difference of only
// 1e-15.
constexpr double kPi = 3.14159265358979323846;

// Casts each unit to one char, which is faithful for the ASCII texts compared here. A unit above
// 0xFF would lose its high byte: U+0421 would come out as "!" (0x21).
std::string Narrow(const VXString& s) {
  std::string out;
  for (vxchar c : s) out += char(c);
  return out;
}

// One typed text and the axis it is read for. No expected result is stored, since two tests share
// the table: one takes its answers from the Python script, the other uses whatever ParseDegree
// accepts as input for the NMEA forms.
struct DegreeCase {
  std::u16string text;
  bool latitude;
};

// The Part's cases and the faults around them; U+0421 "С" (north),
// U+042E "Ю" (south), U+0417 "З" (west), U+0412 "В" (east).
const std::vector<DegreeCase> kDegreeCases = {
    {u"55 45 30 N", true}, {u"N55 45.5", true}, {u"55.7583", true}, {u"S 12 30", true},
    {u"W37 37 00", false}, {u"-37.6", false}, {u"91", true}, {u"90", true},
    {u"180.0001", false}, {u"180", false}, {u"55 60", true}, {u"55 59 59.99", true},
    {u"55 45 60", true}, {u"55,75", true}, {u"55,5", true}, {u"55.9 30", true},
    {u"55 45.5 30", true}, {u"\u042e55 30", true}, {u"\u044e 55.5", true}, {u"55 30 \u0441", true},
    {u"\u0417 37 30", false}, {u"\u0437 37.5", false}, {u"37 \u0412", false},
    {u"S N 10", true}, {u"N 10 S", true}, {u"W 10", true}, {u"S 10", false},
    {u"", true}, {u"N", true}, {u"abc", true}, {u"1 2 3 4", true},
    {u"4294967351 30", true}, {u"4294967351", true}, {u"55 4294967300 1", true},
    {u"90 0.5", true}, {u"89 59 59.999", true}, {u"55 45 30.5.1", true}, {u".", true},
};

// Four hex digits per UTF-16 unit, so "N1" becomes "004e0031". Spaces and Cyrillic letters thus
// cannot break the case file, where each line is an axis word and one run of digits; an empty text
// leaves nothing after the axis word. The same form names a failing case in the traces.
std::string Hex(const std::u16string& s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    snprintf(buf, sizeof buf, "%04x", unsigned(c));
    out += buf;
  }
  return out;
}

TEST(ParseDegree, EveryCaseReadsAsThePythonReadingOfTheSteps) {
  vxtest::TempDir dir;
  const std::string cases = dir.str() + "/cases.txt";
  {
    // The inner block closes the stream before the script starts. Without it the last cases could
    // still sit in the stream's buffer, and the script would read a shorter file.
    std::ofstream f(cases);
    for (const DegreeCase& c : kDegreeCases) f << (c.latitude ? "lat " : "lon ") << Hex(c.text) << "\n";
  }
  // Starts at a failing value, so a status that was never filled in cannot pass for success.
  int status = -1;
  const std::string out = vxtest::RunCommand(std::string(VX_PYTHON) + " " + VX_PARSE_DEGREE + " " + cases, &status);
  ASSERT_EQ(status, 0);
  std::istringstream lines(out);
  // The script's answers are matched to the cases by position alone: a flag per case, followed by
  // a value when the flag is not 0. Reading a value after a refusal would shift every later case.
  for (const DegreeCase& c : kDegreeCases) {
    SCOPED_TRACE(Hex(c.text));
    int ok = -1;
    double expected = 0;
    ASSERT_TRUE(lines >> ok);
    if (ok) lines >> expected;
    // A value outside both axes' ranges. If it is still there after a refusal, ParseDegree wrote
    // nothing.
    double got = 12345;
    EXPECT_EQ(VXSearchUtils::ParseDegree(c.text.c_str(), &got, c.latitude), ok);
    if (ok)
      EXPECT_NEAR(got, expected, 1e-12);
    else
      EXPECT_EQ(got, 12345);
  }
}

// Values written out by hand, so a mistake shared by ParseDegree and the Python script still
// shows.
TEST(ParseDegree, ThePartsExamplesGiveTheirValues) {
  struct Want {
    const char16_t* text;
    bool latitude;
    int ok;
    double value;
  };
  // Some rows need working out. A comma parts degrees from minutes: "55,5" is 55 + 5/60, and
  // "55,75" is refused for its 75 minutes. A fraction is dropped when a smaller unit follows:
  // "55.9 30" is 55 + 30/60 = 55.5, and "55 45.5 30" is 55 + 45/60 + 30/3600. The number
  // 4294967351 is 2^32 + 55, so a reader that wrapped at 32 bits would take it for a valid 55.
  const Want wants[] = {
      {u"55 45 30 N", true, 1, 55.758333333333333}, {u"N55 45.5", true, 1, 55.758333333333333},
      {u"55.7583", true, 1, 55.7583},               {u"S 12 30", true, 1, -12.5},
      {u"W37 37 00", false, 1, -37.616666666666667}, {u"-37.6", false, 1, 37.6},
      {u"91", true, 0, 0},                          {u"90", true, 1, 90},
      {u"180.0001", false, 0, 0},                   {u"55 60", true, 0, 0},
      {u"55 59 59.99", true, 1, 55.999997222222222}, {u"55 45 60", true, 0, 0},
      {u"55,75", true, 0, 0},                       {u"55,5", true, 1, 55 + 5 / 60.0},
      {u"55.9 30", true, 1, 55.5},                  {u"55 45.5 30", true, 1, 55.758333333333333},
      {u"4294967351 30", true, 0, 0},               {u"1 2 3 4", true, 0, 0},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(Hex(w.text));
    double got = 0;
    EXPECT_EQ(VXSearchUtils::ParseDegree(w.text, &got, w.latitude), w.ok);
    if (w.ok) EXPECT_NEAR(got, w.value, 1e-9);
  }
}

TEST(ParseDegree, TheRadianFormsConvertOnlyOnSuccess) {
  double rad = 7;
  EXPECT_EQ(VXSearchUtils::GetLatByStr(VXString(u"S 12 30"), rad), 1);
  EXPECT_NEAR(rad, -12.5 * kPi / 180, 1e-15);
  EXPECT_EQ(VXSearchUtils::GetLonByStr(VXString(u"W37 37 00"), rad), 1);
  EXPECT_NEAR(rad, -37.616666666666667 * kPi / 180, 1e-15);
  // Set back to a known value before the two refusals, 91 being past the latitude limit and 181
  // past the longitude limit. The exact comparison with 7 also shows that the old content was not
  // converted to radians in place.
  rad = 7;
  EXPECT_EQ(VXSearchUtils::GetLatByStr(VXString(u"91"), rad), 0);
  EXPECT_EQ(VXSearchUtils::GetLonByStr(VXString(u"181"), rad), 0);
  EXPECT_EQ(rad, 7);
}

// The letter replaces the sign, and negative zero counts as north or east, so it must not be
// chosen by the sign bit. The last decimal is rounded here: 0.5 radians is 28.647889... degrees
// and shows as 28.64789, whereas the NMEA forms truncate.
TEST(CoordinateText, DisplayFormsCarryTheHemisphereAndFiveDecimals) {
  EXPECT_EQ(Narrow(VXSearchUtils::GetLatStr(-0.5)), "S28.64789");
  EXPECT_EQ(Narrow(VXSearchUtils::GetLatStr(-0.0)), "N0.00000");
  EXPECT_EQ(Narrow(VXSearchUtils::GetLonStr(-0.0)), "E0.00000");
  EXPECT_EQ(Narrow(VXSearchUtils::GetLonStr(0.5)), "E28.64789");
  EXPECT_EQ(Narrow(VXSearchUtils::GetLonStr(-37.6 * kPi / 180)), "W37.60000");
}

// "DDMM.FFFFFH" / "DDDMM.FFFFFH" read back with the NMEA meaning.
double ReadNmea(const std::string& s, int degreeDigits) {
  // The degrees have a fixed width, so the caller must pass 2 for a latitude and 3 for a
  // longitude. "03737.00000W" with 3 gives "037" here.
  const double d = std::stod(s.substr(0, size_t(degreeDigits)));
  // The extra 1 leaves out the hemisphere letter: of the 12 characters of "03737.00000W", 12 - 3 -
  // 1 = 8 are minutes, "37.00000". The result is 37 + 37/60, made negative by the W.
  const double m = std::stod(s.substr(size_t(degreeDigits), s.size() - size_t(degreeDigits) - 1));
  const double v = d + m / 60;
  return s.back() == 'S' || s.back() == 'W' ? -v : v;
}

TEST(CoordinateText, NmeaFormsReadBackWithinTheirLastDigit) {
  // The fraction is truncated, not rounded: the radians of 55 45.5 come back
  // a hair below (the same steps in Python give the same digits).
  EXPECT_EQ(Narrow(VXSearchUtils::GetLatStrNMEA(55.758333333333333 * kPi / 180)), "5545.49999N");
  // Longitude degrees are padded to three digits, hence the leading zero before 37.
  EXPECT_EQ(Narrow(VXSearchUtils::GetLonStrNMEA(-37.616666666666667 * kPi / 180)), "03737.00000W");
  EXPECT_EQ(Narrow(VXSearchUtils::GetLatStrNMEA(-12.5 * kPi / 180)), "1230.00000S");
  for (const DegreeCase& c : kDegreeCases) {
    double deg = 0;
    // Refused texts have no value to write out, so the round trip covers the accepted ones.
    if (!VXSearchUtils::ParseDegree(c.text.c_str(), &deg, c.latitude)) continue;
    SCOPED_TRACE(Hex(c.text));
    const double rad = deg * kPi / 180;
    const std::string text = Narrow(c.latitude ? VXSearchUtils::GetLatStrNMEA(rad) : VXSearchUtils::GetLonStrNMEA(rad));
    // Two or three degree digits, two minute digits, the point, five decimals and the letter make
    // 11 or 12. This has to stop the test on a mismatch, because ReadNmea cuts the text at fixed
    // positions.
    ASSERT_EQ(text.size(), c.latitude ? 11u : 12u) << text;
    // One unit of the fifth decimal of minutes, in degrees.
    EXPECT_NEAR(ReadNmea(text, c.latitude ? 2 : 3), deg, 1e-5 / 60 + 1e-12) << text;
  }
}

// The table is filled once per process: each case starts it afresh.
class PoiImages : public ::testing::Test {
 protected:
  // The image table and the language manager outlive a single test, so both are emptied before the
  // list's document is loaded. InitMapPOIImgs is left to the tests, which first have to set the
  // screen size it depends on.
  void SetUp() override {
    VXSearchUtils::ResetMapPOIImgs();
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("poi_images.xml").c_str(), false);
  }
  // Later tests in the same process must not find this fixture's table or language document.
  void TearDown() override {
    VXSearchUtils::ResetMapPOIImgs();
    GetLangManager()->ResetManager();
  }
  // Looks a category up with a buffer of exactly the promised size and copies the answer before
  // that buffer goes. A null answer becomes "(null)", so found and missing categories compare in
  // the same way.
  static std::string Image(const char16_t* category) {
    vxchar out[VXSearchUtils::kPoiImgNameSize];
    const vxchar* got = VXSearchUtils::GetPOIImgName(out, category);
    return got ? Narrow(VXString(got)) : std::string("(null)");
  }
  // Opened when the fixture is built, before SetUp asks it for a path, and kept until after
  // TearDown.
  guitest::OpenPack pack{"first.zip"};
};

TEST_F(PoiImages, TheScreenAreaChoosesTheImageSet) {
  struct Screen {
    int w, h;
    const char* set;
  };
  // The areas are 153600, 384000, 76800 and 921600 pixels. Taken out of order, they show that the
  // choice does not depend on the screen before.
  for (const Screen& s : {Screen{480, 320, "poi_32"}, Screen{800, 480, "poi_48"}, Screen{320, 240, "poi_24"},
                          Screen{1280, 720, "poi_64"}}) {
    SCOPED_TRACE(s.set);
    // Needed in every round: a table already filled keeps its first image set, as the next test
    // shows.
    VXSearchUtils::ResetMapPOIImgs();
    SetDeviceData(s.w, s.h, nullptr, nullptr, nullptr);
    ASSERT_EQ(VXSearchUtils::InitMapPOIImgs(), 1);
    EXPECT_EQ(Image(u"parking"), std::string(s.set) + ":parkin");
  }
}

TEST_F(PoiImages, ASecondFillingAfterAScreenChangeKeepsTheFirstSet) {
  SetDeviceData(480, 320, nullptr, nullptr, nullptr);
  ASSERT_EQ(VXSearchUtils::InitMapPOIImgs(), 1);
  SetDeviceData(1280, 720, nullptr, nullptr, nullptr);
  // Success here means that the table is there, not that it was read again; a new reading at
  // 1280x720 would have chosen poi_64.
  ASSERT_EQ(VXSearchUtils::InitMapPOIImgs(), 1);
  EXPECT_EQ(Image(u"parking"), "poi_32:parkin");
}

TEST_F(PoiImages, TheListGivesEachCategoryItsImageAndMask) {
  SetDeviceData(480, 320, nullptr, nullptr, nullptr);
  ASSERT_EQ(VXSearchUtils::InitMapPOIImgs(), 1);
  EXPECT_EQ(Image(u"fuel"), "poi_32:fuel__7|mask7");
  EXPECT_EQ(Image(u"parking"), "poi_32:parkin");
  EXPECT_EQ(Image(u"cafe"), "poi_32:cafe");
  EXPECT_EQ(Image(u"food"), "poi_32:food__7|mask7");
  EXPECT_EQ(Image(u"zero"), "poi_32:zero__0");
  EXPECT_EQ(Image(u"orphan"), "(null)");
  // Category names are matched with their case, so "Fuel" does not find "fuel".
  EXPECT_EQ(Image(u"Fuel"), "(null)");
  const auto& table = VXSearchUtils::GetMapPOIImgs();
  std::vector<std::string> names;
  for (const auto& entry : table) names.push_back(Narrow(entry.first));
  // The comparison also fixes the order in which the table is walked, here alphabetical. "long" is
  // an entry like the others even though its image name does not fit the buffer; "orphan" gets no
  // entry at all.
  EXPECT_EQ(names, (std::vector<std::string>{"cafe", "food", "fuel", "long", "longest", "parking", "zero"}));
}

TEST_F(PoiImages, AResultThatWouldNotFitTheBufferIsNotWritten) {
  SetDeviceData(480, 320, nullptr, nullptr, nullptr);
  ASSERT_EQ(VXSearchUtils::InitMapPOIImgs(), 1);
  // "poi_32:" and 248 units leave room for the terminator; one more does not.
  EXPECT_EQ(Image(u"longest"), "poi_32:" + std::string(248, 'y'));
  // Eight units longer than the promised size, so a write slightly past the end lands on a "#"
  // that the loop below checks instead of on other memory.
  vxchar out[VXSearchUtils::kPoiImgNameSize + 8];
  for (vxchar& c : out) c = u'#';
  EXPECT_EQ(VXSearchUtils::GetPOIImgName(out, u"long"), nullptr);
  // A refusal leaves an empty string in the buffer. The untouched "#" from index 1 on shows that
  // no part of the name was copied before its length was found too great.
  EXPECT_EQ(out[0], 0);
  for (unsigned i = 1; i < sizeof out / sizeof out[0]; ++i) ASSERT_EQ(out[i], u'#') << i;
}

TEST_F(PoiImages, AMissingListLeavesEveryLookupNull) {
  // Two ways to have no list: no document loaded at all, and a document that is loaded but does
  // not hold it.
  for (const char* doc : {"", "quick_menu.xml"}) {
    SCOPED_TRACE(doc);
    VXSearchUtils::ResetMapPOIImgs();
    GetLangManager()->ResetManager();
    if (*doc) GetLangManager()->InitFromXMLFile(pack.Name(doc).c_str(), false);
    SetDeviceData(1280, 720, nullptr, nullptr, nullptr);
    EXPECT_EQ(VXSearchUtils::InitMapPOIImgs(), 0);
    EXPECT_TRUE(VXSearchUtils::GetMapPOIImgs().empty());
    EXPECT_EQ(Image(u"fuel"), "(null)");
    // With no entry to write, even a null buffer must do no harm.
    EXPECT_EQ(VXSearchUtils::GetPOIImgName(nullptr, u"fuel"), nullptr);
  }
}

}  // namespace

namespace {

TEST(ParseDegree, RunningOutOfMemoryIsARefusalThatLeavesTheOutput) {
  // Each run puts 7 back first, so afterwards 7 means a refusal and anything else must be the
  // complete value. A half-read one, such as 55 without its minutes, fails the check.
  double got = 7;
  vxtest::AllocSweep([] {}, [&] { got = 7, VXSearchUtils::ParseDegree(u"N 55 45 30", &got, true); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (got != 7) EXPECT_NEAR(got, 55.758333333333333, 1e-12) << run.n;
                     });
  EXPECT_NEAR(got, 55.758333333333333, 1e-12);
}

TEST_F(PoiImages, RunningOutOfMemoryLeavesTheTableEmptyOrWhole) {
  // This size selects the poi_48 set expected at the end.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  int filled = -1;
  // The table is emptied before every run; otherwise the first success would make later runs
  // return early without testing anything.
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [] { VXSearchUtils::ResetMapPOIImgs(); }, [&] { filled = VXSearchUtils::InitMapPOIImgs(); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // The return value and the table must agree: all seven categories after 1, none after 0. A
        // partly filled table would be taken as complete by the next call.
        EXPECT_EQ(VXSearchUtils::GetMapPOIImgs().size(), filled ? 7u : 0u) << run.n;
      });
  // Shows that the failures reached several points of the filling and not just its first
  // allocation.
  EXPECT_GT(r.failing_runs, 5u);
  EXPECT_EQ(filled, 1);
  // The last filling succeeded, so the lookups now work on a whole table. Each must give the full
  // name or null, never a shortened name.
  vxtest::AllocSweep([&] {
    vxchar out[VXSearchUtils::kPoiImgNameSize];
    const vxchar* got = VXSearchUtils::GetPOIImgName(out, u"fuel");
    // Checked without the program's allocator, which the sweep fails.
    EXPECT_TRUE(got == nullptr || std::u16string(got) == u"poi_48:fuel__7|mask7");
  });
  // Failed lookups have not damaged the table.
  EXPECT_EQ(Image(u"fuel"), "poi_48:fuel__7|mask7");
}

}  // namespace
