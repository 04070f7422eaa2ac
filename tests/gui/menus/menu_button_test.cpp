// The menu button: the picture scale of each screen, the strict hit test,
// copies without bitmaps or repeat count, and buttons drawn into a software
// viewport in their states and image alignments over the menus' pack, the
// picture's rectangle found in the frame where this test's own arithmetic
// over the Part's placement puts it. The frames are left as PNG.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/text/font_library.h"
#include "gui/base/cell_class.h"
#include "gui/base/property_container.h"
#include "gui/draw_frames.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_button.h"
#include "gui/images/image_test_pack.h"

namespace {

// Covers CADMButton from plain values to pixels. The first tests need no drawing: scale, hit test,
// defaults and copying. The ButtonDrawing fixture then sets a 480 x 800 screen, where pictures are
// doubled, registers cell classes and pictures, and draws into a software frame. Each drawing test
// works out where the picture belongs, and Find looks for its colour in the frame. Screen size,
// cell classes and language manager are global, so the fixture sets them up before each test.
TEST(MenuButtonScale, PictureScaleOfEachScreen) {
  // The shorter side over 240, rounded down: 1080 / 240 = 4.5 gives 4. Below 1 it falls to the
  // next of 2/3, 1/2, 1/3 and 1/4, so 200 / 240 = 0.83 gives 2/3. Under 1/4 the ratio is used as
  // it is, as with 50.
  const struct {
    int w, h;
    double scale;
  } cases[] = {{480, 800, 2},   {320, 480, 1},         {1080, 1920, 4},   {800, 480, 2},  {720, 1280, 3},
               {240, 320, 1},   {200, 300, 2.0 / 3},   {130, 130, 0.5},   {100, 90, 1.0 / 3},
               {60, 60, 0.25},  {50, 50, 50 / 240.0}};
  for (const auto& c : cases) {
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(CADMButton::CalcScale(), c.scale) << c.w << "x" << c.h;
  }
  // The screen size is global, so the usual one is put back for the tests that follow.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
}

CADMButton Button(const vxRect& r, const vxchar* name, const vxchar* image, const vxchar* text, const vxchar* cls,
                  CImageContainer* images = nullptr) {
  return CADMButton(images, r, nullptr, nullptr, EB_ITEM, name, image, text, cls, nullptr, u"next");
}

// Points on the border are outside on all four sides, so two buttons that share an edge never both
// claim a point on it.
TEST(MenuButtonBasics, TheHitTestIsStrictOnEverySide) {
  const CADMButton b = Button({10, 20, 50, 60}, u"b", nullptr, nullptr, nullptr);
  const struct {
    int x, y;
    bool on;
  } points[] = {{11, 21, true}, {49, 59, true}, {10, 30, false}, {50, 30, false}, {30, 20, false}, {30, 60, false},
                {30, 40, true}};
  for (const auto& p : points) EXPECT_EQ(b.PtOnButton(vxPoint{p.x, p.y}), p.on) << p.x << "," << p.y;
}

TEST(MenuButtonBasics, NewButtonsAndCopies) {
  CADMButton b = Button({0, 0, 10, 10}, u"Home", nullptr, nullptr, u"cls");
  // The two looks are opposites: black on white normally, white on black when selected.
  EXPECT_TRUE(b.GetLook(false).colour == 0xFFFFFF && b.GetLook(false).textColour == 0);
  EXPECT_TRUE(b.GetLook(true).colour == 0 && b.GetLook(true).textColour == 0xFFFFFF);
  EXPECT_EQ(b.GetFontSize(), 0);
  EXPECT_EQ(b.GetNextMenu(), VXString(u"next"));
  EXPECT_TRUE(b.GetCommand().empty());
  b.SetCommand(u"go");
  b.SetRptCount(5);
  // The second value is the selected look's colour, read back as 2 below, and the last one is the
  // font size.
  b.SetDispParams(1, 2, 3, 4, 14);
  CADMButton copy(b);
  EXPECT_EQ(copy.GetRptCount(), 0);
  EXPECT_EQ(copy.GetCommand(), VXString(u"go"));
  EXPECT_EQ(copy.GetLook(true).colour, 2u);
  EXPECT_EQ(copy.GetFontSize(), 14);
  EXPECT_FALSE(copy.GetLook(false).loaded);
  CADMButton other = Button({0, 0, 1, 1}, u"x", nullptr, nullptr, nullptr);
  // Source and target both have a count of their own, 5 and 3. The 0 after the assignment shows
  // that neither survives.
  other.SetRptCount(3);
  other = b;
  EXPECT_EQ(other.GetRptCount(), 0);
  EXPECT_EQ(other.GetName(), VXString(u"Home"));
  b.SetCommand(nullptr);
  EXPECT_TRUE(b.GetCommand().empty());
  EXPECT_EQ(CADMButton::GetTransparentColor(), 0xFF00FFu);
}

// The bounding box of the pixels of one colour, empty when there are none.
vxRect Find(guitest::SoftwareFrame& frame, int w, int h, uint32_t colour) {
  // Starts inside out, so the first match sets all four sides. Right and bottom are exclusive: a
  // single pixel at (3, 4) gives {3, 4, 4, 5}. A right side still at -1 means that nothing
  // matched.
  vxRect box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (frame.At(x, y) == colour) {
        box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
      }
  return box.right < 0 ? vxRect{0, 0, 0, 0} : box;
}

const int kW = 480, kH = 200;
// Red is the lowest byte, so a class's "#000080" reads back as 0x800000. The frame keeps the upper
// five bits of each channel, hence F8 for a full one and the 0xF8F8F8 mask on picture pixels.
const uint32_t kGreen = 0x00F800, kBlue = 0xF80000;

class ButtonDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    RegisterPackImages(&images);
    SetDeviceData(480, 800, nullptr, nullptr, nullptr);  // picture scale 2
    library = LoadFontLibrary(vxtest::Wide(VX_SYSTEM_VXF).c_str());
    ASSERT_NE(library, nullptr);
    SetViewportFontLib(frame.Port().vp, library);
    CLayoutCellClass::ClearClassMap();
    guitest::AddClass(u"pic", {{u"bgcolor", u"#000080"}, {u"imagealign", u"top"}, {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"side", {{u"bgcolor", u"#000080"}, {u"imagealign", u"left"}, {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"low", {{u"bgcolor", u"#000080"}, {u"imagealign", u"top"}, {u"align", u"right"}, {u"valign", u"bottom"}});
    // Never named by a button: a disabled button of class "pic" finds it through the suffix.
    guitest::AddClass(u"pic_dis", {{u"bgcolor", u"#808080"}});
  }
  void TearDown() override {
    // The viewport is let go of the library before the library is deleted, because the frame is a
    // member and outlives TearDown.
    SetViewportFontLib(frame.Port().vp, nullptr);
    DeleteFontLibrary(library);
    CLayoutCellClass::ClearClassMap();
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  }
  // Measures with what the port has selected at the moment, so each test takes the extent just
  // before the draw it belongs to.
  tagSIZE Text(const vxchar* text) { return frame.Port().GetTextExtent(text, -1, nullptr); }
  void ExpectPicture(uint32_t colour, const vxRect& want, const char* what) {
    const vxRect got = Find(frame, kW, kH, colour);
    EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom)
        << what << ": found " << got.left << "," << got.top << "," << got.right << "," << got.bottom << " not "
        << want.left << "," << want.top << "," << want.right << "," << want.bottom;
  }

  // Members are destroyed in reverse order, so the pack outlives the container whose pictures came
  // from it.
  imagetest::PackInMemory pack;
  CImageContainer images;
  FONT_LIBRARY* library = nullptr;
  guitest::SoftwareFrame frame{kW, kH, 0};
};

TEST_F(ButtonDrawing, PictureAboveTheTextCentredAndLow) {
  const vxRect r{20, 20, 220, 140};  // W 200, H 120; the picture is 24 x 16 at scale 2: 48 x 32
  CADMButton b = Button(r, u"b", u"mark", u"Go", u"pic", &images);
  const tagSIZE t = Text(u"Go");
  b.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  frame.Save("button_top_centred.png");
  // The height left after the picture and two text heights is halved, but at least 10 pixels stay
  // above. With a text height of 16: (120 - 32 - 32) / 2 = 28, so the picture starts at 48.
  const int y = r.top + std::max(10, (120 - 2 * int(t.cy) - 32) / 2);
  ExpectPicture(kGreen, {r.left + (200 - 48) / 2, y, r.left + (200 - 48) / 2 + 48, y + 32}, "top, centred, middle");
  EXPECT_EQ(frame.At(25, 25), 0x800000u);  // the class's background
  EXPECT_EQ(b.GetRect().left, 20);

  guitest::SoftwareFrame& f = frame;
  // Without this the first picture's green would still be in the frame and Find would return a box
  // around both.
  FillViewport(f.Port().vp, 0);
  CADMButton low = Button(r, u"b", u"mark", u"Go", u"low", &images);
  const tagSIZE t2 = Text(u"Go");
  low.Draw(false, vxPoint{200, 10}, frame.Port(), u"");
  frame.Save("button_top_right_bottom.png");
  // The offset moves the drawing only: the button becomes 220..420 by 30..150. The picture touches
  // the right edge at 372..420 and stands one text height above the bottom.
  const vxRect moved{r.left + 200, r.top + 10, r.right + 200, r.bottom + 10};
  ExpectPicture(kGreen, {moved.right - 48, moved.bottom - int(t2.cy) - 32, moved.right, moved.bottom - int(t2.cy)},
                "top, right, bottom, moved by the offset");
}

TEST_F(ButtonDrawing, PictureLeftOfTheText) {
  const vxRect r{20, 20, 220, 140};
  CADMButton b = Button(r, u"b", u"mark", u"Go", u"side", &images);
  const tagSIZE t = Text(u"Go");
  b.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  frame.Save("button_left.png");
  // Picture and text are centred across as one block. With a text 20 wide, (200 - 48 - 20) / 2 =
  // 66, so the picture starts at 86. Down the button it is centred alone.
  const int x = r.left + (200 - 48 - int(t.cx)) / 2, y = r.top + (120 - 32) / 2;
  ExpectPicture(kGreen, {x, y, x + 48, y + 32}, "left of the text");
}

TEST_F(ButtonDrawing, StatesPickTheirClassAndPicture) {
  const vxRect r{20, 20, 220, 140};
  CADMButton b = Button(r, u"b", u"mark", nullptr, u"pic", &images);
  b.Draw(true, vxPoint{0, 0}, frame.Port(), u"menu");
  frame.Save("button_selected.png");
  // Selected: the "_sel" picture, with the class itself (there is no "pic_sel").
  ExpectPicture(kBlue, {20 + 76, 20 + 44, 20 + 76 + 48, 20 + 44 + 32}, "selected, no text, centred");
  EXPECT_EQ(frame.At(25, 25), 0x800000u);
  FillViewport(frame.Port().vp, 0);
  // Being disabled changes the background to that of "pic_dis", but the picture stays the normal
  // green one.
  b.SetDisabled(1);
  b.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  frame.Save("button_disabled.png");
  EXPECT_EQ(frame.At(25, 25), 0x808080u);
  ExpectPicture(kGreen, {20 + 76, 20 + 44, 20 + 76 + 48, 20 + 44 + 32}, "disabled");
}

TEST_F(ButtonDrawing, APictureTooLargeHalvesAndNamesFallBack) {
  // 60 x 60 at scale 2 is 120, not below 3 x 100 / 4: drawn at scale 1, centred.
  CADMButton big = Button({300, 20, 400, 120}, u"b", u"pic60", u"Go", u"none", &images);
  big.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  frame.Save("button_halved.png");
  VXBmp* pic = images.GetMenuItemImage(u"@pic60", nullptr, u"", false);
  ASSERT_NE(pic, nullptr);
  // The picture's own first pixel, (60, 60, 0), marks where it starts.
  EXPECT_EQ(frame.At(320, 40), imagetest::PixelAt(pic->m_bmp, 0, 0) & 0xF8F8F8);
  // The pixel to the left must differ, otherwise a picture that began earlier could pass as well.
  EXPECT_NE(frame.At(319, 40), frame.At(320, 40));
  FillViewport(frame.Port().vp, 0);
  // No image name and no text: the picture named after the button.
  CADMButton named = Button({20, 20, 220, 140}, u"mark", nullptr, nullptr, u"none", &images);
  named.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  ExpectPicture(kGreen, {20 + 76, 20 + 44, 20 + 76 + 48, 20 + 44 + 32}, "picture by the button's name");
  // Without such a picture the name is written, black (the normal text
  // colour of a new button) on the grey this test lays first.
  FillViewport(frame.Port().vp, 0x808080);
  CADMButton plain = Button({20, 20, 220, 140}, u"Nothing", nullptr, nullptr, u"none", &images);
  plain.SetDispParams(0xFFFFFF, 0, 0, 0xFFFFFF, 14);  // the menu's default font size
  plain.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  frame.Save("button_name_as_text.png");
  int lit = 0;
  for (int y = 20; y < 140; ++y)
    for (int x = 20; x < 220; ++x) lit += frame.At(x, y) != 0x808080u;
  // A low bound rather than an exact count, so the check does not depend on the shapes of the
  // letters.
  EXPECT_GT(lit, 20);
  // An empty rectangle draws nothing.
  FillViewport(frame.Port().vp, 0);
  // Left equals right, so the width is 0 although the height is 40. Find then reports its empty
  // box, whose right side is 0.
  CADMButton empty = Button({50, 50, 50, 90}, u"mark", nullptr, nullptr, u"pic", &images);
  empty.Draw(false, vxPoint{0, 0}, frame.Port(), nullptr);
  EXPECT_EQ(Find(frame, kW, kH, kGreen).right, 0);
}

}  // namespace
