// The panel drawer: the current text by its precedence (screen message,
// port scan, GPS state, street), cut to 255 characters; the strings it
// publishes for the context menu and the buttons; a re-layout waiting
// while a menu dialog is open; the list chosen before kept over a new
// screen description; when the navigation panel is drawn; and the cross
// point drawn in software and on OpenGL ES on Mesa (left as PNG).
#include <gtest/gtest.h>

#include <string>

#include "gui/draw_frames.h"
#include "gui/language/lang_manager.h"
#include "gui/system_fonts.h"
#include "gui/xml/layout_document.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/recording_controller.h"

namespace {

using paneltest::Narrow;

// The controller's GPS, port-scan and display state as a test sets it.
class DrawState : public paneltest::RecordingController {
 public:
  bool IsComScanning() override { return scanning; }
  int GetCOMPort() override { return port; }
  int GetCOMSpeed() override { return speed; }
  double GetLastHDOP() override { return hdop; }
  bool IsInCommandMenu() override { return inMenu; }
  bool IsRunning() override { return running; }
  bool IsSimulatorGPS() override { return simulator; }
  bool IsFullScreen() override { return fullScreen; }
  bool IsFollow() override { return follow; }
  int IsNoFix() override { return noFix; }
  bool GetNight() override { return night; }

  // With these defaults and an HDOP of 1.0 the current text is the street and the navigation panel
  // is drawn, so a test sets only the state it wants to differ.
  bool scanning = false, inMenu = false, running = false, simulator = false, fullScreen = true, follow = true,
       night = false;
  int port = 0, speed = 0, noFix = 0;
  double hdop = 1.0;
};

// A fixed route state with two street names a test can replace and no turn ahead: both turn
// indexes are VX_NO_CROSS and GetCross gives null for every index.
class Route : public CStateOnRoute {
 public:
  unsigned CurStreetName(vxchar* buffer, unsigned size) const override { return Copy(street, buffer, size); }
  unsigned NextStreetName(vxchar* buffer, unsigned size) const override { return Copy(next, buffer, size); }
  unsigned CurCrossTurn() const override { return VX_NO_CROSS; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned) const override { return nullptr; }
  double DistToFinishMet() const override { return 1234.9; }

  std::u16string street = u"Boulevard Albert 1er", next = u"Quai Antoine 1er";

 private:
  // Copies at most size - 1 characters and always ends them with a zero, so size must be at least
  // 1. The result is the full length of the name, not the number copied: a 300-character street
  // put into a 256-character buffer leaves 255 there and returns 300.
  static unsigned Copy(const std::u16string& from, vxchar* buffer, unsigned size) {
    const size_t n = std::min<size_t>(from.size(), size - 1);
    std::copy(from.begin(), from.begin() + n, buffer);
    buffer[n] = 0;
    return unsigned(from.size());
  }
};

class PanelDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    paneltest::UseStrings({{u"mess_search_gps", u"Searching GPS"}, {u"cm_first", u""}});
  }
  // The HDOP is an argument here, while the message and the port scan are not passed and have to
  // come from the controller's state.
  std::string Current() { return Narrow(VXPanelDrawer::CurrentText(state, state.hdop, route)); }

  DrawState state;
  Route route;
  VXPanelController panels;
  // Holds a pointer to panels, so it is declared after it: members are built in this order and
  // destroyed in reverse, which keeps the controller alive for the drawer's whole life.
  VXPanelDrawer drawer{&panels};
};

TEST_F(PanelDrawing, TheCurrentTextTakesTheFirstThatApplies) {
  // The early rows set several conditions at once to prove the order: row one has a message, a
  // scan and a bad HDOP, and the message wins; row two drops the message and the scan wins over
  // HDOP -3. Speeds 5, 8 and 9 are codes shown as 14400, 115200 and 19200, while 0 and 12 are
  // printed as they are. For HDOP, -2 and below is off, -1.5 is none, -1 and -0.5 are no fix, and
  // 0 already gives the street.
  const struct {
    const vxchar* message;
    bool scanning;
    int speed;
    double hdop;
    const char* text;
  } cases[] = {
      {u"Updating maps", true, 5, -3, "Updating maps"},
      {nullptr, true, 5, -3, "Searching GPS: COM3 14400"},
      {nullptr, true, 0, 1, "Searching GPS: COM3 0"},
      {nullptr, true, 8, 1, "Searching GPS: COM3 115200"},
      {nullptr, true, 9, 1, "Searching GPS: COM3 19200"},
      {nullptr, true, 12, 1, "Searching GPS: COM3 12"},
      {nullptr, false, 0, -2, "@txt_GPS_off"},
      {nullptr, false, 0, -2.5, "@txt_GPS_off"},
      {nullptr, false, 0, -1.5, "@txt_GPS_none"},
      {nullptr, false, 0, -1, "@txt_GPS_nofix"},
      {nullptr, false, 0, -0.5, "@txt_GPS_nofix"},
      {nullptr, false, 0, 0, "Boulevard Albert 1er"},
  };
  state.port = 3;
  for (const auto& c : cases) {
    // Set in every round, null included, so that the first row's message does not hide the scan
    // and GPS texts of the rows after it.
    state.SetScreenMessage(c.message);
    state.scanning = c.scanning, state.speed = c.speed, state.hdop = c.hdop;
    EXPECT_EQ(Current(), c.text) << c.hdop << " " << c.speed;
  }
}

TEST_F(PanelDrawing, LongTextsAreCutTo255AndAMissingStreetIsEmpty) {
  // The HDOP is still 1.0 and there is no message or scan, so the street is what gets cut.
  route.street = std::u16string(300, u'a');
  EXPECT_EQ(Current().size(), 255u);
  state.SetScreenMessage(VXString(std::u16string(400, u'm').c_str()).c_str());
  EXPECT_EQ(Current().size(), 255u);
  // The message comes before the street, so it has to go before the empty street can be seen.
  state.SetScreenMessage(nullptr);
  route.street.clear();
  EXPECT_EQ(Current(), "");
}

TEST_F(PanelDrawing, TheRouteStateReachesTheButtonsPanel) {
  state.hdop = -1.5;
  drawer.SetRouteState(&route, 40.0);
  EXPECT_EQ(Narrow(panels.ButtonsPanel().GetCurStreet()), "@txt_GPS_none");
  // The HDOP turns good before the call with null. Had that call refreshed the text, it would now
  // be the street; the old GPS text shows that null leaves the panel as it was.
  state.hdop = 2;
  drawer.SetRouteState(nullptr, 40.0);
  EXPECT_EQ(Narrow(panels.ButtonsPanel().GetCurStreet()), "@txt_GPS_none") << "no state changes nothing";
  drawer.SetRouteState(&route, 40.0);
  EXPECT_EQ(Narrow(panels.ButtonsPanel().GetCurStreet()), "Boulevard Albert 1er");
}

// A published value as a layout reads it: a value that is itself a key
// ("@...") is looked up once more, and these keys are not in the test's
// table, so they come back without their "@".
std::string Published(const vxchar* key) { return Narrow(GetLangManager()->GetString((VXString(u"@") + key).c_str())); }
// Brings an expected value to the form Published returns: "@QM_icon" becomes "QM_icon", and
// "gps_cmd" stays as it is. An empty string is fine, as its first character is the terminator.
std::string AsRead(const char* value) { return value[0] == '@' ? value + 1 : value; }

TEST_F(PanelDrawing, TheFramePublishesTheContextMenuAndButtonsStrings) {
  // The first entry is the GPS command only when running without the simulator; running with it,
  // or not running, gives the start command. Full screen alone picks the invoke entry, and
  // "dashlin_Fullscreen" goes with the menu's text and icon, not with ones named after itself.
  const struct {
    bool running, simulator, fullScreen;
    const char *first, *firstText, *firstImage, *invoke, *text, *icon;
  } cases[] = {
      {true, false, true, "gps_cmd", "@GPSOff_txt", "GPS_OFF", "dashlin_QM", "@dashlin_QM_txt", "@QM_icon"},
      {true, true, true, "cm_start", "@cm_start_txt", "cm_start", "dashlin_QM", "@dashlin_QM_txt", "@QM_icon"},
      {false, false, false, "cm_start", "@cm_start_txt", "cm_start", "dashlin_Fullscreen", "@dashlin_menu_txt",
       "@menu_icon"},
  };
  VX_VIEW_SETTINGS settings;
  for (const auto& c : cases) {
    state.running = c.running, state.simulator = c.simulator, state.fullScreen = c.fullScreen;
    // There is no device and no layout was loaded, so the published strings are the frame's
    // visible result; the checks below confirm that neither panel was initialised by it.
    drawer.Draw(nullptr, &settings, nullptr, nullptr);
    EXPECT_EQ(Published(u"cm_first"), AsRead(c.first));
    EXPECT_EQ(Published(u"cm_first_txt"), AsRead(c.firstText));
    EXPECT_EQ(Published(u"cm_first_img"), AsRead(c.firstImage));
    EXPECT_EQ(Published(u"dashlin_invoke"), AsRead(c.invoke));
    EXPECT_EQ(Published(u"dashlin_text"), AsRead(c.text));
    EXPECT_EQ(Published(u"dashlin_icon"), AsRead(c.icon));
    EXPECT_FALSE(panels.ContextMenu().IsInited());
    EXPECT_FALSE(panels.ButtonsPanel().IsInited());
  }
}

TEST_F(PanelDrawing, WithAMenuOpenNothingIsDrawnAndTheReLayoutWaits) {
  VX_VIEW_SETTINGS settings;
  settings.fullQuality = 1;
  state.inMenu = true;
  // Values no layout would give: a right edge still at 3 after a frame shows that the frame did
  // not touch the rectangle.
  panels.m_mapRect = tagRECT{1, 2, 3, 4};
  const cFrame rect(0, 0, 800, 480);
  drawer.ReInitPanelController(&rect);
  EXPECT_TRUE(drawer.IsReLayoutPending());
  drawer.Draw(nullptr, &settings, nullptr, nullptr);
  // Until a frame publishes a value, the key reads back as its own name.
  EXPECT_EQ(Published(u"cm_first"), "cm_first") << "the frame published nothing";
  EXPECT_EQ(panels.m_mapRect.right, 3);
  EXPECT_NE(panels.NavPanel().GetDlgRect().right, 800);

  // A check made with the menu open must keep the request, or the new size would be lost when the
  // menu closes.
  drawer.CheckReInit();
  EXPECT_TRUE(drawer.IsReLayoutPending()) << "still in the menu";
  state.inMenu = false;
  drawer.CheckReInit();
  EXPECT_FALSE(drawer.IsReLayoutPending());
  // The rectangle given while the menu was open was remembered and reaches both panels now. The
  // casts give the list one element type, which a braced list in a range-for needs.
  for (VXPanel* panel : {static_cast<VXPanel*>(&panels.NavPanel()), static_cast<VXPanel*>(&panels.ButtonsPanel())}) {
    const vxRect r = panel->GetDlgRect();
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 800 && r.bottom == 480) << r.right << "x" << r.bottom;
  }
  // The same call as before, now with the menu closed: it publishes "cm_start", since running is
  // false, and resets the map rectangle from 3 to 0.
  drawer.Draw(nullptr, &settings, nullptr, nullptr);
  EXPECT_EQ(Published(u"cm_first"), "cm_start");
  EXPECT_EQ(panels.m_mapRect.right, 0) << "no layout reported a Map rectangle";
}

TEST_F(PanelDrawing, TheNavigationPanelIsDrawnOnlyWhileFollowingWithAFixAndNothingOpen) {
  VX_VIEW_SETTINGS settings;
  // The first row meets every condition and each later row breaks exactly one, so a failure points
  // at a single condition. The failure text runs the four values together: "1000" is the first
  // row.
  const struct {
    bool follow;
    int noFix;
    short contextMenu;
    bool menuPanel, drawn;
  } cases[] = {{true, 0, 0, false, true},  {false, 0, 0, false, false}, {true, 1, 0, false, false},
               {true, 0, 1, false, false}, {true, 0, 0, true, false}};
  for (const auto& c : cases) {
    state.follow = c.follow, state.noFix = c.noFix;
    panels.SetContextMenu(c.contextMenu);
    // Both branches act in every round, so a menu panel opened by one row cannot stay open for the
    // next.
    if (c.menuPanel) panels.ShowMenuPanel(u"settings_page");
    else panels.HideMenuPanel(nullptr);
    drawer.Draw(nullptr, &settings, nullptr, nullptr);
    EXPECT_EQ(panels.IsNavDrawn(), c.drawn) << c.follow << c.noFix << c.contextMenu << c.menuPanel;
  }
}

// Both descriptions use the same two list names but different panel names, so the panel's name
// tells which description and which list are in force.
const char kScreens[] =
    "<root><menu name=\"marker\"/>"
    "<panelcontroller name=\"nav_screen\">"
    "<panellist name=\"panels_main\"><panel type=\"NavNoRoute\" name=\"NavMain\"/></panellist>"
    "<panellist name=\"panels_classic\"><panel type=\"NavNoRoute\" name=\"NavClassic\"/></panellist>"
    "</panelcontroller>"
    "<panelcontroller name=\"wide_screen\">"
    "<panellist name=\"panels_main\"><panel type=\"NavNoRoute\" name=\"WideMain\"/></panellist>"
    "<panellist name=\"panels_classic\"><panel type=\"NavNoRoute\" name=\"WideClassic\"/></panellist>"
    "</panelcontroller>"
    "</root>";

TEST_F(PanelDrawing, ANewScreenDescriptionKeepsTheChosenList) {
  VXXMLDocument doc;
  // Load gets the XML text itself. Each character is widened to 16 bits, which suits this plain
  // ASCII text, and the - 1 leaves out the literal's terminator.
  ASSERT_EQ(doc.Load(VXString(std::u16string(kScreens, kScreens + sizeof kScreens - 1).c_str()).c_str(), false), 0);
  // A null name takes "nav_screen" here, and with no list chosen before, "panels_main" is the
  // current one.
  ASSERT_TRUE(drawer.InitPanelController(&doc, nullptr));
  EXPECT_EQ(Narrow(panels.GetCurListName()), "panels_main");
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "NavMain");
  ASSERT_TRUE(panels.SetCurPanelList(u"panels_classic"));
  // The list is carried over by name, while its panels come from the new description:
  // "WideClassic", not "NavClassic".
  ASSERT_TRUE(drawer.InitPanelController(&doc, u"wide_screen"));
  EXPECT_EQ(Narrow(panels.GetCurListName()), "panels_classic");
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "WideClassic");
}

TEST(PanelDrawerWithoutPanels, TheLeastControllerGivesADrawerThatDoesNothing) {
  DrawState state;
  IVXPanelController least;
  // The object is only the base class, so the dynamic_cast yields null and the drawer has no
  // panels. Apart from the failed init, the calls below pass simply by returning.
  VXPanelDrawer drawer(dynamic_cast<VXPanelController*>(&least));
  VX_VIEW_SETTINGS settings;
  Route route;
  EXPECT_FALSE(drawer.InitPanelController(nullptr));
  drawer.SetRouteState(&route, 10);
  drawer.SetTrafficLane(nullptr);
  drawer.CheckReInit();
  drawer.Draw(nullptr, &settings, nullptr, nullptr);
}

// The cross point at (60, 50) on a 3-pixel-per-millimetre device: arms of
// 21 pixels, 3 wide, from 3 pixels off the centre.
template <class Frame>
void CheckCross(const char* device, Frame& frame, uint32_t ink, uint32_t paper, uint32_t gap) {
  // Each arm covers 3 to 24 pixels from the centre. Four points lie 15 pixels out, one on each
  // arm, and (40, 50) at 20 pixels checks the length; the paper points at 30 pixels lie beyond the
  // end.
  for (const auto& p : {std::pair<int, int>{45, 50}, {75, 50}, {60, 35}, {60, 65}, {40, 50}})
    EXPECT_TRUE(guitest::Near(frame.At(p.first, p.second), ink, 24)) << device << " arm at " << p.first << "," << p.second;
  EXPECT_TRUE(guitest::Near(frame.At(60, 50), gap, 8)) << device << " the gap: " << std::hex << frame.At(60, 50);
  EXPECT_TRUE(guitest::Near(frame.At(90, 50), paper, 4)) << device << " past the arm";
  EXPECT_TRUE(guitest::Near(frame.At(60, 80), paper, 4)) << device << " below the arm";
}

TEST_F(PanelDrawing, TheCrossPointInSoftware) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, 120, 100, 3.0, 0), 1);
  guitest::SystemFonts fonts(device.GetViewport());
  vxPoint at{60, 50};
  panels.DrawCrossPoint(&device, &at);
  // DrawAdittion takes no point, so the position has to be stored here together with the switch
  // that shows the cross.
  panels.SetCrossPoint(true, &at);
  for (bool night : {false, true}) {
    state.night = night;
    // Wipes what was drawn before, both the direct DrawCrossPoint above and the day cross, so each
    // round checks only what DrawAdittion draws.
    device.FillSurface(0xF8F8F8);
    panels.DrawAdittion(&device, nullptr);
    const uint32_t ink = night ? 0xA0A0A0 : 0x000000;
    // Gives the software surface the At(x, y) that CheckCross expects, turning the device's pixel
    // words into the colours it compares.
    struct View {
      VIEWPORT* vp;
      uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(vp, y)[x]); }
    } view{device.GetViewport()};
    // The gap is expected in the paper's colour: in software nothing is drawn at the centre.
    CheckCross(night ? "software night" : "software", view, ink, 0xF8F8F8, 0xF8F8F8);
  }
}

TEST_F(PanelDrawing, TheCrossPointOnOpenGL) {
  guitest::GLFrame frame(120, 100);
  ASSERT_TRUE(frame.Ok());
  panels.SetCrossPoint(true, nullptr);
  vxPoint at{60, 50};
  frame.Begin(0xF8F8F8);
  // The point goes straight to the call, so none was stored above. It must stand between Begin,
  // which lays the paper, and End, after which the pixels are read.
  panels.DrawCrossPoint(g_pCommonDevRecord, &at);
  frame.End();
  frame.Save("cross_point_gl.png");
  // The gap shows the paper under the disc, black at 0xB0 transparency.
  const uint32_t shade = 0xF8 * 0xB0 / 0xFF;
  // 248 * 176 / 255 is 171 in whole numbers, 0xAB, and the multiplication repeats it in all three
  // channels: 0xABABAB. The ink is black because night is false by default.
  CheckCross("OpenGL", frame, 0x000000, 0xF8F8F8, shade * 0x010101);
}

}  // namespace
