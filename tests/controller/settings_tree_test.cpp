// The settings tree over a controller whose "current" values the test sets:
// the default choices, the choices picked for values at their bounds, the
// generated labels, and the same keys in the same order in both modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "support/trace_log.h"

namespace {

// Stands in for the controller so a test can choose the current values: each overridden getter
// returns a public field, and InitVXSettings reads them when its second argument is false. Values
// without an override here, such as the COM speed and the GPS offset, are set through the
// inherited setters instead.
struct Recorder : CMainCommand {
  double scale = 10000;
  double perspAngle = 76;
  int warnTurn = 3;
  int warnApproach = 500;
  double inches = 3.5;
  unsigned language = 1251;
  vx_vector<VXString> packs;
  VXString pack;
  double GetScale() override { return scale; }
  double GetPerspAngle() override { return perspAngle; }
  int GetWarnTurn() override { return warnTurn; }
  int GetWarnApproach() override { return warnApproach; }
  double GetScreenResolutionInInches() override { return inches; }
  unsigned GetLanguage() override { return language; }
  // Hands out the address of the member, so the pointer is good only while this Recorder lives.
  vx_vector<VXString>* GetVoicePackList() override { return &packs; }
  VXString GetCurVoicePackName() override { return pack; }
};

// Cuts each unit down to one char, so only ASCII survives intact; that is enough for the keys and
// labels compared here.
std::string Narrow(const VXString& text) {
  std::string out;
  for (vxchar unit : text) out += char(unit);
  return out;
}

// The keys of the marked choices of an item, joined by "|".
std::string Marked(VXSetingsList& list, const vxchar* key) {
  // A missing item gives a text no expectation uses, so a mistyped key can't pass for an item with
  // nothing marked, which gives "".
  VXSetting* item = list._find(key);
  if (!item) return "<no item>";
  std::string out;
  for (unsigned i = 0; i < item->children.size(); ++i)
    if (item->children[i].checked) out += (out.empty() ? "" : "|") + Narrow(item->children[i].key);
  return out;
}

// With defaults true the tree is built from factory values; set may be null when the Recorder's
// initial values already suit the case.
struct Case {
  const char* name;
  bool defaults;
  std::function<void(Recorder&)> set;
  const vxchar* key;
  std::string marked;
};

// The bounds show the rules. Scale 1499 marks 1000 but 1500, halfway to 2000, marks 2000;
// 999999999 still marks the 250000000 choice, while 1000000000 marks none. An approach of 75
// equals no choice and marks nothing. Offsets are in minutes: 345 is 5 * 60 + 45, so GMT+05:45,
// and 1000, which has no zone, falls back to sync_gps_system.
TEST(SettingsTree, ChoicesPickedForTheValues) {
  const Case cases[] = {
      {"factory palette", true, nullptr, u"palette", "PaletteAuto"},
      {"factory autoscale", true, nullptr, u"autoscale", "autoscale_3D_2D"},
      {"factory text size", true, nullptr, u"largetexts", "textsize_normal"},
      {"factory scale", true, nullptr, u"scale", "1000000"},
      {"factory volume", true, nullptr, u"subset_volume", "volume_strong"},
      {"factory audio stream", true, nullptr, u"audiostream", "audiostream3"},
      {"factory recalculation", true, nullptr, u"subset_route_recalc", "more_50_m"},
      {"factory approach", true, nullptr, u"subset_warn_approach", "in_500_m"},
      {"factory speed warning", true, nullptr, u"subset_warn_speed", "on_5_kmh"},
      {"factory road types", true, nullptr, u"subset_road_types", "subset_use_innerpassages|subset_use_groundroads"},
      {"factory buttons", true, nullptr, u"s_view", "subset_SB_quick|subset_SB_dpoi|subset_SB_zoom|subset_SB_incline"},
      {"factory events", true, nullptr, u"subset_din_poi",
       "subset_poi_dps|subset_poi_badroad|subset_poi_dtp|subset_poi_blocked|subset_poi_evac|subset_poi_achtung|"
       "subset_new_monitoring|subset_monitoring_objects"},
      {"scale 1499", false, [](Recorder& r) { r.scale = 1499; }, u"scale", "1000"},
      {"scale 1500", false, [](Recorder& r) { r.scale = 1500; }, u"scale", "2000"},
      {"scale 130000000", false, [](Recorder& r) { r.scale = 130000000; }, u"scale", "250000000"},
      {"scale 999999999", false, [](Recorder& r) { r.scale = 999999999; }, u"scale", "250000000"},
      {"scale 1000000000", false, [](Recorder& r) { r.scale = 1000000000; }, u"scale", ""},
      {"speed code 6", false, [](Recorder& r) { r.SetCOMSpeed(6); }, u"subset_COM_speed", "38400"},
      {"speed code 9", false, [](Recorder& r) { r.SetCOMSpeed(9); }, u"subset_COM_speed", "19200"},
      {"speed code 3", false, [](Recorder& r) { r.SetCOMSpeed(3); }, u"subset_COM_speed", "4800"},
      {"perspective 72", false, [](Recorder& r) { r.perspAngle = 72; }, u"subset_persp_angle", "persp_maximum"},
      {"perspective 74.6", false, [](Recorder& r) { r.perspAngle = 74.6; }, u"subset_persp_angle", "persp_weak"},
      {"perspective 76", false, [](Recorder& r) { r.perspAngle = 76; }, u"subset_persp_angle", "persp_minimum"},
      {"perspective 80", false, [](Recorder& r) { r.perspAngle = 80; }, u"subset_persp_angle", "persp_minimum"},
      {"warn turn 0", false, [](Recorder& r) { r.warnTurn = 0; }, u"subset_warn_turn", "in_1_sec"},
      {"warn turn 7", false, [](Recorder& r) { r.warnTurn = 7; }, u"subset_warn_turn", ""},
      {"approach 0", false, [](Recorder& r) { r.warnApproach = 0; }, u"subset_warn_approach", "nowarn_approach"},
      {"approach 75", false, [](Recorder& r) { r.warnApproach = 75; }, u"subset_warn_approach", ""},
      {"GMT 345", false, [](Recorder& r) { r.SetGPSSyncInMin(345); }, u"subset_sync_gps_gmt", "(GMT+05:45)"},
      {"GMT -270", false, [](Recorder& r) { r.SetGPSSyncInMin(-270); }, u"subset_sync_gps_gmt", "(GMT-04:30)"},
      {"GMT 0", false, [](Recorder& r) { r.SetGPSSyncInMin(0); }, u"subset_sync_gps_gmt", "GMT"},
      {"GMT 1000", false, [](Recorder& r) { r.SetGPSSyncInMin(1000); }, u"subset_sync_gps_gmt", "sync_gps_system"},
      {"no language", false, nullptr, u"subset_language", "language_system"},
      {"no pack named so", false,
       [](Recorder& r) {
         r.packs = {u"Anna", u"Boris"};
         // A current name missing from the list falls back to the first pack, Anna.
         r.pack = u"Carl";
       },
       u"subset_voicepack", "Anna"},
      {"pack named so", false,
       [](Recorder& r) {
         r.packs = {u"Anna", u"Boris"};
         // Differs from the listed name only in case, so the match has to ignore case; an exact
         // comparison would fall back to Anna.
         r.pack = u"BORIS";
       },
       u"subset_voicepack", "Boris"},
      {"no packs", false, nullptr, u"subset_voicepack", ""},
  };
  for (const Case& c : cases) {
    // A new Recorder and list for each case keep one case's fields and marks out of the next.
    Recorder r;
    // Calling an empty std::function throws std::bad_function_call, so the null cases must be
    // skipped.
    if (c.set) c.set(r);
    VXSetingsList list;
    EXPECT_TRUE(r.InitVXSettings(list, c.defaults));
    EXPECT_EQ(c.marked, Marked(list, c.key)) << c.name;
  }
}

// Position 7 leaves the item with no mark, as the table above shows; here building the tree must
// also leave exactly one "VIn" trace, so the bad value doesn't pass silently.
TEST(SettingsTree, APositionPastTheChoicesIsTraced) {
  Recorder r;
  r.warnTurn = 7;
  VXSetingsList list;
  EXPECT_EQ(1u, vxtest::TagCount(vxtest::TraceOf([&] { r.InitVXSettings(list, false); }), "VIn"));
}

// The position of the marked diagonal: 4.0, 5.0 and 52.0 inches.
TEST(SettingsTree, TheNearestScreenDiagonalIsMarked) {
  // The switch lies between neighbours: 4.4 is nearer 4.0 and gives position 10, 4.6 is nearer 5.0
  // and gives 11. Sizes outside the range go to the ends, so 60 marks 52.0 at position 25 and 1.0
  // marks position 0.
  const struct {
    double inches;
    int position;
  } cases[] = {{4.4, 10}, {4.6, 11}, {60, 25}, {1.0, 0}, {1.35, 1}};
  for (const auto& c : cases) {
    Recorder r;
    r.inches = c.inches;
    VXSetingsList list;
    r.InitVXSettings(list, false);
    EXPECT_EQ(c.position, list._find(u"subset_screensize")->GetValNdx()) << c.inches;
  }
}

// The labels format the pack's text with inches then centimetres; a text
// with any other conversion is not taken as a format.
TEST(SettingsTree, ScreenLabelsFollowThePacksTwoNumberFormat) {
  CLangManager& lang = *GetLangManager();
  const unsigned cp = lang.GetDefaultCP();
  // The text must be in place before InitVXSettings, which builds the labels as the keys of the
  // choices.
  lang.AddString(u"inches_sm", u"%.1f in / %.0f cm", cp);
  Recorder r;
  VXSetingsList list;
  r.InitVXSettings(list, false);
  VXSetting& sizes = *list._find(u"subset_screensize");
  // 4.0 * 2.54 is 10.16, which "%.0f" rounds to 10; likewise 52.0 * 2.54 is 132.08 and gives 132.
  EXPECT_EQ("4.0 in / 10 cm", Narrow(sizes.children[10].key));
  EXPECT_EQ("52.0 in / 132 cm", Narrow(sizes.children[25].key));
  // Used as a printf format with two doubles, this would make %s and %n treat them as pointers.
  // The label must instead hold no '%' and still show the 4.0 inches.
  lang.AddString(u"inches_sm", u"%s %n %f", cp);
  // A second list is needed because the first keeps the labels already built from the earlier
  // text.
  VXSetingsList hostile;
  r.InitVXSettings(hostile, false);
  const std::string label = Narrow(hostile._find(u"subset_screensize")->children[10].key);
  EXPECT_EQ(std::string::npos, label.find('%')) << label;
  EXPECT_NE(std::string::npos, label.find("4.0")) << label;
}

TEST(SettingsTree, BothModesGiveTheSameKeysInTheSameOrder) {
  Recorder r;
  VXSetingsList current, factory;
  r.InitVXSettings(current, false);
  r.InitVXSettings(factory, true);
  // Stops the test on a mismatch, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(current.size(), factory.size());
  for (unsigned i = 0; i < current.size(); ++i) {
    EXPECT_EQ(current[i].key, factory[i].key) << i;
    EXPECT_EQ(current[i].kind, factory[i].kind) << i;
    EXPECT_EQ(current[i].children.size(), factory[i].children.size()) << Narrow(current[i].key);
  }
  // Pins both ends of the tree, so an item added before the first or after the last fails here
  // even if both modes agree.
  EXPECT_EQ(u"programver", current[0].key);
  EXPECT_EQ(u"subset_navPanels", current[current.size() - 1].key);
  EXPECT_EQ(u"memory_indicator", current[current.size() - 2].key);
}

// The items persistence leaves out, and the choices no setting has yet.
TEST(SettingsTree, UnsavedItemsAndEmptyLists) {
  Recorder r;
  VXSetingsList list;
  r.InitVXSettings(list, true);
  for (const vxchar* key : {u"gps", u"parking", u"subset_language", u"memory_indicator", u"subset_fuel_highway",
                            u"subset_fuel_city", u"subset_fuel_cost", u"subset_navPanels"})
    EXPECT_FALSE(list._find(key)->stored) << Narrow(key);
  EXPECT_TRUE(list._find(u"subset_password")->stored);
  EXPECT_EQ(100u, list._find(u"subset_COM_port")->children.size());
  // The count includes the plain "GMT" and "sync_gps_system" choices along with the offset zones.
  EXPECT_EQ(35u, list._find(u"subset_sync_gps_gmt")->children.size());
  // The item itself must exist, as the result of _find is used unchecked; only its list of choices
  // is empty.
  EXPECT_EQ(0u, list._find(u"route_color")->children.size());
}

TEST(SettingsTree, TheSavedMapPositionWithoutAView) {
  Recorder r;
  VXSetingsList list;
  EXPECT_TRUE(r.InitAdditionalSettings(list));
  ASSERT_EQ(6u, list.size());
  // The largest finite double marks a latitude or longitude that isn't known. The literal converts
  // to exactly that value, so an exact comparison works.
  EXPECT_EQ(1.7976931348623157e308, list._find(u"StartLat")->real_value);
  EXPECT_EQ(1.7976931348623157e308, list._find(u"StartLon")->real_value);
  EXPECT_EQ(0, list._find(u"StartScale")->int_value);
  EXPECT_EQ(kSetInt, list._find(u"StartScale")->kind);
}

}  // namespace
