// Layout cells drawn for their windows over the menus' pack, in a software
// viewport and on the OpenGL ES device on Mesa: the class of each window
// state with its "_sel"/"_dis" picture, every placement of the background
// image with its alignment (the picture's rectangle found by its marker
// colour where this test's arithmetic puts it), and "ext"/"extRC" cells
// reaching a recording drawer and store. The frames are left as PNG.
#include <gtest/gtest.h>

#include "gui/base/cell_class.h"
#include "gui/base/property_container.h"
#include "gui/context/ui_context.h"
#include "gui/draw_frames.h"
#include "gui/images/image_container.h"
#include "gui/images/image_test_pack.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/ext_drawers.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/layout_document.h"
#include "graphics/text/font_library.h"
#include "graphics/text/text_font.h"
#include "gui/base/font_scale.h"

namespace {

const int kW = 160, kH = 100;
// The cell leaves at least 20 pixels of frame on every side, and Find searches the whole frame, so
// a picture placed or stretched beyond the cell shows up as a wrong rectangle instead of being
// lost at the frame's border.
const vxRect kCell{20, 20, 120, 80};  // 100 x 60; the marker picture is 24 x 16
// Frame pixels keep blue in the high byte and red in the low one, the reverse of the "#RRGGBB" in
// the classes: "#000080" is read back as 0x800000.
const uint32_t kGreen = 0x00F800, kBlue = 0xF80000, kRed = 0x0000F8, kNavy = 0x800000, kGrey = 0x808080, kDarkGreen = 0x008000;

// The attributes are glued straight to the tag name, so the string must begin with a space. The
// checks are EXPECT because a fatal ASSERT needs a function returning void. No layout pass runs
// here, so the position and size are set by hand after loading.
di::IntrusivePtr<VXWindow> Label(VXUIContext* context, const std::u16string& attributes) {
  VXXMLDocument doc;
  EXPECT_EQ(doc.Load((u"<ImageLabel" + attributes + u"/>").c_str(), false), 0);
  doc.ToRoot();
  di::IntrusivePtr<VXWindow> w(new VXImageLabel(context, nullptr));
  EXPECT_EQ(w->LoadFromXml(&doc), 1);
  w->SetPosition(vxPoint{kCell.left, kCell.top});
  w->SetSize(kCell.right - kCell.left, kCell.bottom - kCell.top);
  return w;
}

// tolerance: the OpenGL device filters a stretched texture, so its edge
// pixels are blends of the picture and what lies beside it.
template <class Frame>
vxRect Find(const Frame& frame, uint32_t colour, int tolerance = 12) {
  // The box starts inside out, so the first match sets all four sides. Right and bottom are
  // exclusive: a lone match at (20, 20) gives {20, 20, 21, 21}. One stray pixel of the colour
  // widens the box, which is how a second copy of the picture would be noticed.
  vxRect box{kW, kH, -1, -1};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (guitest::Near(frame.At(x, y), colour, tolerance)) {
        box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
      }
  // With no match right is still -1, and the caller gets an all-zero rectangle that equals no
  // expected placement.
  return box.right < 0 ? vxRect{0, 0, 0, 0} : box;
}

enum State { kNormal, kSelected, kActive, kDisabled };

// The expected picture is told by its marker colour: green for "mark", blue for its "_sel"
// picture, red for its "_dis" one. A corner of 0 means that the cleared frame shows through there.
struct Case {
  const char* name;
  std::u16string attributes;
  State state;
  uint32_t picture;
  vxRect where;
  uint32_t corner;  // the background at the cell's corner
};

// Centring halves the space left over: (100 - 24) / 2 = 38 puts the left side at 58, and (60 - 16)
// / 2 = 22 puts the top at 42. In "scaleex" the cell is larger than the picture, which keeps its
// 24 x 16 and goes to the bottom right corner: 120 - 24 = 96, 80 - 16 = 64.
std::vector<Case> Cases() {
  // The state rows pin down which condition matters. Selection changes the look only along with an
  // "invoke" command, while the active state does so without one. A disabled cell without a class
  // still takes the "_dis" picture but keeps its own background colour. A class without a picture
  // leaves the cell's own image in place and still supplies the background.
  return {
      {"natural", u" bgimage=\"mark\"", kNormal, kGreen, {20, 20, 44, 36}, 0},
      {"fill", u" bgimage=\"mark\" bgmode=\"fill\"", kNormal, kGreen, {20, 20, 120, 80}, kGreen},
      // min(100 / 24, 60 / 16) = 3.75: 90 x 60, centred by round(10 x 0.5).
      {"scale", u" bgimage=\"mark\" bgmode=\"scale\" align=\"center\"", kNormal, kGreen, {25, 20, 115, 80}, 0},
      {"scaleex", u" bgimage=\"mark\" bgmode=\"scaleex\" align=\"right\" valign=\"bottom\"", kNormal, kGreen,
       {96, 64, 120, 80}, 0},
      {"middle", u" bgimage=\"mark\" valign=\"middle\" bgcolor=\"#000080\"", kNormal, kGreen, {20, 42, 44, 58}, kNavy},
      {"class", u" class=\"st\" invoke=\"go\"", kNormal, kGreen, {58, 42, 82, 58}, kNavy},
      {"class_selected", u" class=\"st\" invoke=\"go\"", kSelected, kBlue, {58, 42, 82, 58}, kDarkGreen},
      {"class_active", u" class=\"st\"", kActive, kBlue, {58, 42, 82, 58}, kDarkGreen},
      {"class_selected_no_command", u" class=\"st\"", kSelected, kGreen, {58, 42, 82, 58}, kNavy},
      {"class_disabled", u" class=\"st\" invoke=\"go\"", kDisabled, kRed, {58, 42, 82, 58}, kGrey},
      {"disabled_no_class", u" bgimage=\"mark\" bgcolor=\"#000080\"", kDisabled, kRed, {20, 20, 44, 36}, kNavy},
      {"class_own_image", u" class=\"plainclass\" bgimage=\"mark\"", kNormal, kGreen, {20, 20, 44, 36}, kNavy},
  };
}

class CellWindowDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    RegisterPackImages(GetImageContainer());
    CLayoutCellClass::ClearClassMap();
    // All three variants name the same picture "mark" and differ only in background. The corner
    // therefore shows which class was chosen, and the marker colour shows separately whether the
    // picture's own suffix was applied.
    guitest::AddClass(u"st", {{u"bgcolor", u"#000080"}, {u"bgimage", u"mark"}, {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"st_sel", {{u"bgcolor", u"#008000"}, {u"bgimage", u"mark"}, {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"st_dis", {{u"bgcolor", u"#808080"}, {u"bgimage", u"mark"}, {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"plainclass", {{u"bgcolor", u"#000080"}});
  }
  // Classes and images live in global containers, so they are emptied here to keep one test's
  // entries from the next. The pack member still exists at this point, as members are destroyed
  // after TearDown.
  void TearDown() override {
    CLayoutCellClass::ClearClassMap();
    GetImageContainer()->ClearImageInfo();
  }
  // The state is set after the attributes are loaded. The caller owns the window, and in the tests
  // the returned temporary lasts until the end of the drawing statement.
  di::IntrusivePtr<VXWindow> Window(const Case& c) {
    di::IntrusivePtr<VXWindow> w = Label(&context, c.attributes);
    if (c.state == kSelected) w->SetSelected(true);
    if (c.state == kActive) w->SetActive(true);
    if (c.state == kDisabled) w->SetEnable(false);
    return w;
  }
  template <class Frame>
  void Check(const char* device, const Case& c, const Frame& frame, int tolerance) {
    // The tolerance also serves as the device switch: 12 demands the exact rectangle, while the
    // OpenGL test's 80 allows each side to be one pixel off.
    const vxRect got = Find(frame, c.picture, tolerance);
    // The filtered edges of a stretched texture may fall a pixel short.
    const int slack = tolerance > 12 ? 1 : 0;
    auto near = [slack](int a, int b) { return a - b <= slack && b - a <= slack; };
    EXPECT_TRUE(near(got.left, c.where.left) && near(got.top, c.where.top) && near(got.right, c.where.right) &&
                near(got.bottom, c.where.bottom))
        << device << " " << c.name << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    // (21, 79) lies in the cell's last row near its left side. Of the placements listed only
    // "fill" covers it; the scaled picture starts at 25, so the point shows the background in
    // every other case.
    EXPECT_TRUE(guitest::Near(frame.At(21, 79), c.corner, tolerance)) << device << " " << c.name << " corner " << std::hex
                                                                << frame.At(21, 79);
  }
  imagetest::PackInMemory pack;
  VXUIContext context;
};

TEST_F(CellWindowDrawing, StatesAndPlacementsInSoftware) {
  for (const Case& c : Cases()) {
    guitest::SoftwareFrame frame(kW, kH, 0);
    Window(c)->DrawMenu(vxRect{0, 0, kW, kH}, frame.Port());
    frame.Save(std::string("cell_soft_") + c.name + ".png");
    Check("software", c, frame, 12);
  }
}

TEST_F(CellWindowDrawing, StatesAndPlacementsOnOpenGL) {
  // One device serves all the cases, so each must be started with Begin(0) to lose the previous
  // picture, and its pixels are read only after End.
  guitest::GLFrame frame(kW, kH);
  ASSERT_TRUE(frame.Ok());
  for (const Case& c : Cases()) {
    frame.Begin(0);
    Window(c)->DrawMenu(vxRect{0, 0, kW, kH}, frame.Port());
    frame.End();
    frame.Save(std::string("cell_gl_") + c.name + ".png");
    Check("OpenGL", c, frame, 80);
  }
}

TEST_F(CellWindowDrawing, TheOwnersPictureServesWhenNoneIsNamed) {
  // The blue "_sel" picture is used as the owner's, so that it can't be mistaken for the green
  // "mark". The cell does name an image, but one that is not found, and the owner's picture then
  // appears at its natural size in the top left corner.
  VXBmp* logo = GetImageContainer()->GetMenuItemImage(u"mark_sel", nullptr, nullptr, false);
  ASSERT_NE(logo, nullptr);
  di::IntrusivePtr<VXWindow> w = Label(&context, u" bgimage=\"nosuch\"");
  static_cast<VXImageLabel*>(w.get())->SetBackgroundImage(logo);
  guitest::SoftwareFrame frame(kW, kH, 0);
  w->DrawMenu(vxRect{0, 0, kW, kH}, frame.Port());
  const vxRect got = Find(frame, kBlue);
  EXPECT_TRUE(got.left == 20 && got.top == 20 && got.right == 44 && got.bottom == 36);
}

// One object plays both roles. Names are stored as narrow copies along with the rectangles, so the
// records stay valid after the cells are gone, and the viewport is left untouched.
class Recorder : public IVXExtDrawer, public IVXExtRectContainer {
 public:
  void Draw(CViewPort&, const vxRect& r, const VXString& cls) override { drawn.push_back({cls.GetAString(), r}); }
  void AddRect(const VXString& name, const vxRect& r) override { stored.push_back({name.GetAString(), r}); }
  std::vector<std::pair<std::string, vxRect>> drawn, stored;
};

TEST_F(CellWindowDrawing, ExtensionCellsReachTheirDrawerAndStoreWithScreenRectangles) {
  // Percentages are taken of this 800 x 480 screen, not of the label's cell or the 1 x 1 rectangle
  // passed to DrawMenu. For "compass" 10% of 800 gives left 80, and 20 + 10% of 480 gives bottom
  // 68; for "maprect" the top is 240 and the bottom 240 + 120 = 360.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  Recorder recorder;
  VxSetExtDrawer(&recorder);
  VxSetExtRectContainer(&recorder);
  guitest::SoftwareFrame frame(kW, kH, 0);
  Label(&context, u" type=\"ext\" class=\"compass\" x=\"10%\" y=\"20\" cx=\"50\" cy=\"10%\"")
      ->DrawMenu(vxRect{0, 0, 1, 1}, frame.Port());
  Label(&context, u" type=\"extRC\" class=\"maprect\" x=\"0\" y=\"50%\" cx=\"100%\" cy=\"25%\"")
      ->DrawMenu(vxRect{0, 0, 1, 1}, frame.Port());
  // The recorder is a local object, so both global pointers are cleared before the first ASSERT,
  // which could leave the test early.
  VxSetExtDrawer(nullptr);
  VxSetExtRectContainer(nullptr);
  ASSERT_EQ(recorder.drawn.size(), 1u);
  EXPECT_EQ(recorder.drawn[0].first, "compass");
  const vxRect& d = recorder.drawn[0].second;
  EXPECT_TRUE(d.left == 80 && d.top == 20 && d.right == 130 && d.bottom == 68);
  ASSERT_EQ(recorder.stored.size(), 1u);
  EXPECT_EQ(recorder.stored[0].first, "maprect");
  const vxRect& s = recorder.stored[0].second;
  EXPECT_TRUE(s.left == 0 && s.top == 240 && s.right == 800 && s.bottom == 360);
  EXPECT_EQ(Find(frame, kGreen).right, 0);  // neither drew anything itself
}

}  // namespace

namespace {

// Captions with the class's decorations, in a viewport with the graphics
// tests' fonts: "C" draws the caption cut at its last separator with " ...",
// as one line; "R" draws it wrapped at the size that fits the cell.
class CaptionDecorations : public CellWindowDrawing {
 protected:
  void SetUp() override {
    CellWindowDrawing::SetUp();
    library = LoadFontLibrary(vxtest::Wide(VX_SYSTEM_VXF).c_str());
    ASSERT_NE(library, nullptr);
  }
  void TearDown() override {
    DeleteFontLibrary(library);
    CellWindowDrawing::TearDown();
  }
  // The frame of one text cell of the class with the caption.
  std::vector<uint32_t> Frame(const std::u16string& cls, const std::u16string& text, const char* png) {
    guitest::SoftwareFrame frame(kW, kH, 0);
    SetViewportFontLib(frame.Port().vp, library);
    Label(&context, u" type=\"text\" class=\"" + cls + u"\" text=\"" + text + u"\"")
        ->DrawMenu(vxRect{0, 0, kW, kH}, frame.Port());
    frame.Save(png);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(frame.At(x, y));
    // The pixels are already copied; the library is detached so that the viewport does not hold it
    // when the frame is destroyed.
    SetViewportFontLib(frame.Port().vp, nullptr);
    return pixels;
  }
  FONT_LIBRARY* library = nullptr;
};

TEST_F(CaptionDecorations, CutAndReducedCaptions) {
  guitest::AddClass(u"cut", {{u"textdecoration", u"C"}, {u"fontsize", u"12"}});
  guitest::AddClass(u"line", {{u"textdecoration", u"S"}, {u"fontsize", u"12"}});
  guitest::AddClass(u"fit", {{u"textdecoration", u"R"}, {u"fontsize", u"30"}});
  const std::u16string text = u"alpha,beta,gamma,delta,epsilon";
  // What the cut gives at the class's font height in the cell less 2 pixels a side.
  guitest::SoftwareFrame probe(kW, kH, 0);
  SetViewportFontLib(probe.Port().vp, library);
  // The probe must have the same font and height as the cell's own drawing, or the cut would fall
  // at another separator and the frames would differ. The height is set after the font, at 1.6
  // times the scaled size.
  SetFont(probe.Port().vp, u"Tahoma", 0, 0, 0, 0, GetPropFontSize(12), 0.0, 0xFFFFFF);
  SetFontHeight(probe.Port().vp, GetPropFontSize(12) * 1.6);
  const vxRect inner{kCell.left + 2, kCell.top + 2, kCell.right - 2, kCell.bottom - 2};
  const VXString cut = CLayoutCell::CutStringByRect(probe.Port(), text.c_str(), inner, u",\\", u" ...");
  const unsigned long fitted = CLayoutCell::CalcTextHeightByRect(probe.Port(), text.c_str(), inner, 30);
  SetViewportFontLib(probe.Port().vp, nullptr);
  // Without a real cut the comparison below would prove nothing, as both cells would simply draw
  // the whole text.
  ASSERT_LT(cut.size(), text.size());
  EXPECT_EQ(cut.substr(cut.size() - 4), VXString(u" ..."));
  // The expected text is computed, not written out, so the test does not depend on the font's
  // exact widths. The two frames must match in every pixel, with no tolerance.
  EXPECT_EQ(Frame(u"cut", text, "cell_caption_cut.png"), Frame(u"line", cut.c_str(), "cell_caption_line.png"));
  // The fitted size must be below the class's 30, or no reduction would have been tested. The
  // class "wrapped" then states that size outright with no decoration, and must give the same
  // picture.
  ASSERT_LT(fitted, 30u);
  const VXString fontsize = vxtest::Wide(std::to_string(fitted));
  guitest::AddClass(u"wrapped", {{u"fontsize", fontsize.c_str()}});
  EXPECT_EQ(Frame(u"fit", text, "cell_caption_fit.png"), Frame(u"wrapped", text, "cell_caption_wrapped.png"));
}

}  // namespace
