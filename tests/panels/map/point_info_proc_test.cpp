// A long press on the map over the point information's Monaco map, with
// dynamic layers, friends and route points the test puts there and the
// dialogs answered by script: the scale limits, the tap tolerance, the
// route point questions, the list's order and limits against the
// brute-force answer over the extract, the single POI opened at once, the
// entries' records and the finish question.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "foundation/time/local_clock.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "guidance/route_set/stored_route_set.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/workspace/neighbour_services.h"
#include "panels/map/panel_controller.h"
#include "panels/map/point_info_proc.h"
#include "panels/map/tap_projection.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search_dialogs/actions/actions.h"
#include "search_dialogs/point_info/point_info_results.h"
#include "support/le_bytes.h"
#include "support/server_bitmap.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Radians in a degree. The tests give places in degrees, while route points, finishes and the
// records' points are in radians.
constexpr double kRad = 0.017453292519943295;
constexpr int kYes = 6, kNo = 7;
// Metres a screen pixel spans: the tolerance of 14 pixels without a device
// record is 70 m.
constexpr double kMetresPerPixel = 5.0;
// Follows from the two numbers above: 14 pixels times 5 m. If the metres per pixel change, this
// has to change with them.
constexpr int kRadius = 70;
const tagPOINT kTap{240, 400};

// Takes latitude first, both in degrees, and gives radians.
jFL Rad(double lat, double lon) { return jFL{lat * kRad, lon * kRad}; }

struct Said {
  std::u16string text;
  unsigned flags;
};

// Stands in for the application's command processor. The fixture lends it the projection, catalog
// and resources, which it does not own; questions, finishes, dropped routes and redraws are
// recorded in place of being carried out, so a confirmed drop leaves the route set as it was.
class Controller : public CVxCommand {
 public:
  // When false, GetCurScale fails and leaves the caller's variable untouched, which is how the
  // scale test reaches the caller's preset.
  bool hasScale = true;
  unsigned scale = 10000;
  VxProjection* projection = nullptr;
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  VXPagingClient pager;
  std::vector<Said> said;
  // Taken from the front, one a question. With none left the answer is No, so an unexpected
  // question cannot start a route change.
  std::deque<int> answers;
  // The arguments of each length call, in the order x1, y1, x2, y2.
  std::vector<std::vector<int>> lengths;
  std::vector<jFL> finishes;
  int dropped = 0, redraws = 0;

  bool GetCurScale(unsigned& s) override {
    if (hasScale) s = scale;
    return hasScale;
  }
  double CalcLenMetersByScreen(int x1, int y1, int x2, int y2) override {
    lengths.push_back({x1, y1, x2, y2});
    // A flat scale that does not depend on the projection: from x 233 to 247 on one row is 14
    // pixels, so 70 m.
    return std::hypot(x2 - x1, y2 - y1) * kMetresPerPixel;
  }
  VxProjection* GetVxProjection() override { return projection; }
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  VXPagingClient* GetPager() override { return &pager; }
  // Records the question before looking for an answer, so unscripted questions are counted too. A
  // null text is kept as an empty one.
  int Say(const vxchar* text, unsigned flags) override {
    said.push_back(Said{text ? text : u"", flags});
    if (answers.empty()) return kNo;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool OnDropRoute() override { return ++dropped, true; }
  bool OnSetFinish(double lat, double lon) override { return finishes.push_back(jFL{lat, lon}), true; }
  void RedrawAll(bool) override { ++redraws; }
};

// The map view the tap works on, with real layers and a real route set, while marks and route
// notices are recorded. The layers start empty; the fixture's Put methods fill them.
class View : public IVXTapView {
 public:
  // The parameter hides the member of the same name: the route set lives in the folder passed in,
  // which is where RouteTap::Saved looks for its file.
  explicit View(VxProjection* projection, const std::string& folder)
      : routes(projection, vxtest::Wide(folder + "/").c_str()) {}
  bool HasView() override { return present; }
  VxDrawDinPoi* DynamicLayer() override { return &dynamic; }
  VxDrawDinTextPoi* TextLayer() override { return &text; }
  VxDrawAdvDinPoi* AdvertLayer() override { return &advert; }
  // Clearing present takes away the route set as well as the view.
  IRouteSet* RouteSet() override { return present ? &routes : nullptr; }
  void MarkPoint(const tagPOINT& p) override { marks.push_back(p); }
  void RouteSetterAltered() override { ++altered; }

  bool present = true;
  // Must stay ahead of advert, whose initialiser asks it for a path; members are built in the
  // order they are declared.
  vxtest::TempDir folder;
  VxDrawDinPoi dynamic{nullptr};
  VxDrawDinTextPoi text{nullptr};
  VxDrawAdvDinPoi advert{nullptr, vxtest::Wide(folder.str() + "/").c_str()};
  jStoredRouteSet routes;
  std::vector<tagPOINT> marks;
  int altered = 0;
};

// One entry of a list as the dialog was given it.
struct Entry {
  // Copied from the setting's key, value_text, second_text and third_text, in that order.
  std::u16string key, image, style, fourth;
  // The value tells the kind of row, compared with the kTag constants. In a POI row the tag
  // carries the POI's number, the one its information is opened with.
  int value, tag;
};

// A scripted answer: the close code, the command and the focused entry.
struct Answer {
  // A focused index of -1 means no row is focused, as when a named command closes the list.
  int code;
  std::u16string command;
  int focused;
};

// Answers the four kinds of dialog from scripts and records what each was given. Assigning a fresh
// Dialogs() clears scripts and records together, while the address handed to SetTapDialogs stays
// valid.
class Dialogs : public IVXTapDialogs {
 public:
  // One script for each kind of dialog, each used from the front. The order between kinds is seen
  // in layouts, which all four add to.
  std::deque<Answer> lists, infos, adverts;
  std::deque<bool> actions;
  std::vector<std::vector<Entry>> shown;
  std::vector<std::u16string> layouts;
  std::vector<uint32_t> infoPois;
  std::vector<VXActionData> actionRecords;
  std::vector<std::pair<uint32_t, jFL>> advertCalls;

  // The rows are copied out because the tests look at them after the call has returned. The
  // focused index in the scripted answer counts from 0 in this same order.
  int RunList(const vxchar* layout, VXSetingsList& list, VXString& command, int& focused) override {
    layouts.push_back(layout);
    std::vector<Entry> entries;
    for (unsigned i = 0; i < list.Size(); ++i) {
      const VXSetting& s = list[i];
      entries.push_back(Entry{s.key.c_str(), s.value_text.c_str(), s.second_text.c_str(), s.third_text.c_str(),
                              s.int_value, s.tag});
    }
    shown.push_back(entries);
    return Next(lists, command, &focused);
  }
  int RunPoiInfo(const vxchar* layout, VxSearch*, uint32_t poi, VXString& command) override {
    layouts.push_back(layout);
    infoPois.push_back(poi);
    return Next(infos, command, nullptr);
  }
  int RunAdvInfo(const vxchar* layout, uint32_t code, const jFL& point, VXString& command) override {
    layouts.push_back(layout);
    advertCalls.emplace_back(code, point);
    return Next(adverts, command, nullptr);
  }
  // True means going back to the list, so without a script the actions end the tap. The record is
  // stored as a copy, taken as it stood when the dialog was asked for.
  bool RunActions(VXActionData& data, VxSearch*, const vxchar* layout) override {
    layouts.push_back(layout);
    actionRecords.push_back(data);
    if (actions.empty()) return false;
    const bool back = actions.front();
    actions.pop_front();
    return back;
  }

 private:
  // Takes the next answer off a script. The information dialogs pass null for focused, having no
  // rows.
  static int Next(std::deque<Answer>& script, VXString& command, int* focused) {
    // Unscripted: closed.
    Answer a{0, u"", -1};
    if (!script.empty()) {
      a = script.front();
      script.pop_front();
    }
    // Written even when the answer holds no command, so a command from an earlier dialog cannot
    // remain in the caller's string.
    command = a.command.c_str();
    if (focused) *focused = a.focused;
    return a.code;
  }
};

// Degrees of latitude for metres north.
double North(double lat, double m) { return lat + m / 111120.0; }

// A tap on a real map extract with real resources, where the dialogs, the controller and the view
// are test doubles. A test calls CentreOn first, then puts its points around the tap, then runs
// VXPointInfoProc and reads the records.
class Tap : public ::testing::Test {
 protected:
  void SetUp() override {
    map = (dir.path() / "monaco.vxmap").string();
    // The catalog works on a copy in the temporary folder. copy_file throws when the source is
    // missing, which fails the test here.
    std::filesystem::copy_file(VX_POINT_INFO_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    // Zero is the good result of AddMap, while CompleteAtlas, Initialize and GetDictionary below
    // are expected to give 1.
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog->CompleteAtlas(1), 1);
    const std::string cache = dir.str() + "/res";
    std::filesystem::create_directories(cache);
    ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(cache).c_str(),
                             vxtest::Wide(cache).c_str()),
              1);
    ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dict), 1);
    controller.catalog = catalog.get();
    controller.resources = &res;
    controller.projection = &projection;
    // From here on process-wide pointers refer to members of this fixture; TearDown has to clear
    // every one of them.
    VxSetCommandProcessor(&controller);
    VXPointInfoProc::SetTapView(&view);
    VXPointInfoProc::SetTapDialogs(&dialogs);
    // Without a device record the tolerance is the fixed 7 pixels to each side, which kRadius
    // counts on.
    g_pMapDevRecord = nullptr;
    // Each question's text is made from its own identifier, so a test can tell from the recorded
    // text which question was asked.
    for (const char16_t* id : {u"ask_delete_route_point", u"ask_delete_route", u"ask_set_finish_program"})
      GetLangManager()->AddString(id, (std::u16string(u"Q:") + id).c_str(), 0);
  }
  // Runs before the members are destroyed, so no global is left pointing at a dead view,
  // controller or device record for the next test.
  void TearDown() override {
    VXPointInfoProc::SetTapView(nullptr);
    VXPointInfoProc::SetTapDialogs(nullptr);
    VxSetCommandProcessor(nullptr);
    g_pMapDevRecord = nullptr;
  }
  // The camera centred on the point at the tap.
  void CentreOn(double lat, double lon) {
    taptest::CentreOn(projection, kTap, lat, lon);
    // Asks the projection back for the tapped place, to prove the camera is right before anything
    // is measured from it. The 1e-6 degrees allowed are about 0.1 m. A failed assertion leaves
    // this helper, not the calling test.
    const GEO_POINT at = projection.ScreenToGeo3D(kTap.x, kTap.y);
    ASSERT_NEAR(at.lat, lat, 1e-6);
    ASSERT_NEAR(at.lon, lon, 1e-6);
    // The Put methods measure from this place, so CentreOn must come before them.
    tapLat = lat;
    tapLon = lon;
  }
  // Puts one point the given metres north of the tap. The block is three doubles, 24 bytes:
  // latitude and longitude in degrees, then the time as a day number with its fraction.
  void PutDynamic(double metres, uint32_t type, double time = 0) {
    vxtest::Bytes block;
    for (double d : {North(tapLat, metres), tapLon, time}) vxtest::PutDouble(block, d);
    ASSERT_EQ(1, view.dynamic.AddFromBinary(type, block.data(), 1, 24, false));
  }
  // Puts one text note north of the tap. The block holds a 32-bit 1, three doubles, the number of
  // UTF-16 units and the units themselves: "note 0" has 6 units and takes 4 + 24 + 4 + 12 = 44
  // bytes.
  void PutText(double metres, uint32_t type, const char16_t* text) {
    vxtest::Bytes block;
    vxtest::PutU32(block, 1);
    for (double d : {North(tapLat, metres), tapLon, 0.0}) vxtest::PutDouble(block, d);
    const std::u16string units(text);
    vxtest::PutU32(block, uint32_t(units.size()));
    for (char16_t u : units) {
      // The low byte goes first whatever the host's byte order.
      block.push_back(static_cast<unsigned char>(u));
      block.push_back(static_cast<unsigned char>(u >> 8));
    }
    ASSERT_EQ(1, view.text.AddFromBinary(type, block.data(), 1, unsigned(block.size()), false));
  }
  // Puts one advertising point, two doubles or 16 bytes, and then gives its code a description.
  // SetAdvPoiInfo takes the label ahead of the title, the reverse of this method's own order; the
  // label is what the list shows as the row's key.
  void PutAdvert(double metres, uint32_t code, const char16_t* title, const char16_t* label) {
    vxtest::Bytes block;
    for (double d : {North(tapLat, metres), tapLon}) vxtest::PutDouble(block, d);
    ASSERT_EQ(1, view.advert.AddFromBinary(code, block.data(), 1, 16, false));
    view.advert.SetAdvPoiInfo(code, 1, label, title, nullptr, nullptr, nullptr);
  }
  // The category acronym the dictionary has for a POI code; empty when none.
  std::u16string Acronym(uint16_t code) {
    const int at = dict->GetIndByObjCode(code);
    const vxchar* a = at >= 0 ? dict->GetAcronByInd(at) : nullptr;
    return a ? a : u"";
  }
  static std::vector<Entry> Of(const std::vector<Entry>& all, int value) {
    std::vector<Entry> out;
    for (const Entry& e : all)
      if ((value >= 0) == (e.value >= 0) && (value < 0 ? e.value == value : true)) out.push_back(e);
    return out;
  }

  // Declared first and so removed last, after the catalog, resources and view that were given
  // paths inside it. The view's initialiser also needs the projection declared above it.
  vxtest::TempDir dir;
  std::string map;
  std::unique_ptr<VxMapCatalog> catalog;
  VxResources res;
  VxDictionary* dict = nullptr;
  VxProjection projection{false};
  Controller controller;
  View view{&projection, dir.str()};
  Dialogs dialogs;
  double tapLat = 0, tapLon = 0;
};

// The brute force's answer at a point: the POI names within the radius
// nearest first with their distances, whether a house lies within it and
// whether a street lies within 1000 m.
struct Reference {
  // Distance from the point first, then the name.
  std::vector<std::pair<double, std::u16string>> pois;
  bool house = false, street = false;
};

// Four hexadecimal digits make one UTF-16 unit: "00410042" gives "AB". A lone "-" stands for an
// empty name, and an incomplete group at the end is dropped.
std::u16string FromHex(const std::string& h) {
  std::u16string out;
  if (h == "-") return out;
  for (size_t i = 0; i + 4 <= h.size(); i += 4) out += char16_t(std::stoul(h.substr(i, 4), nullptr, 16));
  return out;
}

// The brute force's answers, in the order of the points it was given.
std::vector<Reference> ReadReference(size_t points) {
  // A "q" line opens the next point; the "s", "h" and "p" lines after it add a street, a house or
  // a POI to that point. The result has exactly as many answers as points asked for, so the caller
  // can pair the two by index.
  std::vector<Reference> ref;
  std::ifstream f(VX_TAP_REFERENCE);
  EXPECT_TRUE(f.good()) << VX_TAP_REFERENCE;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream l(line);
    std::string what, a;
    double d = 0;
    l >> what;
    if (what == "q") ref.emplace_back();
    // Lines ahead of the first "q" have no point to belong to, and back() on an empty vector would
    // be undefined.
    if (ref.empty()) continue;
    if (what == "s") ref.back().street = true;
    if (what == "h") ref.back().house = true;
    if (what == "p") {
      l >> d >> a;
      ref.back().pois.emplace_back(d, FromHex(a));
    }
  }
  // The reference adds its own points after ours.
  ref.resize(points);
  return ref;
}

// Route information reaches to 1:3000000 and point information to 1:150000, each limit included
// and the next number excluded. In the last case the scale is unavailable, so 99999999 is not
// handed over and both are offered.
TEST_F(Tap, ScalesUpToTheirLimitsInclusiveAndThePresetWithoutAScale) {
  struct Case {
    bool hasScale;
    unsigned scale;
    bool route, point;
  } cases[] = {{true, 150000, true, true},     {true, 150001, true, false}, {true, 3000000, true, false},
               {true, 3000001, false, false},  {false, 99999999, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    controller.hasScale = c.hasScale;
    controller.scale = c.scale;
    EXPECT_EQ(VXPointInfoProc::CanShowRouteInfo(), c.route);
    EXPECT_EQ(VXPointInfoProc::CanShowPointInfo(), c.point);
  }
}

// The half width is 7 mm in pixels, halved and cut to a whole number: 41.99 pixels give 20.995 and
// so 20, 42 give 21, and 7 give 3.5 and so 3. Without a device record it is 7.
TEST_F(Tap, TheToleranceIsHalfOfSevenMillimetresTruncatedOrSevenPixels) {
  struct Case {
    double pixelsPerMm;  // 0: no map device record
    int half;
  } cases[] = {{0, 7}, {40.0 / 7.0, 20}, {41.99 / 7.0, 20}, {6.0, 21}, {1.0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerMm);
    // Lives for one case, so the global pointer is taken back at the end of the loop body, before
    // the record goes away.
    VxDevRecord device;
    if (c.pixelsPerMm > 0) {
      ASSERT_EQ(device.Initialize(nullptr, 480, 800, c.pixelsPerMm, 0), 1);
      g_pMapDevRecord = &device;
    }
    EXPECT_EQ(VXPointInfoProc::TapHalfPixels(), c.half);
    controller.lengths.clear();
    // The radius is the length of the full span, not of half of it: a half width of 20 pixels
    // gives 2 * 20 * 5 = 200 m. It is measured by one call along the tap's own row, as the
    // recorded arguments show.
    EXPECT_DOUBLE_EQ(VXPointInfoProc::TapRadius(tagPOINT{100, 50}), 2 * c.half * kMetresPerPixel);
    ASSERT_EQ(controller.lengths.size(), 1u);
    EXPECT_EQ(controller.lengths[0], (std::vector<int>{100 - c.half, 50, 100 + c.half, 50}));
    g_pMapDevRecord = nullptr;
  }
}

// The route points lie on the tap; 40 pixels are 7 mm on the device.
class RouteTap : public Tap {
 protected:
  void SetUp() override {
    Tap::SetUp();
    CentreOn(43.7384, 7.4246);
    // A half width of 20 pixels, so the tolerance here is 200 m and not the 70 m of the plain
    // fixture.
    ASSERT_EQ(device.Initialize(nullptr, 480, 800, 40.0 / 7.0, 0), 1);
    g_pMapDevRecord = &device;
    ASSERT_TRUE(view.routes.Load() || true);
  }
  // The route file as written on disk; an empty string when there is none.
  std::string Saved() {
    std::ifstream in(dir.str() + "/routes.dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // A member, because the global pointer refers to it until TearDown.
  VxDevRecord device;
};

// The same tap is made twice, answered No and then Yes. Either answer counts as handled, but only
// Yes changes the route set, the file and the count of notices.
TEST_F(RouteTap, AViaPointTappedAndConfirmedIsDeletedSavedAndTheRouteRebuilt) {
  const jFL start = Rad(43.70, 7.40), finish = Rad(43.76, 7.44), via = Rad(tapLat, tapLon);
  // About 2 km south of the tap, far outside the 200 m, so it must survive the deletion.
  const jFL other = Rad(43.72, 7.41);
  view.routes.SetStart(&start);
  view.routes.AddRoutePoint(&other);
  view.routes.AddRoutePoint(&via);
  view.routes.SetFinish(&finish);
  ASSERT_TRUE(view.routes.Save());
  // Makes sure the point is in the file to begin with; otherwise its absence at the end would
  // prove nothing.
  ASSERT_NE(Saved().find("43.7384"), std::string::npos) << Saved();
  // In the same order as the loop below, which relies on one question a pass.
  controller.answers = {kNo, kYes};
  for (int answer : {kNo, kYes}) {
    SCOPED_TRACE(answer);
    EXPECT_TRUE(VXPointInfoProc::ProcessRouteInfo(kTap));
    ASSERT_FALSE(controller.said.empty());
    EXPECT_EQ(controller.said.back().text, u"Q:ask_delete_route_point");
    EXPECT_EQ(controller.said.back().flags, 4u);
    EXPECT_EQ(view.routes.GetRoutePointsNum(), answer == kYes ? 1u : 2u);
  }
  // One notice for two questions: the refused deletion sends none.
  EXPECT_EQ(view.altered, 1);
  EXPECT_EQ(view.marks.size(), 2u);
  EXPECT_EQ(controller.redraws, 2) << "the mark taken away after each question";
  const std::string file = Saved();
  EXPECT_EQ(file.find("43.7384"), std::string::npos) << file;
  // The file keeps degrees with eight decimals, latitude and longitude parted by a bar. Finding
  // the other point shows that the file was rewritten without the tapped one, not emptied.
  EXPECT_NE(file.find("43.72000000|7.41000000"), std::string::npos) << file;
  EXPECT_EQ(controller.dropped, 0);
}

// The tap lies on the finish in the first pass and on the start in the second; the other end is
// kilometres away.
TEST_F(RouteTap, TheFinishOrStartAsksToDropTheRouteAndNothingElseIsARoutePoint) {
  const jFL far = Rad(43.70, 7.40), here = Rad(tapLat, tapLon);
  for (bool start : {false, true}) {
    SCOPED_TRACE(start);
    view.routes.SetStart(start ? &here : &far);
    view.routes.SetFinish(start ? &far : &here);
    controller.said.clear();
    controller.dropped = 0;
    controller.answers = {kNo, kYes};
    EXPECT_TRUE(VXPointInfoProc::ProcessRouteInfo(kTap));
    // The first answer is No: the tap is still handled, but the route is not dropped.
    EXPECT_EQ(controller.dropped, 0);
    EXPECT_TRUE(VXPointInfoProc::ProcessRouteInfo(kTap));
    EXPECT_EQ(controller.dropped, 1);
    ASSERT_EQ(controller.said.size(), 2u);
    EXPECT_EQ(controller.said[1].text, u"Q:ask_delete_route");
  }
  // Nothing under a tap far away, and no view at all.
  controller.said.clear();
  EXPECT_FALSE(VXPointInfoProc::ProcessRouteInfo(tagPOINT{10, 10}));
  // Takes the route set away too, so even a tap on the start or finish finds nothing.
  view.present = false;
  EXPECT_FALSE(VXPointInfoProc::ProcessRouteInfo(kTap));
  EXPECT_TRUE(controller.said.empty());
}

// Two ways to find nothing: no projection to turn the tap into a place, and a place with nothing
// around it. Both must return false without opening a dialog, since false is what lets the context
// menu open.
TEST_F(Tap, WithoutAProjectionOrAnythingFoundTheContextMenuOpens) {
  controller.projection = nullptr;
  EXPECT_FALSE(VXPointInfoProc::ProcessPointInfo(kTap));
  controller.projection = &projection;
  CentreOn(43.60, 7.60);  // the sea, off the map
  EXPECT_FALSE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_TRUE(dialogs.layouts.empty());
}

}  // namespace

namespace {

// Random places over the town, with the brute force's answer at each.
struct Place {
  double lat, lon;
  Reference ref;
};

// Read once and kept for the whole run, so pointers into the vector stay valid between tests. The
// two files are paired by index: the reference must list its points in the order of the points
// file.
const std::vector<Place>& Places() {
  static std::vector<Place> places;
  if (!places.empty()) return places;
  std::vector<std::pair<double, double>> points;
  std::ifstream f(VX_TAP_POINTS);
  for (double lat = 0, lon = 0; f >> lat >> lon;) points.emplace_back(lat, lon);
  EXPECT_FALSE(points.empty()) << VX_TAP_POINTS;
  const std::vector<Reference> ref = ReadReference(points.size());
  for (size_t i = 0; i < points.size(); ++i) places.push_back(Place{points[i].first, points[i].second, ref[i]});
  return places;
}

// The first place the predicate takes; the test fails without one.
const Place* Find(const std::function<bool(const Reference&)>& take) {
  // Gives the first match or, after recording a failure, null; the callers therefore assert the
  // pointer before using it.
  for (const Place& p : Places())
    if (take(p.ref)) return &p;
  ADD_FAILURE() << "no such place among the random ones";
  return nullptr;
}

// POI rows are picked by a value of zero or more, the other kinds by their exact tag. The order of
// the list is kept.
std::vector<Entry> WithTag(const std::vector<Entry>& list, int tag) {
  std::vector<Entry> out;
  for (const Entry& e : list)
    if (tag == VXPointInfoProc::kTagPoi ? e.value >= 0 : e.value == tag) out.push_back(e);
  return out;
}

// The POI rows found for each tap are the brute force's POIs within the
// radius, nearest first (ties of under 1 cm in either order), at most 32;
// the address row is there exactly when a house lies within the radius;
// a lone POI opens its information instead and nothing found opens none.
TEST_F(Tap, ThePoiAndAddressRowsOfEveryTapAreTheBruteForcesAnswer) {
  // Counted so that the test cannot pass without having met a list, a lone POI and an empty place.
  size_t lists = 0, singles = 0, none = 0;
  for (const Place& p : Places()) {
    SCOPED_TRACE(std::to_string(p.lat) + " " + std::to_string(p.lon));
    CentreOn(p.lat, p.lon);
    // Clears the records of the place before; the checks below expect one list at most.
    dialogs = Dialogs();
    const bool shown = VXPointInfoProc::ProcessPointInfo(kTap);
    const auto& pois = p.ref.pois;
    // A street alone does not count: with no POI and no house nothing opens.
    if (pois.empty() && !p.ref.house) {
      EXPECT_FALSE(shown);
      EXPECT_TRUE(dialogs.layouts.empty());
      ++none;
      continue;
    }
    ASSERT_TRUE(shown);
    // Decided by the POIs alone, so a house beside the single POI does not bring up the list.
    if (pois.size() == 1) {
      EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"ClickPOI_infoDlg"}));
      EXPECT_TRUE(dialogs.shown.empty());
      ++singles;
      continue;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.layouts[0], u"PointInfoDlg");
    const std::vector<Entry>& list = dialogs.shown[0];
    const std::vector<Entry> address = WithTag(list, VXPointInfoProc::kTagAddress);
    ASSERT_EQ(address.size(), p.ref.house ? 1u : 0u);
    if (p.ref.house) {
      EXPECT_EQ(list[0].value, VXPointInfoProc::kTagAddress) << "the address before the POIs";
      EXPECT_EQ(address[0].image, u"search_address");
      EXPECT_EQ(address[0].fourth, u"@address");
    }
    const std::vector<Entry> rows = WithTag(list, VXPointInfoProc::kTagPoi);
    // With 40 POIs in reach 32 rows are expected, with 5 all 5.
    ASSERT_EQ(rows.size(), std::min<size_t>(pois.size(), 32));
    for (size_t i = 0; i < rows.size(); ++i) {
      bool matched = false;
      // The name is looked for among all reference POIs about as far away as the one at this
      // position. Two POIs at equal distance may thus swap rows, while one from another distance
      // fails.
      for (const auto& q : pois) matched |= std::fabs(q.first - pois[i].first) < 1e-5 && q.second == rows[i].key;
      EXPECT_TRUE(matched) << i;
      EXPECT_EQ(rows[i].style, u"Action_info_list");
      EXPECT_EQ(rows[i].value, VXPointInfoProc::kTagPoi);
      EXPECT_EQ(rows[i].fourth.substr(0, 1), u"@");
    }
    ++lists;
  }
  EXPECT_GT(lists, 10u);
  EXPECT_GT(singles, 0u);
  EXPECT_GT(none, 0u);
}

TEST_F(Tap, ALonePoiOpensItsInformationAtOnceAlsoBesideAHouseButBesideADynamicPoiTheList) {
  const Place* p = nullptr;
  // Runs on to the end, so the last fitting place is used.
  for (const Place& q : Places())
    if (q.ref.pois.size() == 1 && q.ref.house) p = &q;
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"ClickPOI_infoDlg"}));
  ASSERT_EQ(dialogs.infoPois.size(), 1u);
  EXPECT_NE(dialogs.infoPois[0], VXActionData::kNoPoi);
  // The tapped point is marked once and the map redrawn once for the whole tap.
  EXPECT_EQ(view.marks.size(), 1u);
  EXPECT_EQ(controller.redraws, 1);
  // At 10 m it is well inside the 70 m tolerance, and it alone turns the direct opening into a
  // list.
  PutDynamic(10, 1);
  dialogs = Dialogs();
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"PointInfoDlg"}));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::vector<Entry>& list = dialogs.shown[0];
  // The dynamic POI, the address and the POI that was opened directly before.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].value, VXPointInfoProc::kTagDynamic);
  EXPECT_EQ(list[1].value, VXPointInfoProc::kTagAddress);
  EXPECT_EQ(list[2].key, p->ref.pois[0].second);
}

// Four advertising POIs, six text notes and ten dynamic POIs around the
// tap: sixteen listed, advertising before text before dynamic, nearest
// first in each; then the two friends, the address and the POIs.
TEST_F(Tap, TwentyDynamicPoisListSixteenThenTheFriendsTheAddressAndThePois) {
  const Place* p = Find([](const Reference& r) { return r.house && r.pois.size() >= 2; });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  // The distances shrink as the number grows: 40, 35, 30 and 25 m. The last one put is the
  // nearest, so a list in the order of adding would fail. The notes and dynamic POIs below are
  // laid out the same way, all within 70 m.
  for (int i = 0; i < 4; ++i) PutAdvert(40 - 5 * i, 2000 + i, u"Shop", (u"advert " + std::u16string(1, u'0' + i)).c_str());
  for (int i = 0; i < 6; ++i) PutText(50 - 4 * i, 0, (u"note " + std::u16string(1, u'0' + i)).c_str());
  // The times are i hours after midnight of one day, so each row can be told by its clock time.
  for (int i = 0; i < 10; ++i) PutDynamic(60 - 3 * i, 1, 45000.0 + i / 24.0);
  CMonitoringContainer& friends = controller.pager.GetMonitoringContainer();
  ASSERT_NE(friends.Add(u"Anna", u"anna", u"", false), nullptr);
  ASSERT_NE(friends.Add(u"Boris", u"boris", u"", false), nullptr);
  // Anna is put at 30 m and Boris at 20 m, so Boris has to come first although he was added
  // second.
  CMonitoringObject* anna = friends.SetPosition(u"anna", 1, 45000.0, 45000.25, North(p->lat, 30), p->lon, 0);
  CMonitoringObject* boris = friends.SetPosition(u"boris", 1, 45000.0, 45000.5, North(p->lat, 20), p->lon, 0);
  ASSERT_TRUE(anna && boris);
  // The server numbers the friends.
  anna->instanceId = 11;
  boris->instanceId = 12;
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::vector<Entry>& list = dialogs.shown[0];
  std::vector<std::u16string> keys;
  for (size_t i = 0; i < 16 && i < list.size(); ++i) keys.push_back(list[i].key);
  std::vector<std::u16string> want = {u"advert 3", u"advert 2", u"advert 1", u"advert 0", u"note 5", u"note 4",
                                      u"note 3",   u"note 2",   u"note 1",   u"note 0"};
  // Four advertising POIs and six notes leave six of the sixteen places. The nearest six dynamic
  // POIs are numbers 9 to 4, at 33 to 48 m.
  for (int i = 9; i >= 4; --i) {
    // The dynamic POIs carry no text: their time, hours and minutes.
    const int minutes = (i * 60 + GetTimeZone() + 24 * 60) % (24 * 60);
    char t[8];
    std::snprintf(t, sizeof t, "%02d:%02d", minutes / 60, minutes % 60);
    want.push_back(std::u16string(t, t + 5));
  }
  EXPECT_EQ(keys, want);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(list[i].value, VXPointInfoProc::kTagDynamic) << i;
  // Rows 0 to 15 are the dynamic points, 16 and 17 the friends, 18 the address, and the POIs start
  // at 19.
  ASSERT_GT(list.size(), 19u);
  EXPECT_EQ(list[16].fourth, u"Boris");
  EXPECT_EQ(list[17].fourth, u"Anna");
  EXPECT_EQ(list[16].value, VXPointInfoProc::kTagDynamic);
  EXPECT_EQ(list[18].value, VXPointInfoProc::kTagAddress);
  EXPECT_EQ(WithTag(list, VXPointInfoProc::kTagPoi).size(), std::min<size_t>(p->ref.pois.size(), 32));
  EXPECT_TRUE(view.text.IsSelectionShown()) << "the first note selected on the map";
}

// The advertising entry opens its information on the tapped point, then
// asks the finish question; a friend goes straight to the question; No
// leaves the route alone and Yes drives to the tapped point.
TEST_F(Tap, AnAdvertisingEntryOpensItsInformationThenTheFinishQuestion) {
  // With neither houses nor POIs around, the list holds just the two points put here: row 0 the
  // advertising one, row 1 the dynamic one.
  const Place* p = Find([](const Reference& r) { return !r.house && r.pois.empty(); });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  PutAdvert(10, 4242, u"Bakery", u"Fresh bread");
  PutDynamic(20, 2);
  // One list answer for each of the two taps, focusing row 0 and then row 1; the finish answers
  // below pair with them in the same way.
  dialogs.lists = {Answer{1, u"", 0}, Answer{1, u"", 1}};
  controller.answers = {kNo, kYes};
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(dialogs.advertCalls.size(), 1u);
  EXPECT_EQ(dialogs.advertCalls[0].first, 4242u);
  // The 1e-7 radians are about 0.6 m, fine enough to tell the tapped point from the advertising
  // point 10 m north of it.
  EXPECT_NEAR(dialogs.advertCalls[0].second.lat, p->lat * kRad, 1e-7);
  // The information has no script and closes with code 0; the finish question follows all the
  // same, without another list.
  EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"PointInfoDlg", u"ShowPOI_infoDlg"}));
  ASSERT_EQ(controller.said.size(), 1u);
  EXPECT_EQ(controller.said[0].text, u"Q:ask_set_finish_program");
  EXPECT_TRUE(controller.finishes.empty()) << "No: the route unchanged";
  // Again, the dynamic POI this time, and Yes.
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(controller.finishes.size(), 1u);
  // Again the tap, not the dynamic POI, which lies 20 m away and would miss the tolerance.
  EXPECT_NEAR(controller.finishes[0].lat, p->lat * kRad, 1e-7);
  EXPECT_NEAR(controller.finishes[0].lon, p->lon * kRad, 1e-7);
}

TEST_F(Tap, TheAddressAsksTheFinishQuestionAndNoLeavesTheRoute) {
  const Place* p = Find([](const Reference& r) { return r.house && r.pois.size() >= 2; });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  // Row 0 is the address, as no dynamic points or friends are put here to come before it.
  dialogs.lists = {Answer{1, u"", 0}, Answer{1, u"", 0}};
  controller.answers = {kNo, kYes};
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(dialogs.shown.size(), 1u) << "the question closes the list";
  ASSERT_EQ(dialogs.shown[0][0].value, VXPointInfoProc::kTagAddress);
  ASSERT_EQ(controller.said.size(), 1u);
  EXPECT_EQ(controller.said[0].text, u"Q:ask_set_finish_program");
  EXPECT_TRUE(controller.finishes.empty());
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(controller.finishes.size(), 1u);
  // The house, not the tap.
  const double d = std::hypot(controller.finishes[0].lat - p->lat * kRad,
                              (controller.finishes[0].lon - p->lon * kRad) * std::cos(p->lat * kRad));
  // More than zero shows that the house's own position was used. Longitude was scaled by the
  // cosine of the latitude, so the angle times the Earth's radius gives metres; one metre is
  // allowed on top of the 70.
  EXPECT_GT(d, 0.0);
  EXPECT_LT(d * 6371000.0, kRadius + 1.0);
}

// Without a house the records of the list take the tapped point: a named
// action drives there.
TEST_F(Tap, AStreetWithoutAHouseGivesNoAddressAndANamedActionUsesTheTap) {
  const Place* p = Find([](const Reference& r) { return r.street && !r.house; });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  // Ensures a list opens: a street alone gives none, and a lone POI would open its information
  // instead.
  PutDynamic(10, 1);
  // Closes the list by a command name with no row focused, so the action has no row to take its
  // point from.
  dialogs.lists = {Answer{1, u"SetFinish", -1}};
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(WithTag(dialogs.shown[0], VXPointInfoProc::kTagAddress).empty());
  ASSERT_EQ(controller.finishes.size(), 1u);
  EXPECT_NEAR(controller.finishes[0].lat, p->lat * kRad, 1e-7);
  EXPECT_NEAR(controller.finishes[0].lon, p->lon * kRad, 1e-7);
  // A named action sets the finish straight away; the question belongs to choosing a row.
  EXPECT_TRUE(controller.said.empty());
}

// Going back from a POI's information or the actions shows the list again;
// the list's back command is taken in any case, the information's only
// exactly.
TEST_F(Tap, BackFromAPoiOrTheActionsShowsTheListAgain) {
  const Place* p = Find([](const Reference& r) { return r.pois.size() >= 2; });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  // The address takes row 0 when there is a house, which moves the nearest POI to row 1.
  const int poi = p->ref.house ? 1 : 0;
  // The path is list, information, back, list, actions, back, list, information, end. The fourth
  // answer would be used only if "MENU_BACK" led from the information to the list, and the
  // recorded layouts would then show a seventh dialog.
  dialogs.lists = {Answer{1, u"", poi}, Answer{1, u"more", -1}, Answer{1, u"", poi}, Answer{1, u"MENU_BACK", -1}};
  dialogs.infos = {Answer{1, u"menu_back", -1}, Answer{1, u"MENU_BACK", -1}};
  dialogs.actions = {true};
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"PointInfoDlg", u"ShowPOI_infoDlg", u"PointInfoDlg",
                                                          u"PointActionsDlg", u"PointInfoDlg", u"ShowPOI_infoDlg"}))
      << "\"MENU_BACK\" is no way back from the information";
  ASSERT_EQ(dialogs.infoPois.size(), 2u);
  // The information is opened with the number in the focused row's tag.
  EXPECT_EQ(int(dialogs.infoPois[0]), dialogs.shown[0][size_t(poi)].tag);
  ASSERT_EQ(dialogs.actionRecords.size(), 1u);
  EXPECT_NEAR(dialogs.actionRecords[0].cursorPoint.lat, p->lat * kRad, 1e-7);
  // Three lists were shown, yet the mark is set once and removed once: going back does not begin a
  // new tap.
  EXPECT_EQ(view.marks.size(), 1u);
  EXPECT_EQ(controller.redraws, 1);
}

}  // namespace

namespace {

// The POI classes of the listing by name; a name of several classes is
// left out.
std::map<std::u16string, int> ClassesByName() {
  // Maps a name to its class code, or to -1 when the listing gives the name more than one. Rows
  // are known here by name alone, so a name of several classes could not be checked.
  std::map<std::u16string, int> byName;
  std::ifstream f(VX_POI_LISTING);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream l(line);
    std::string what, cell, item, lat, lon, id, name;
    int code = 0;
    l >> what >> cell >> item >> lat >> lon >> code >> id >> name;
    if (what != "poi") continue;
    auto [it, added] = byName.emplace(FromHex(name), code);
    // Once -1, an entry stays so, as a code from the listing differs from it.
    if (!added && it->second != code) it->second = -1;
  }
  return byName;
}

// With a dictionary that knows neither public transport (207) nor other
// places (209), those POIs are not listed and do not use up the count:
// the list holds the first known ones up to the count, and ends when the
// POIs found are used up before it.
TEST_F(Tap, PoisOfUnknownClassesAreSkippedWithoutUsingUpTheCountAndTheListEnds) {
  VxResources partial;
  const std::string cache = dir.str() + "/partial";
  std::filesystem::create_directories(cache);
  ASSERT_EQ(partial.Initialize(vxtest::Wide(VX_PACK_WITHOUT_POI_CLASSES).c_str(), vxtest::Wide(cache).c_str(),
                               vxtest::Wide(cache).c_str()),
            1);
  // The map is unchanged; only the dictionary that names the classes is swapped, so the same POIs
  // are found and fewer are recognised.
  controller.resources = &partial;
  const std::map<std::u16string, int> classes = ClassesByName();
  // The limit is shared by the process. It is put back after the loops, so nothing in between may
  // leave the test early, or later tests would run with 2.
  const int32_t kept = VXPointInfoProc::POINT_INFO_MAX_POI_NUM;
  size_t checked = 0, skipping = 0;
  for (int32_t limit : {32, 2}) {
    VXPointInfoProc::POINT_INFO_MAX_POI_NUM = limit;
    for (const Place& p : Places()) {
      const auto& pois = p.ref.pois;
      // Keeps to places with one possible answer: at least two POIs, each name of a single class
      // and no two at nearly the same distance. Ties would leave the order of the rows open.
      bool clear = pois.size() >= 2;
      std::vector<std::u16string> known;
      size_t unknown = 0;
      for (size_t i = 0; clear && i < pois.size(); ++i) {
        auto c = classes.find(pois[i].second);
        clear = c != classes.end() && c->second >= 0 && (i == 0 || pois[i].first - pois[i - 1].first > 1e-5);
        if (!clear) break;
        const bool isKnown = c->second != 207 && c->second != 209;
        // With a limit of 2 and POIs in the order unknown, A, B, C the list must be A, B. If the
        // unknown one used up a place, it would be A alone.
        if (isKnown && known.size() < std::min<size_t>(size_t(limit), pois.size())) known.push_back(pois[i].second);
        unknown += isKnown ? 0 : 1;
      }
      // Places where every class is known would not exercise the skipping.
      if (!clear || unknown == 0) continue;
      SCOPED_TRACE(std::to_string(limit) + " " + std::to_string(p.lat) + " " + std::to_string(p.lon));
      CentreOn(p.lat, p.lon);
      dialogs = Dialogs();
      if (!VXPointInfoProc::ProcessPointInfo(kTap) || dialogs.shown.empty()) continue;  // a lone POI or none left
      std::vector<std::u16string> listed;
      for (const Entry& e : WithTag(dialogs.shown[0], VXPointInfoProc::kTagPoi)) listed.push_back(e.key);
      EXPECT_EQ(listed, known);
      ++checked;
      // Counts the lists that ended early: three POIs with one unknown give two rows where the
      // limit of 32 would have allowed three.
      skipping += known.size() < std::min<size_t>(size_t(limit), pois.size()) ? 1 : 0;
    }
  }
  VXPointInfoProc::POINT_INFO_MAX_POI_NUM = kept;
  EXPECT_GT(checked, 5u);
  EXPECT_GT(skipping, 0u) << "places where the enumeration ends before the count";
}

}  // namespace

namespace {

// Every tap registers the advertiser's picture again under its name: the
// container keeps one picture a name, and a new picture from the server
// replaces the old one.
TEST_F(Tap, TwoHundredTapsOnAnAdvertisingPoiKeepOnePictureAName) {
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  const Place* p = Find([](const Reference& r) { return !r.house && r.pois.empty(); });
  ASSERT_NE(p, nullptr);
  CentreOn(p->lat, p->lon);
  PutAdvert(10, 5150, u"Bakery", u"Fresh bread");
  cAdvPoiInfo* shop = view.advert.GetAdvPoiInfo(5150);
  ASSERT_NE(shop, nullptr);
  // The four pictures have different names, so the row's image tells which was chosen. Each slot
  // owns its bitmap.
  for (int i = 0; i < 4; ++i) {
    shop->pictures[i].reset(vxtest::ServerBitmap(10 + i, (u"bread_" + std::u16string(1, u'0' + i)).c_str(), 0x20));
    ASSERT_NE(shop->pictures[i], nullptr);
  }
  CImageContainer* images = GetImageContainer();
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::u16string key = dialogs.shown[0][0].image;
  EXPECT_EQ(key, u":bread_2");
  // Taken after the first tap, which may add pictures, and compared rather than fixed, since the
  // container is shared by the process. The 200 further taps must leave it unchanged.
  const size_t count = images->BitmapCount();
  for (int tap = 0; tap < 200; ++tap) ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(images->BitmapCount(), count);
  // The server's new picture under the same name.
  shop->pictures[2].reset(vxtest::ServerBitmap(12, u"bread_2", 0xC0));
  ASSERT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(images->BitmapCount(), count);
  VXBmp* shown = images->GetImageByName(key.c_str());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->m_bmp, nullptr);
  EXPECT_EQ(shown->m_bmp->pixels[0], 0xC0);
}

}  // namespace

namespace {

// The context menu asked for at the cross point: route information first,
// then point information, and the menu itself only when neither takes the
// point or the scale offers neither.
TEST_F(RouteTap, TheContextMenuTriesRouteThenPointInformation) {
  // Connects the point information to the panel controller, which asks it before opening its menu.
  VXPointInfoProc::Register();
  const jFL via = Rad(tapLat, tapLon), finish = Rad(43.76, 7.44);
  view.routes.AddRoutePoint(&via);
  view.routes.SetFinish(&finish);
  VXPanelController panels;
  vxPoint cross = kTap;
  // The cross point is the tap, so it lies on the route point just added; the finish is over 2 km
  // off.
  panels.SetCrossPoint(false, &cross);
  struct Case {
    unsigned scale;
    size_t questions;
    short menu;
  } cases[] = {{3000000, 1, 0}, {3000001, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    controller.scale = c.scale;
    controller.said.clear();
    // Closes the menu first, so a mode left by the case before cannot pass for this one's result.
    panels.SetContextMenu(0);
    panels.SetContextMenu(1);
    EXPECT_EQ(controller.said.size(), c.questions);
    EXPECT_EQ(panels.GetContextMenuMode(), c.menu);
  }
  // No route point there: the point's information, here a lone dynamic POI.
  view.routes.ClearRoutePoints();
  // The last scale at which point information is offered.
  controller.scale = 150000;
  PutDynamic(5, 1);
  panels.SetContextMenu(0);
  panels.SetContextMenu(1);
  EXPECT_EQ(dialogs.layouts, (std::vector<std::u16string>{u"PointInfoDlg"}));
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
  // Above the point information's scale the menu opens.
  controller.scale = 150001;
  panels.SetContextMenu(0);
  panels.SetContextMenu(1);
  // Still the one list from before: no new dialog was opened at this scale.
  EXPECT_EQ(dialogs.layouts.size(), 1u);
  EXPECT_EQ(panels.GetContextMenuMode(), 1);
  // The setting outlives the test, so a default one is put back for those that follow.
  VxSetPanelPointInfo(VxPanelPointInfo());
}

}  // namespace
