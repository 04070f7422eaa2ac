// The warning-objects layer's content over scripted position fixes: the
// category table, the speed-limit sign of the route edge, the camera's
// companion sign, when a sign enters and stays, when the speed warning and
// the "OBGONZ" warning sound, the content-changed flag, the distance and
// time texts and the lane signs. The pack is our writer's, its codes are
// those of data/warn.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "foundation/text/wide_runtime.h"
#include "mapview/layers/objects/warning_objects.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "mapdata/road_graph/rou_edge_info.h"

namespace {

// Codes of data/warn: SPD005 ... SPD130 are 501 ... 518.
const uint32_t kSpd050 = 510, kSpd060 = 511, kSpd090 = 514, kSpd130 = 518;
const uint32_t kObgonz = 530, kTrlman = 531, kFixedCamera = 601, kAverageCamera = 602, kLightCamera = 610;

// The controller's warning settings.
class WarnSettings : public CVxCommand {
 public:
  // Tests change the two fields directly, even between fixes. The bool that GetWarnRoadSigns
  // receives is ignored, so both of its values get the same answer.
  int GetSpeedWarn() override { return tolerance; }
  bool GetWarnRoadSigns(bool) override { return roadSigns; }
  int tolerance = 10;
  bool roadSigns = true;
};

// The kind takes the top 16 bits and the serial the low 32. The cast has to come before the shift,
// since 70 << 48 does not fit a 32-bit value. MapId(70, 1) >> 48 gives 70 again.
uint64_t MapId(uint32_t kind, uint32_t serial) { return uint64_t(kind) << 48 | serial; }

// Builds a map object in which state 4 stands for "inside its zone" and 0 for outside. Fields not
// set here, such as speed and routeDistance, keep the defaults of VX_WARNING_OBJ, and a test that
// needs them sets them afterwards.
VX_WARNING_OBJ Object(uint32_t code, uint32_t kind, uint32_t serial, bool inZone, double distance = 300,
                      const char16_t* acron = u"") {
  VX_WARNING_OBJ w;
  w.source = VX_WARN_SRC_MAP_POI;
  w.id = MapId(kind, serial);
  w.code = code;
  w.distance = distance;
  w.state = inZone ? 4 : 0;
  vxwcsncpy(w.acron, acron, 6);
  return w;
}

// Cuts each unit to one char, which is right only for ASCII. The acronyms, distances and times
// compared here are ASCII.
std::string Narrow(const vxchar* s) { return std::string(s, s + vxwcslen(s)); }

class WarnContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a pack that
    // did not open.
    ASSERT_TRUE(pack.ok());
    VxSetCommandProcessor(&settings);
    layer.reset(new VxDrawWarnObj(pack.get(), nullptr));
  }
  // The processor is a global pointer to a member of this fixture, so it must be cleared before
  // the fixture is destroyed.
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  // One fix as the detector drives it.
  void Fix(double speed, const std::vector<VX_WARNING_OBJ>& objects, const CRouEdgeInfo* edge = nullptr) {
    // The layer lives on between calls, so held signs, sounds already given and the list for the
    // change flag carry over from one fix to the next. A test's result therefore depends on the
    // order of its fixes.
    layer->ResetObjects();
    layer->SetSpeed(speed);
    layer->SetRouEdgeInfo(edge);
    for (const auto& o : objects) layer->AddWarnObject(&o);
    layer->CheckChangeContent();
  }
  // Null means that the category shows nothing. The pointer leads into the layer's own map, so the
  // tests ask again after each fix instead of keeping it.
  const VX_WARN_VIEW_OBJ* Entry(VIEW_CAT cat) const {
    auto it = layer->GetViewObjects().find(cat);
    return it == layer->GetViewObjects().end() ? nullptr : &it->second;
  }

  vxtest::PackResources pack{VX_OBJECTS_PACK};
  WarnSettings settings;
  // Declared last and so destroyed first: the layer was given a raw pointer to the pack's
  // resources.
  std::unique_ptr<VxDrawWarnObj> layer;
};

TEST_F(WarnContent, CategoryTableFollowsTheDictionaries) {
  const auto* limits = layer->getCodesByCat(VIEW_CAT_SPEED_LIMIT);
  ASSERT_NE(limits, nullptr);
  // Steps of 5 up to 50 (indexes 0 to 9), then steps of 10 up to 130 (indexes 10 to 17). So 60 has
  // index 10 and code 501 + 10 = 511.
  const double speeds[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 110, 120, 130};
  ASSERT_EQ(limits->size(), 18u);
  for (size_t i = 0; i < 18; ++i) {
    EXPECT_EQ((*limits)[i].code, 501 + i);
    EXPECT_EQ((*limits)[i].speed, speeds[i]);
  }
  ASSERT_EQ(layer->getCodesByCat(VIEW_CAT_OBGONZ)->size(), 1u);
  EXPECT_EQ(layer->getCodesByCat(VIEW_CAT_OBGONZ)->front().code, kObgonz);
  // Only the cameras of the "RADAR_" category, in dictionary order.
  const auto* cameras = layer->getCodesByCat(VIEW_CAT_RADAR);
  ASSERT_EQ(cameras->size(), 2u);
  EXPECT_EQ((*cameras)[0].code, kFixedCamera);
  EXPECT_EQ((*cameras)[1].code, kAverageCamera);

  VIEW_CAT cat;
  double speed = -1;
  int index = -1;
  ASSERT_TRUE(layer->GetViewcatByCode(kSpd060, &cat, &speed, &index));
  EXPECT_EQ(cat, VIEW_CAT_SPEED_LIMIT);
  EXPECT_EQ(speed, 60);
  EXPECT_EQ(index, 10);
  ASSERT_TRUE(layer->GetViewcatByCode(kAverageCamera, &cat, &speed, &index));
  EXPECT_EQ(cat, VIEW_CAT_RADAR);
  EXPECT_EQ(index, 1);
  // The speed and index pointers may be null when the caller needs only the category.
  EXPECT_FALSE(layer->GetViewcatByCode(kLightCamera, &cat, nullptr, nullptr));
  EXPECT_FALSE(layer->GetViewcatByCode(kTrlman, &cat, nullptr, nullptr));

  EXPECT_EQ(layer->GetCodeBySpeed(VIEW_CAT_SPEED_LIMIT, 60), kSpd060);
  EXPECT_EQ(layer->GetCodeBySpeed(VIEW_CAT_SPEED_LIMIT, 65), kSpd130);  // no exact match: the last item
}

TEST_F(WarnContent, WithoutDictionariesEveryAcronymIsUnknown) {
  VxDrawWarnObj bare(nullptr, nullptr);
  // Signs named by a fixed acronym keep their place in the table with the code 65535, while the
  // cameras, which are collected from a dictionary, are simply absent.
  for (const TCatItem& item : *bare.getCodesByCat(VIEW_CAT_SPEED_LIMIT)) EXPECT_EQ(item.code, 65535u);
  EXPECT_EQ(bare.getCodesByCat(VIEW_CAT_OBGONZ)->front().code, 65535u);
  EXPECT_TRUE(bare.getCodesByCat(VIEW_CAT_RADAR)->empty());
  // The placeholder is no object's category.
  EXPECT_FALSE(bare.GetViewcatByCode(65535, nullptr, nullptr, nullptr));
}

TEST_F(WarnContent, RouteEdgeSpeedBecomesASignRoundedAndCutToTens) {
  const struct {
    // 57.4 rounds to 57 and is cut to 50; 64.6 rounds to 65 and is cut to 60. 140 matches no item
    // and gets the last one, 130. 4.4 is cut to 0, which gives no sign, as do -1 and DBL_MAX.
    double standard;
    uint32_t code;  // 0: no sign
    const char* acron;
  } cases[] = {{57.4, kSpd050, "SPD050"}, {64.6, kSpd060, "SPD060"}, {140, kSpd130, "SPD130"},
               {-1, 0, ""},              {DBL_MAX, 0, ""},          {4.4, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standard);
    CRouEdgeInfo edge;
    edge.standardSpeed = c.standard;
    // 200 is above every limit in the table, so a sign cannot be missing merely because the
    // vehicle is slower than its limit.
    Fix(200, {}, &edge);
    const VX_WARN_VIEW_OBJ* sign = Entry(VIEW_CAT_SPEED_LIMIT);
    if (!c.code) {
      EXPECT_EQ(sign, nullptr);
      continue;
    }
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->obj.code, c.code);
    EXPECT_EQ(Narrow(sign->obj.acron), c.acron);
    EXPECT_EQ(sign->obj.id >> 48, 70u);
    EXPECT_EQ(sign->obj.zone, 1u);
    EXPECT_EQ(sign->obj.source, VX_WARN_SRC_MAP_POI);
    EXPECT_TRUE(layer->GetObjects().empty());  // shown, not listed
  }
  Fix(200, {}, nullptr);
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
  layer->SetRouEdgeInfo(nullptr);  // no edge: nothing
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
}

TEST_F(WarnContent, CameraWithASpeedBringsItsSpeedLimitSign) {
  VX_WARNING_OBJ camera = Object(kFixedCamera, 72, 7, false, 420);
  // The companion takes its limit from this value, its serial and distance from the camera, and
  // the kind 75 in place of 72. The fixes run at 95, above the limit, so that the sign may enter.
  camera.speed = 90;
  Fix(95, {camera});
  ASSERT_EQ(layer->GetObjects().size(), 1u);
  ASSERT_NE(Entry(VIEW_CAT_RADAR), nullptr);
  EXPECT_EQ(Entry(VIEW_CAT_RADAR)->obj.code, kFixedCamera);
  const VX_WARN_VIEW_OBJ* sign = Entry(VIEW_CAT_SPEED_LIMIT);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->obj.code, kSpd090);
  EXPECT_EQ(Narrow(sign->obj.acron), "SPD090");
  EXPECT_EQ(sign->obj.id, MapId(75, 7));
  EXPECT_EQ(sign->obj.zone, 1u);
  EXPECT_EQ(sign->obj.distance, 420u);
  EXPECT_FALSE(Entry(VIEW_CAT_RADAR)->sound);  // cameras never sound here

  // Inside the camera's zone the companion sign is out of its own zone.
  camera.state = 4;
  // The sign of the fix before is not held either: holding works only at or just below the limit,
  // and 95 is above 90.
  Fix(95, {camera});
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
  // Without a speed value there is no companion.
  camera.state = 0;
  camera.speed = 0;
  Fix(95, {camera});
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
}

TEST_F(WarnContent, SpeedSignEntersAtItsSpeedAndStaysJustBelowIt) {
  const VX_WARNING_OBJ sixty = Object(kSpd060, 70, 1, true);
  // At 59 the sign is detected but the speed is under its limit; at 60 it enters. Without
  // detection it is held from 60 down to 55 and dropped at 54. After entering again it is dropped
  // at 61, because above the limit only a detected sign is shown.
  const struct {
    double speed;
    bool detected, shown;
  } fixes[] = {{59, true, false}, {60, true, true}, {58, false, true}, {55, false, true},
               {54, false, false}, {60, true, true}, {61, false, false}};
  for (const auto& f : fixes) {
    SCOPED_TRACE(f.speed);
    Fix(f.speed, f.detected ? std::vector<VX_WARNING_OBJ>{sixty} : std::vector<VX_WARNING_OBJ>{});
    EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT) != nullptr, f.shown);
  }
  // Out of its zone a sign is not shown.
  Fix(80, {Object(kSpd060, 70, 1, false)});
  // 80 is over the limit, so only the zone can keep this sign away.
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
}

TEST_F(WarnContent, LowestSpeedSignOfAFixIsKept) {
  // The lowest limit stands in the middle, so neither "first wins" nor "last wins" would pass.
  Fix(100, {Object(kSpd090, 70, 1, true), Object(kSpd050, 70, 2, true), Object(kSpd060, 70, 3, true)});
  ASSERT_NE(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT)->obj.code, kSpd050);
  // Object() sets no speed, so the 50 was filled in by the layer.
  EXPECT_EQ(Entry(VIEW_CAT_SPEED_LIMIT)->obj.speed, 50);
}

TEST_F(WarnContent, SpeedWarningSoundsOnceUntilTheSpeedDropsBelowTheRange) {
  const VX_WARNING_OBJ sixty = Object(kSpd060, 70, 1, true);
  struct Step {
    double speed;
    bool sounds;
  };
  // With tolerance 10 the 60 sign sounds at 70. Then 72, 66 and 70 stay silent, 64 arms the
  // warning again, and the next 70 sounds. Tolerance 0 turns the warning off, even at 90.
  const struct {
    int tolerance;
    std::vector<Step> steps;
  } runs[] = {
      {10, {{60, false}, {70, true}, {72, false}, {66, false}, {70, false}, {64, false}, {70, true}, {75, false}}},
      {0, {{60, false}, {70, false}, {64, false}, {90, false}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.tolerance);
    settings.tolerance = run.tolerance;
    // A new layer forgets the sound given in the run before, which would otherwise silence this
    // one.
    layer.reset(new VxDrawWarnObj(pack.get(), nullptr));
    for (const Step& s : run.steps) {
      SCOPED_TRACE(s.speed);
      Fix(s.speed, {sixty});
      // Argument 1 asks for the speed warning, 2 for the "OBGONZ" warning.
      EXPECT_EQ(layer->IsSoundWarn(1), s.sounds);
    }
  }
}

TEST_F(WarnContent, ObgonzSoundsInTheFirstFixThatHoldsIt) {
  // The two differ only in serial, so the second sounds because it is another object. Both are
  // outside their zone, which silences a speed sign but not this one.
  const VX_WARNING_OBJ first = Object(kObgonz, 70, 11, false), second = Object(kObgonz, 70, 12, false);
  Fix(50, {first});
  EXPECT_TRUE(layer->IsSoundWarn(2));
  EXPECT_FALSE(layer->IsSoundWarn(1));  // not a speed warning
  Fix(50, {first});
  EXPECT_FALSE(layer->IsSoundWarn(2));
  Fix(50, {second});
  EXPECT_TRUE(layer->IsSoundWarn(2));
  Fix(50, {});
  // The empty fix in between made the layer forget the object, so the same one counts as new.
  Fix(50, {second});
  EXPECT_TRUE(layer->IsSoundWarn(2));

  settings.roadSigns = false;
  // Empties the list first, so that the silence below comes from the setting and not from an
  // object already announced.
  Fix(50, {});
  Fix(50, {first});
  EXPECT_FALSE(layer->IsSoundWarn(2));
}

TEST_F(WarnContent, SoundNeedsTheSecondDetectMarkOfTheObject) {
  VxDictionary* signs = nullptr;
  ASSERT_TRUE(pack.get()->GetDictionary(u"TrafficSign", &signs));
  ASSERT_EQ(signs->SwitchOnDetect(signs->GetIndByObjCode(kObgonz), false, true), 1);
  Fix(50, {Object(kObgonz, 70, 11, false)});
  // The sign is still shown, so the silence comes from the mark and not from a missing object.
  ASSERT_NE(Entry(VIEW_CAT_OBGONZ), nullptr);
  EXPECT_FALSE(layer->IsSoundWarn(2));
  // Dynamic POI never sound.
  ASSERT_EQ(signs->SwitchOnDetect(signs->GetIndByObjCode(kObgonz), true, true), 1);
  VX_WARNING_OBJ dynamic = Object(kObgonz, 70, 11, false);
  dynamic.source = VX_WARN_SRC_DYN_POI;
  Fix(50, {dynamic});
  EXPECT_FALSE(layer->IsSoundWarn(2));
}

TEST_F(WarnContent, ContentChangedFlagComparesTheSortedLists) {
  // A layer that has had no fix yet reports a change.
  EXPECT_TRUE(layer->IsContentChanged());
  const VX_WARNING_OBJ a = Object(kFixedCamera, 72, 1, false, 300), b = Object(kSpd060, 70, 2, false, 500);
  VX_WARNING_OBJ nearer = a;
  nearer.distance = 290;
  VX_WARNING_OBJ dynamic = a;
  dynamic.source = VX_WARN_SRC_DYN_POI;
  // Distances are compared in whole metres: 300 against 290 is a change, 290 against 290.7 is not.
  const struct {
    const char* what;
    std::vector<VX_WARNING_OBJ> before, after;
    bool changed;
  } cases[] = {
      {"both empty", {}, {}, false},
      {"same objects in another order", {a, b}, {b, a}, false},
      {"one more object", {a}, {a, b}, true},
      {"one fewer object", {a, b}, {b}, true},
      {"a distance changed", {a, b}, {nearer, b}, true},
      {"another source", {a}, {dynamic}, true},
      {"fractions of a metre", {nearer}, {[&] { auto o = nearer; o.distance = 290.7; return o; }()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the list to compare with. The flag is read only after the second fix, since here it
    // would still reflect the case before.
    Fix(80, c.before);
    Fix(80, c.after);
    EXPECT_EQ(layer->IsContentChanged(), c.changed);
  }
}

TEST(WarnTexts, FormatDistance) {
  // Below the threshold the text is in metres, cut to tens (999 gives 990), though 49 stays whole.
  // From the threshold on it is in kilometres with one decimal, also cut. Negative distances stand
  // in parentheses. The lowest int is included because its magnitude does not fit an int.
  const struct {
    int metres, threshold;
    const char* text;
  } cases[] = {{49, 1000, "49"},     {57, 1000, "50"},     {999, 1000, "990"},    {1000, 1000, "1.0"},
               {1999, 2000, "1990"}, {-1250, 1000, "(1.2)"}, {-57, 1000, "(50)"}, {0, 1000, "0"},
               {12345, 1000, "12.3"}, {-2147483647 - 1, 1000, "(2147483.6)"}};
  for (const auto& c : cases) {
    vxchar buffer[32];
    EXPECT_EQ(Narrow(VxDrawWarnObj::FormatDistance(c.metres, c.threshold, buffer)), c.text)
        << c.metres << " " << c.threshold;
  }
}

// The local zone set through TZ for one test.
class Zone {
 public:
  explicit Zone(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    // The value is copied because setenv may invalidate the pointer getenv returned. had_ tells an
    // unset TZ from an empty one.
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(WarnTexts, DynamicPoiTimeIsTheLocalTimeOfDay) {
  // In TZ strings a minus means east of UTC. Minutes outside one day wrap: -30 is 23:30 of the day
  // before, and 32767 is 22 days and 1087 minutes, thus 18:07.
  const struct {
    const char* zone;
    int minutes;
    const char* text;
  } cases[] = {{"UTC0", -30, "23:30"}, {"UTC0", 0, "00:00"},   {"UTC0", 1439, "23:59"},
               {"XXX-2", 1400, "01:20"},  // 23:20 UTC two hours east, not "25:20"
               {"XXX-2", 600, "12:00"},  {"XXX+2", 30, "22:30"}, {"UTC0", 32767, "18:07"}};
  for (const auto& c : cases) {
    Zone zone(c.zone);
    EXPECT_EQ(Narrow(VxDrawWarnObj::DpoiTimeToString(c.minutes).c_str()), c.text) << c.zone << " " << c.minutes;
  }
}

TEST(WarnLanes, LaneTextGivesOneSignPerRecognisedToken) {
  // Commas separate signs, and within a sign each pair of letters adds a bit to the base bit 1: LF
  // is 1 + 16, RR 1 + 128, FF 1 + 512. A sign without a known pair is left out, and pairs do not
  // reach across a comma.
  const struct {
    const char16_t* text;
    std::vector<uint32_t> bits;
  } cases[] = {{u"LF,FF,RR", {17, 513, 129}},
               {u"LULBLL", {1 + 2 + 4 + 8}},
               {u"RURBRF", {1 + 32 + 64 + 256}},
               {u"XY,LF", {17}},
               {u"LFR", {17}},  // a lone last character is no pair
               {u"L,,F", {}},
               {u"", {}}};
  for (const auto& c : cases) {
    TrLaneSignPack pack;
    VxDrawWarnObj::AddLaneSigns(c.text, pack);
    std::vector<uint32_t> bits;
    for (const TrLaneSign& s : pack.signs) {
      bits.push_back(s.bits);
      EXPECT_EQ(s.second, 0u);
    }
    EXPECT_EQ(bits, c.bits);
  }
}

TEST_F(WarnContent, LaneSourceSkipsManualSignsFarFromTheRoute) {
  VX_WARNING_OBJ far = Object(kTrlman, 70, 21, false, 150, u"TRLMAN");
  // The lane tests on the Monaco map accept -10 and 3 but refuse 12 and -12, so this sign is just
  // too far on either side.
  far.routeDistance = 12;
  Fix(50, {far});
  TrLaneSignPack pack;
  // GetNextSign gives nothing until StartSignEnum has opened the enumeration.
  EXPECT_FALSE(layer->GetNextSign(pack));  // not enumerating
  EXPECT_TRUE(layer->StartSignEnum());
  EXPECT_FALSE(layer->GetNextSign(pack));
  EXPECT_EQ(pack.type, TrLaneSignPack::TypeNone);
  EXPECT_TRUE(layer->StopSignEnum());
}

TEST(WarnCookie, DataCookieSplitsTheHighWord) {
  int value = 0;
  // The top 16 bits are returned, and the next 16 are read as a signed number: 0xFFE2 is 65506 -
  // 65536 = -30. The low 32 bits do not matter.
  EXPECT_EQ(VXDetectors_ParseDataCookie(0x1234FFE2000000AAull, &value), 0x1234u);
  EXPECT_EQ(value, -30);
}

// The sign held just below its limit is shown, not announced again: the
// driver who passed it over the limit and slowed down is at the limit.
TEST_F(WarnContent, AHeldSignDoesNotSoundAgain) {
  const VX_WARNING_OBJ sixty = Object(kSpd060, 70, 1, true);
  // 70 is the limit plus the default tolerance of 10, so the warning has sounded before the sign
  // is held.
  Fix(70, {sixty});
  ASSERT_TRUE(layer->IsSoundWarn(1));
  for (double speed : {60.0, 58.0, 56.0}) {
    SCOPED_TRACE(speed);
    Fix(speed, {});
    // Without this check a sign that had vanished would pass as a silent one.
    ASSERT_NE(Entry(VIEW_CAT_SPEED_LIMIT), nullptr);
    EXPECT_FALSE(layer->IsSoundWarn(1));
  }
}

}  // namespace
