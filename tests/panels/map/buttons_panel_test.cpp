// The buttons panel over a recording controller: each button's image,
// command and caption as published for the layout, over the big-buttons
// word and the map-view state (hidden buttons, invisible buttons keeping
// their commands, 2-D/3-D, tilt and zoom limits, the simulator's zoom
// speed); the multi-function rules in their precedence; clock, date and
// street; and the image swap made only when an image name changed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/bitmaps/bitmap.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "panels/map/buttons_panel.h"
#include "panels/map/recording_controller.h"
#include "panels/map/solid_bitmap.h"
#include "support/test_clocks.h"

namespace {

using paneltest::Narrow;

// The controller the panel queries while drawing: each getter hands back a field that a test sets
// before its next frame. The defaults are a flat view in which every tilt and zoom step is still
// possible, so a test changes just what it is about. The button word itself, bigButtons, is
// inherited.
class MapViewState : public paneltest::RecordingController {
 public:
  bool Get3D() override { return threeD; }
  double GetPerspectiveHeight() override { return height; }
  bool CanInclineIn() override { return inclineIn; }
  bool CanInclineOut() override { return inclineOut; }
  bool CanZoomIn() override { return zoomIn; }
  bool CanZoomOut() override { return zoomOut; }
  bool IsSimulatorGPS() override { return simulator; }

  bool threeD = false, inclineIn = true, inclineOut = true, zoomIn = true, zoomOut = true, simulator = false;
  double height = 1.0;
};

// The keys the layout reads: image cell, command, caption (empty: none).
struct Keys {
  const char* cell;
  const char* command;
  const char* caption;
};
// The tilt buttons have no caption key, and Button() then reports an empty caption without a
// lookup. A name absent from this table makes Button() throw through at().
const std::map<std::string, Keys> kKeys = {
    {"2D3D", {"ico_2D3D", "btn_2D3D", "txt_2D3D"}},        {"InclineIn", {"ico_InclineIn", "InclineIn", ""}},
    {"InclineOut", {"ico_InclineOut", "InclineOut", ""}},  {"QM", {"ico_QM", "btn_QM", "txt_btn_QM"}},
    {"ZoomIn", {"ico_ZoomIn", "zoomin", "txt_btn_zoomin"}}, {"ZoomOut", {"ico_ZoomOut", "zoomout", "txt_btn_zoomout"}},
    {"menu", {"ico_btn_menu", "btn_menu", "txt_btn_menu"}}, {"dPOI", {"ico_dPOI", "btn_dPOI", "txt_btn_dPOI"}},
};

// What a button shows: the image it was given (empty: none), command and
// caption as published.
struct Shown {
  std::string image, command, caption;
  bool operator==(const Shown& o) const { return image == o.image && command == o.command && caption == o.caption; }
};
// Lets a failed EXPECT_EQ on two Shown values print all three fields instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.image << ", " << s.command << ", " << s.caption << "}";
}

// Widens byte by byte, one UTF-16 unit for each char, so it is right for ASCII text only.
VXString Wide(const std::string& s) { return VXString(std::u16string(s.begin(), s.end()).c_str()); }

// The raw published value: the string table's lookup reads an empty value
// as the key itself and follows an "@" one step.
std::string Published(const std::string& key) {
  // Two lookups of "@key" tell apart three cases that one cannot. The second passes \x01 as a
  // fallback: any other answer is the stored text, even where it equals the key, as with
  // navPanel_mf_invoke. If the fallback comes back, a first answer equal to the key means an empty
  // value. Any other first answer is the target of an unresolved "@" reference, so txt_btn_menu
  // holding "@txt_menu" first reads as "txt_menu" and gets its "@" back.
  CLangManager* lang = GetLangManager();
  const VXString id = Wide("@" + key);
  const std::string plain = Narrow(lang->GetString(id.c_str()));
  const std::string marked = Narrow(lang->GetString(id.c_str(), 0, u"\x01"));
  if (marked != "\x01") return marked;
  return plain == key ? "" : "@" + plain;
}

// Every source image is one colour of its own; the cell's image is the copy
// of the source it was given, or nothing.
class ButtonsPanel : public ::testing::Test {
 protected:
  // The string table gets one unused entry, so the caption keys have no text of their own and the
  // expected captions keep their "@", as in "@txt_QM". The image container is shared between tests
  // and is emptied first. The palette name is needed by AddSources(), which builds the source
  // names from it.
  void SetUp() override {
    paneltest::UseStrings({{u"unused", u""}});
    GetImageContainer()->ClearMapBitmaps(true);
    palette = GetCurPaletteName();
  }
  // The panel publishes into the shared string table, so what one test published must not be found
  // by the next.
  void TearDown() override { GetLangManager()->ResetManager(); }

  // The names the panel may choose, registered afresh (a swap consumes its
  // source); each image is 2 x 2 and its width tells them apart.
  void AddSources(const std::string& prefix = "") {
    // Widths start at 1 because CellImage() reads width 0 as no image. The fourteen names take 1
    // to 14, so ico_3D is 2 wide and navPanel_mf_return 14.
    int width = 1;
    for (const char* name : {"ico_2D", "ico_3D", "ico_InclineIn", "ico_InclineOut", "ico_QM", "ico_ZoomIn",
                             "ico_ZoomOut", "ico_menu", "ico_dPOI", "navPanel_mf_CM", "navPanel_mf_GPS_OFF",
                             "navPanel_mf_parking", "navPanel_mf_GPS_ON", "navPanel_mf_return"}) {
      // The name is stored without the prefix, so a prefixed panel is compared with the same
      // expected names.
      sources[width] = name;
      GetImageContainer()->AddImageInfo((palette + u":" + Wide(prefix + name)).c_str(), paneltest::Solid(width, 2, 0));
      ++width;
    }
  }
  // The source whose copy the cell holds, "" when it holds none.
  std::string CellImage(const std::string& cell) {
    // Cells are looked up by their lower-case name. A "?" in a failure message means that the cell
    // holds a bitmap whose width belongs to no known source.
    VXBmp* found = GetImageContainer()->_internal_get_image(Wide(cell).LowerCase().c_str());
    if (found == nullptr || found->m_bmp == nullptr || found->m_bmp->width == 0) return "";
    auto it = sources.find(found->m_bmp->width);
    return it == sources.end() ? "?" : it->second;
  }
  // The prefix goes on the image cell alone; command and caption are read under their bare keys.
  Shown Button(const std::string& name, const std::string& prefix = "") {
    const Keys& k = kKeys.at(name);
    return {CellImage(prefix + k.cell), Published(k.command), *k.caption ? Published(k.caption) : ""};
  }
  // Draws one frame. The sources must be registered before Init4Draw(), because the previous
  // frame's swaps used them up. With these defaults the multi-function button falls through all
  // its rules and has no image.
  void Frame(bool showDateTime = false, int gps = 1, int noFix = 0, bool follow = true) {
    AddSources();
    panel.SetDispParams(showDateTime, 0, gps, noFix, false, follow, false);
    panel.Init4Draw();
  }

  // Members are built in this order and destroyed in reverse, so the fixed clocks and the
  // controller state exist before the panel and outlive it.
  vxtest::FixedClocks clocks{1000, 1718442300};  // 2024-06-15 09:05:00 UTC
  MapViewState state;
  VXButtonsPanel panel{nullptr, 0, u"ButtonsPanelDrive"};
  VXString palette;
  std::map<int, std::string> sources;
};

// A hidden button differs from an invisible one by its command: hidden publishes "skip_invoke",
// while invisible loses its image but keeps the real command.
const Shown kHidden{"", "skip_invoke", ""};
const Shown kMenu{"ico_menu", "mainscreens", "@txt_menu"};

// The cases show how the word is read: 0x04 brings the zoom buttons, 0x10 the 2-D/3-D and tilt
// buttons, and 0x20 makes the buttons invisible. So 0xB5 is the default 0x95 plus 0x20, and 0x24
// is invisible zoom buttons with the rest hidden. The menu button appears whatever the word.
TEST_F(ButtonsPanel, TheFlagWordAndTheMapViewStateChooseEachButton) {
  struct Case {
    const char* what;
    int word;
    bool threeD;
    double height;
    bool inclineIn, zoomOut;
    std::map<std::string, Shown> want;
  };
  // The 2-D/3-D button shows the mode it leads to: ico_3D while the map is flat, ico_2D in the 3-D
  // case below.
  const Shown tilt3D{"ico_3D", "change2D3D", "@txt_3D"}, in{"ico_InclineIn", "InclineIn", ""},
      out{"ico_InclineOut", "InclineOut", ""}, qm{"ico_QM", "showpanel_QuickMenu", "@txt_QM"},
      zin{"ico_ZoomIn", "zoomin", "@txt_zoomin"}, zout{"ico_ZoomOut", "zoomout", "@txt_zoomout"},
      dpoi{"ico_dPOI", "showpanel_dPOIPanel", "@txt_dPOI"};
  // A case may list just some of the buttons; those left out are not checked for it. Invisible
  // buttons differ in their captions: zoom, tilt and 2-D/3-D publish an empty one, QM and dPOI
  // keep theirs.
  const Case cases[] = {
      {"word 0", 0, false, 1, true, true,
       {{"2D3D", kHidden}, {"InclineIn", kHidden}, {"InclineOut", kHidden}, {"QM", kHidden}, {"ZoomIn", kHidden},
        {"ZoomOut", kHidden}, {"dPOI", kHidden}, {"menu", kMenu}}},
      {"the default word", 0x95, false, 1, true, true,
       {{"2D3D", tilt3D}, {"InclineIn", in}, {"InclineOut", out}, {"QM", qm}, {"ZoomIn", zin}, {"ZoomOut", zout},
        {"dPOI", dpoi}, {"menu", kMenu}}},
      {"invisible zoom buttons", 0x24, false, 1, true, true,
       {{"ZoomIn", {"", "zoomin", ""}}, {"ZoomOut", {"", "zoomout", ""}}, {"QM", kHidden}, {"2D3D", kHidden},
        {"menu", kMenu}}},
      {"all invisible", 0xB5, false, 1, true, true,
       {{"2D3D", {"", "change2D3D", ""}},
        {"InclineIn", {"", "InclineIn", ""}},
        {"QM", {"", "showpanel_QuickMenu", "@txt_QM"}},
        {"dPOI", {"", "showpanel_dPOIPanel", "@txt_dPOI"}}, {"ZoomIn", {"", "zoomin", ""}}, {"menu", kMenu}}},
      {"in 3-D", 0x10, true, 1, true, true, {{"2D3D", {"ico_2D", "change2D3D", "@txt_2D"}}, {"InclineIn", in}}},
      {"perspective height 0", 0x10, false, 0, true, true, {{"InclineIn", kHidden}, {"InclineOut", kHidden}}},
      {"at the tilt and zoom limits", 0x14, false, 1, false, false,
       {{"InclineIn", kHidden}, {"InclineOut", out}, {"ZoomIn", zin}, {"ZoomOut", kHidden}}},
  };
  // One panel runs through all the cases, so each also checks that the images and commands of the
  // case before are replaced or removed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.bigButtons = c.word, state.threeD = c.threeD, state.height = c.height;
    state.inclineIn = c.inclineIn, state.zoomOut = c.zoomOut;
    Frame();
    for (const auto& w : c.want) EXPECT_EQ(Button(w.first), w.second) << w.first;
    EXPECT_EQ(Published("navPanel_mf_invoke"), "navPanel_mf_invoke");
    EXPECT_EQ(Published("ico_btn_menu_sel"), "@ico_menu_sel");
    EXPECT_EQ(CellImage("ico_btn_finish"), "") << "the finish button stays inert";
    EXPECT_EQ(Published("btn_finish"), "");
    EXPECT_EQ(Published("btn_search"), "");
  }
}

// The rows pin the order: cross, then scan, then a missing fix while gps is 1, then parking, then
// gps 0, then follow off. For example, gps 1 with noFix 1 and parking gives no image, so the fix
// rule beats parking; gps 0 with noFix 2 gives GPS_ON, so noFix counts only while gps is 1.
TEST_F(ButtonsPanel, TheMultiFunctionButtonTakesTheFirstRuleThatHolds) {
  struct Case {
    bool cross;
    int scan, gps, noFix;
    bool parking, follow;
    const char* image;  // "" for "none": the cell loses its image
  };
  const Case cases[] = {
      {true, 1, 1, 1, true, true, "navPanel_mf_CM"},       {false, 1, 1, 1, true, true, "navPanel_mf_GPS_OFF"},
      {false, 0, 1, 1, true, true, ""},                     {false, 0, 1, 2, false, false, ""},
      {false, 0, 1, 0, true, true, "navPanel_mf_parking"},  {false, 0, 0, 0, true, true, "navPanel_mf_parking"},
      {false, 0, 0, 2, false, true, "navPanel_mf_GPS_ON"},  {false, 0, 0, 0, false, true, "navPanel_mf_GPS_ON"},
      {false, 0, 1, 0, false, true, ""},                    {false, 0, 1, 0, false, false, "navPanel_mf_return"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cross " << c.cross << " scan " << c.scan << " gps " << c.gps << " nofix "
                                    << c.noFix << " parking " << c.parking << " follow " << c.follow);
    AddSources();
    // The order differs from the struct's: cross comes first in a row but is the last argument
    // here.
    panel.SetDispParams(false, c.scan, c.gps, c.noFix, c.parking, c.follow, c.cross);
    panel.Init4Draw();
    EXPECT_EQ(CellImage("navPanel_mf_image"), c.image);
    EXPECT_EQ(Published("navPanel_mf_invoke"), "navPanel_mf_invoke") << "the command stays with the image gone";
  }
}

TEST_F(ButtonsPanel, ThePrefixNamesBothTheCellAndTheImage) {
  // Frame() is not used in this test, since it would register the sources under their bare names.
  state.bigButtons = 0x04;
  panel.SetPrefix(u"night_");
  AddSources("night_");
  panel.SetDispParams(false, 0, 0, 0, false, true, false);
  panel.Init4Draw();
  EXPECT_EQ(Button("ZoomIn", "night_"), (Shown{"ico_ZoomIn", "zoomin", "@txt_zoomin"}));
  EXPECT_EQ(CellImage("night_navPanel_mf_image"), "navPanel_mf_GPS_ON");
  EXPECT_EQ(CellImage("ico_ZoomIn"), "") << "the bare cell is not this panel's";
}

TEST_F(ButtonsPanel, TheSimulatorsZoomSpeedGoesWithTheSimulator) {
  // The first frame publishes the texts and commands, and the second must empty them again; a
  // single frame without the simulator would not show that old values are removed.
  state.simulator = true;
  Frame();
  EXPECT_EQ(Published("navPanel_txt_zoomspeedin"), "+");
  EXPECT_EQ(Published("navPanel_txt_zoomspeedout"), "-");
  EXPECT_EQ(Published("zoomspeedin"), "zoomspeedin");
  EXPECT_EQ(Published("zoomspeedout"), "zoomspeedout");
  state.simulator = false;
  Frame();
  for (const char* key : {"navPanel_txt_zoomspeedin", "navPanel_txt_zoomspeedout", "zoomspeedin", "zoomspeedout"})
    EXPECT_EQ(Published(key), "") << key;
}

TEST_F(ButtonsPanel, ClockDateAndStreet) {
  panel.SetCurStreet(u"Avenue de la Costa");
  Frame(true);
  EXPECT_EQ(Published("navPanel_txt_time"), "09:05");
  EXPECT_EQ(Published("navPanel_txt_date"), "15.06.24");
  EXPECT_EQ(Published("navPanel_txt_curstreet"), "Avenue de la Costa");
  // A null street clears the name, and the next frame publishes an empty text. Leaving the clock
  // off likewise empties the time and date of the frame before.
  panel.SetCurStreet(nullptr);
  Frame(false);
  EXPECT_EQ(Published("navPanel_txt_time"), "");
  EXPECT_EQ(Published("navPanel_txt_date"), "");
  EXPECT_EQ(Published("navPanel_txt_curstreet"), "");
}

// A marker bitmap put in every cell after a frame stays through the next
// frame of the same state: no image was swapped.
TEST_F(ButtonsPanel, TheSameStateTwiceSwapsNoImage) {
  state.bigButtons = 0x95;
  Frame();
  const char* cells[] = {"navPanel_mf_image", "ico_2D3D", "ico_InclineIn", "ico_InclineOut", "ico_btn_finish",
                         "ico_QM", "ico_ZoomIn", "ico_ZoomOut", "ico_btn_menu", "ico_dPOI"};
  // The marker's width of 99 lies outside the sources' 1 to 14, so it cannot be mistaken for one.
  // Cells that had no image get it too, which shows that an unchanged "no image" is not applied
  // again either.
  for (const char* cell : cells) GetImageContainer()->AddImageInfo(Wide(cell).c_str(), paneltest::Solid(99, 1, 0));
  sources[99] = "marker";
  // Frame() registers the sources afresh, so a swap would find its image and overwrite the marker;
  // a surviving marker therefore means that none was attempted.
  Frame();
  for (const char* cell : cells) EXPECT_EQ(CellImage(cell), "marker") << cell;
  EXPECT_EQ(Button("ZoomIn").command, "zoomin") << "texts and commands are published every frame";
  // A change swaps just that image.
  state.zoomOut = false;
  Frame();
  EXPECT_EQ(CellImage("ico_ZoomOut"), "");
  EXPECT_EQ(CellImage("ico_ZoomIn"), "marker");
}

TEST_F(ButtonsPanel, ClearStateSwapsEveryImageAgain) {
  state.bigButtons = 0x95;
  Frame();
  // Reinit() must forget the remembered names as well as mark the slots dirty: an image is swapped
  // when its name differs from the remembered one.
  panel.Reinit();
  EXPECT_FALSE(panel.IsInited());
  for (int slot = 0; slot < VXButtonsPanel::kSlots; ++slot)
    EXPECT_TRUE(panel.IsDirty(VXButtonsPanel::Slot(slot))) << slot;
  EXPECT_EQ(Narrow(panel.GetImage(VXButtonsPanel::kZoomIn)), "");
  EXPECT_EQ(Narrow(panel.GetCommand(VXButtonsPanel::cZoomIn)), "");
}

}  // namespace
