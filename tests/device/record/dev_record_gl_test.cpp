// The drawing device record with OpenGL ES on real Mesa (llvmpipe,
// surfaceless) presenting to a stand-in window: opening on the host's
// window, the screen texture, bitmaps as textures, areas and the screenshot.
#include <gtest/gtest.h>

#include <memory>

#include "device/frame_compare.h"
#include "device/record/dev_record.h"
#include "device/record/screen_texture.h"
#include "device/record/work_space_link.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "support/mesa_stand_in.h"

namespace {
// Small enough to work out every expected pixel by hand. 64 is a power of two, and a 24-bit row
// takes 64 * 3 = 192 bytes, already a multiple of 4, so padding shows only in the tests that
// choose another width.
constexpr int kWidth = 64, kHeight = 32;

// Counts calls to the window's forget callback. It is global because the callbacks capture
// nothing, so SetUp must zero it before each test.
int g_forgotten = 0;

// A 24-bit bitmap of w x h in one colour (0x00BBGGRR).
BMP* PlainBmp(int w, int h, uint32_t colour) {
  // Bytes lie blue, green, red in each pixel, so 0x000000FF (red) is stored as 0, 0, 255. Rows are
  // bytesPerLine apart, not 3 * w, and the calloc leaves the padding zero. The caller owns the
  // result and releases it with DeleteBmp.
  BMP* bmp = CreateBmp();
  bmp->width = w, bmp->height = h, bmp->bitCount = 24;
  bmp->bytesPerLine = BytesPerLine(w, 24);
  bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * size_t(h), 1));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bmp->pixels + size_t(y) * bmp->bytesPerLine + 3 * x;
      p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
    }
  return bmp;
}

// The start picture of the OpenGL record.
class StartPicture : public IVxDevWorkSpace {
 public:
  // Registers itself only once the bitmap exists, and the destructor unregisters before deleting
  // it, so the global link never leads to a freed picture. A record that uses it must be declared
  // after it.
  StartPicture() : bmp(PlainBmp(8, 4, 0x0000FF00)) { VxSetDevWorkSpace(this); }
  ~StartPicture() override {
    VxSetDevWorkSpace(nullptr);
    DeleteBmp(bmp);
  }
  // The container is only a non-null token: GetBmpByName below ignores it and goes by the name
  // alone.
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(this); }
  // A known name gives handle 0 and the bitmap, which this object still owns. Any other name gives
  // handle unsigned(-1) and null.
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    const bool known = VXString(name) == VXString(u"ogl_watch.bmp");
    *handle = known ? 0 : unsigned(-1);
    return known ? bmp : nullptr;
  }
  BMP* bmp;
};

class OpenGLRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    g_forgotten = 0;
    // The window has to be open before Initialize, which takes its drawing surface from it.
    window.Open(kWidth, kHeight, [] { ++g_forgotten; });
    record = std::make_unique<VxDevRecord>();
    ASSERT_EQ(record->Initialize(nullptr, kWidth, kHeight, 3.0, 1), 1);
    // Initialize returns 1 even when OpenGL could not start and the record fell back to software,
    // so the result above proves nothing about OpenGL. This check does.
    ASSERT_TRUE(record->GetOpenGL().IsInitialized());
    record->GetOpenGL().SetEnabled(1);
  }
  void TearDown() override {
    // The global pointer and the screen texture hooks are cleared before the record they lead to
    // is destroyed, and the record goes before the window it draws on. googletest runs TearDown
    // even after a failed ASSERT in SetUp, so record may be null here.
    g_pCommonDevRecord = nullptr;
    VxSetScreenTexture(nullptr, nullptr);
    record.reset();
    window.Close();
  }
  // Clears the back buffer and sets the 2D camera, so the tests can draw in window pixels. Nothing
  // reaches the window until a swap.
  void StartFrame(uint32_t colour) {
    record->GetOpenGL().Clear(colour);
    record->GetOpenGL().Set2DCamera();
  }
  // Each call swaps, and EGL leaves the back buffer undefined afterwards. Call it once per drawn
  // frame and read further pixels of that frame with FramePixel.
  const uint8_t* Presented(int x, int y) {
    record->GetOpenGL().Swap();
    return vxtest::FramePixel(window.Window(), x, y);
  }

  vxtest::MesaStandIn window;
  std::unique_ptr<VxDevRecord> record;
};

TEST_F(OpenGLRecord, AFrameLeavesAsTheScreenTexture) {
  g_pCommonDevRecord = record.get();
  VxRegisterScreenTexture();
  VIEWPORT* vp = record->GetViewport();
  FillViewport(vp, 0x000000F8);
  // Red 0xF8 is 248, and 248 >> 3 = 31 fills the five red bits: 31 << 10 = 0x7C00. Going back, 31
  // << 3 = 248, which is why the presented pixel is 248 and not 255.
  ASSERT_EQ(GetViewportLine(vp, 0)[0], 0x7C00);
  void* buffer = LIBCreateSystemBuffer(kWidth, kHeight);
  // A pattern no copy of the red viewport would leave behind, so the check at the end shows that
  // the frame went to the window and not into the buffer.
  std::fill_n(static_cast<uint32_t*>(buffer), kWidth * kHeight, 0x12345678u);
  const int frames = VxHostWindow_FrameCount(window.Window());
  LIBFillSystemBuffer(buffer, vp);
  EXPECT_EQ(VxHostWindow_FrameCount(window.Window()), frames + 1);
  for (const tagPOINT& p : {tagPOINT{0, 0}, tagPOINT{kWidth - 1, kHeight - 1}, tagPOINT{30, 12}}) {
    const uint8_t* pixel = vxtest::FramePixel(window.Window(), p.x, p.y);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel[0], 248);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
  }
  EXPECT_EQ(static_cast<uint32_t*>(buffer)[0], 0x12345678u);  // not touched
  EXPECT_NE(record->GetOpenGL().GetTexture(u"SCREEN_TEXTURE"), -1);
  LIBFreeSystemBuffer(buffer);
}

TEST_F(OpenGLRecord, WithoutTheRecordOpenTheFrameGoesTheSoftwareWay) {
  // The fixture's record is open, but the fill finds it through this global. With null here no
  // frame may be presented, even though the hook is registered.
  g_pCommonDevRecord = nullptr;
  VxRegisterScreenTexture();
  const int frames = VxHostWindow_FrameCount(window.Window());
  LIBFillSystemBuffer(nullptr, record->GetViewport());
  EXPECT_EQ(VxHostWindow_FrameCount(window.Window()), frames);
}

TEST_F(OpenGLRecord, TheStartPictureIsShownCentred) {
  // Declared before the record that shows it, so it is destroyed after that record.
  StartPicture start;
  VxDevRecord other;
  const int frames = VxHostWindow_FrameCount(window.Window());
  record.reset();  // one context on the window at a time
  ASSERT_EQ(other.Initialize(nullptr, kWidth, kHeight, 3.0, 1), 1);
  // Initialize itself presents the picture, without any call to Swap here.
  EXPECT_EQ(VxHostWindow_FrameCount(window.Window()), frames + 1);
  // The 8 x 4 picture centred in 64 x 32 covers x 28 to 35 and y 14 to 17, so (31, 15) is green
  // and (2, 2) is black border.
  const uint8_t* centre = vxtest::FramePixel(window.Window(), 31, 15);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  const uint8_t* corner = vxtest::FramePixel(window.Window(), 2, 2);
  EXPECT_EQ(corner[1], 0);
  EXPECT_FALSE(other.GetOpenGL().IsTextures());  // cleared after the swap
  record = std::make_unique<VxDevRecord>();
}

TEST_F(OpenGLRecord, AFailedStartForgetsTheWindowAndDrawsInSoftware) {
  record.reset();
  // Replaces the fixture's window source with one that yields null, so OpenGL has no surface to
  // open on. Initialize must still succeed, call the forget callback exactly once and leave a
  // record without a coverage buffer.
  VxSetDevNativeWindow([]() -> void* { return nullptr; }, [] { ++g_forgotten; });
  VxDevRecord other;
  ASSERT_EQ(other.Initialize(nullptr, kWidth, kHeight, 3.0, 1), 1);
  EXPECT_EQ(g_forgotten, 1);
  EXPECT_FALSE(other.IsOpenGL());
  EXPECT_EQ(other.GetViewport()->alphaBuf, nullptr);
  record = std::make_unique<VxDevRecord>();
}

TEST_F(OpenGLRecord, TheOpenViewportHasACoverageBuffer) {
  ASSERT_NE(record->GetViewport()->alphaBuf, nullptr);
  // The last index, 64 * 32 - 1 = 2047, shows one entry per pixel, starting at zero.
  EXPECT_EQ(record->GetViewport()->alphaBuf[kWidth * kHeight - 1], 0);
}

TEST_F(OpenGLRecord, ABitmapBecomesANamedPowerOfTwoTextureWithItsColourKey) {
  BMP* bmp = PlainBmp(3, 2, 0x000000FF);
  // The row step is bytesPerLine and the column step 3 bytes. Drawn at (10, 5), this pixel lands
  // on (11, 6), so rows in memory run from the top down.
  uint8_t* keyed = bmp->pixels + bmp->bytesPerLine + 3;  // (1, 1)
  keyed[0] = 0x40, keyed[1] = 0x30, keyed[2] = 0x20;
  bmp->transparency = BMP_COLOR_KEY;
  bmp->colorKey = 0x00403020;  // as the reader gives it: b0 << 16 | b1 << 8 | b2
  StartFrame(0x00FF0000);
  record->DrawBitmapOpenGL(u"pin", bmp, 0, 0, 10.0f, 5.0f, nullptr);
  const int index = record->GetOpenGL().GetTexture(u"pin-3x2");
  ASSERT_NE(index, -1);
  // Width 3 is rounded up to 4 and height 2 is already a power of two, while the name keeps the
  // bitmap's own size.
  EXPECT_EQ(record->GetOpenGL().GetTextureRecord(index).width, 4);
  EXPECT_EQ(record->GetOpenGL().GetTextureRecord(index).height, 2);
  const uint8_t* red = Presented(10, 5);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[2], 0);
  const uint8_t* key = vxtest::FramePixel(window.Window(), 11, 6);
  EXPECT_EQ(key[0], 0);
  EXPECT_EQ(key[2], 254);  // the background shows through
  // Columns 10 to 12 hold the bitmap. Column 13 is where the texture's fourth, padding column
  // would show if the whole texture were drawn.
  const uint8_t* outside = vxtest::FramePixel(window.Window(), 13, 5);
  EXPECT_EQ(outside[0], 0);
  DeleteBmp(bmp);
}

TEST_F(OpenGLRecord, AGivenSizeStretchesTheBitmap) {
  BMP* bmp = PlainBmp(2, 2, 0x0000FF00);
  StartFrame(0);
  // From (4, 4) the stretched bitmap covers x 4 to 23 and y 4 to 13, so (22, 12) is inside and
  // (25, 12) outside. Unstretched it would end at (5, 5).
  float size[2] = {20.0f, 10.0f};
  record->DrawBitmapOpenGL(u"dot", bmp, 0, 0, 4.0f, 4.0f, size);
  EXPECT_EQ(Presented(22, 12)[1], 255);
  EXPECT_EQ(vxtest::FramePixel(window.Window(), 25, 12)[1], 0);
  DeleteBmp(bmp);
}

TEST_F(OpenGLRecord, OtherBitDepthsDrawNothing) {
  BMP* bmp = PlainBmp(2, 2, 0x0000FF00);
  bmp->bitCount = 4;
  StartFrame(0);
  record->DrawBitmapOpenGL(u"nib", bmp, 0, 0, 0.0f, 0.0f, nullptr);
  EXPECT_EQ(record->GetOpenGL().GetTexture(u"nib-2x2"), -1);
  // The pixels were allocated as 24-bit, so the depth is put back before the bitmap is released.
  bmp->bitCount = 24;
  DeleteBmp(bmp);
}

TEST_F(OpenGLRecord, ATransparentAreaIsBlended) {
  const tagPOINT ring[] = {{4, 4}, {4, 28}, {40, 28}, {40, 4}};
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = 0x000000FF;
  area.count = 4;
  area.points = ring;
  area.transparency = 2;  // alpha 255 / 2
  StartFrame(0);
  record->DrawSimpleArea(&area);
  const uint8_t* pixel = Presented(20, 16);
  // Red at alpha 127 over black gives about 127; the tolerance of 2 leaves room for rounding in
  // the blend.
  EXPECT_NEAR(pixel[0], 127, 2);
  EXPECT_EQ(vxtest::FramePixel(window.Window(), 50, 16)[0], 0);
}

TEST_F(OpenGLRecord, AnAreaIsFilledWhicheverWayItsRingRuns) {
  // Both rings trace the same rectangle, one down the left side first and the other along the top
  // first. Face culling or a fill that relied on winding would lose one of them.
  const tagPOINT counter[] = {{4, 4}, {4, 28}, {40, 28}, {40, 4}};
  const tagPOINT clockwise[] = {{4, 4}, {40, 4}, {40, 28}, {4, 28}};
  for (const tagPOINT* ring : {counter, clockwise}) {
    VX_SIMPLE_POLYGON_DRAW_PARAMS area;
    area.colour = 0x000000FF;
    area.count = 4;
    area.points = ring;
    StartFrame(0);
    record->DrawSimpleArea(&area);
    EXPECT_EQ(Presented(20, 16)[0], 255) << (ring == counter ? "counter-clockwise" : "clockwise");
    EXPECT_EQ(vxtest::FramePixel(window.Window(), 50, 16)[0], 0);
  }
}

// Areas of several parts, none oriented first: an outline with a hole and
// an island in it, and two overlapping squares; the OpenGL frame matches the
// software record's even-odd fill away from the edges.
TEST_F(OpenGLRecord, AreasWithHolesFillAsTheSoftwareRecordFills) {
  const tagPOINT withHole[] = {{2, 2},   {30, 2},  {30, 30}, {2, 30},  // outline
                               {8, 8},   {8, 24},  {24, 24}, {24, 8},  // hole, the other way round
                               {12, 12}, {20, 12}, {16, 20}};          // island in the hole
  // The points of all parts lie in one array and these sizes cut it up in order: 4 + 4 + 3 = 11,
  // which must equal count.
  const uint32_t holeSizes[] = {4, 4, 3};
  const tagPOINT overlapping[] = {{34, 2}, {50, 2}, {50, 18}, {34, 18}, {44, 12}, {44, 30}, {62, 30}, {62, 12}};
  const uint32_t overlapSizes[] = {4, 4};
  VX_SIMPLE_POLYGON_DRAW_PARAMS areas[2];
  areas[0].colour = 0x000000FF, areas[0].count = 11, areas[0].points = withHole;
  areas[0].partCount = 3, areas[0].partSizes = holeSizes;
  areas[1].colour = 0x0000FF00, areas[1].count = 8, areas[1].points = overlapping;
  areas[1].partCount = 2, areas[1].partSizes = overlapSizes;
  // Not black, so an empty pixel differs from an undrawn one. 0x30 = 48 = 6 * 8 also loses nothing
  // in five bits, so both records share the same background.
  constexpr uint32_t kBack = 0x00303030;

  VxDevRecord soft;
  ASSERT_EQ(soft.Initialize(nullptr, kWidth, kHeight, 3.0, 0), 1);
  soft.FillSurface(kBack);
  StartFrame(kBack);
  for (const auto& area : areas) {
    soft.DrawSimpleArea(&area);
    record->DrawSimpleArea(&area);
  }
  // One swap after both areas, since they belong to the same frame.
  record->GetOpenGL().Swap();
  int w = 0, h = 0;
  const uint8_t* gl = VxHostWindow_Frame(window.Window(), &w, &h);
  ASSERT_NE(gl, nullptr);
  ASSERT_EQ(w, kWidth);
  std::vector<uint32_t> softHost(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      softHost[size_t(y) * kWidth + x] = VxDeviceToHost(GetViewportLine(soft.GetViewport(), y)[x]);
  const vxtest::FrameDifference d =
      vxtest::CompareWithSoftware(gl, softHost, kWidth, kHeight, "OpenGLRecord_AreasWithHoles_OpenGLLeftSoftwareRight");
  EXPECT_EQ(d.offEdge, 0) << "pixels differing away from any edge; see " << d.picture;
  // Even-odd by count: (16, 16) lies in outline, hole and island, 3 parts, so it is filled. (10,
  // 10) lies in 2 and (47, 15) in both squares, so these keep the background 0x30.
  EXPECT_EQ(gl[(size_t(16) * kWidth + 16) * 4 + 0], 255) << "the island is filled";
  EXPECT_EQ(gl[(size_t(10) * kWidth + 10) * 4 + 0], 0x30) << "the hole is empty";
  EXPECT_EQ(gl[(size_t(15) * kWidth + 47) * 4 + 1], 0x30) << "the overlap is empty";
}

TEST_F(OpenGLRecord, TheScreenshotIsTopDownBlueGreenRed) {
  StartFrame(0x00FF0000);  // blue
  tagRECT top{0, 0, kWidth, 8};
  record->DrawRectangleOpenGL(top, 0x000000FF, 0x000000FF, 0, 0);  // red band at the top
  // Taken without a swap, so it reads the frame still being drawn. OpenGL reads rows from the
  // bottom up; the red band over blue makes a picture left upside down fail.
  BMP* shot = record->OpenGLScreenShoot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->bitCount, 24);
  EXPECT_EQ(shot->width, kWidth);
  EXPECT_EQ(shot->height, kHeight);
  EXPECT_EQ(shot->bytesPerLine, kWidth * 3);
  EXPECT_EQ(shot->inLibrary, 0);
  EXPECT_EQ(shot->transparency, 0);
  const uint8_t* first = GetBmpLine(shot, 0);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[2], 255);
  const uint8_t* last = GetBmpLine(shot, kHeight - 1);
  // The blue clear of 255 is expected back as 254, as in the colour key test, while the drawn red
  // gives a full 255.
  EXPECT_EQ(last[0], 254);
  EXPECT_EQ(last[2], 0);
  DeleteBmp(shot);
}

TEST_F(OpenGLRecord, TheScreenshotCoversTheOutputRectangle) {
  // Smaller than the window on both sides, and 30 * 3 = 90 is no multiple of 4, so this covers the
  // cropping and the row padding together.
  record->SetOutputRect(tagRECT{0, 0, 30, 20});
  StartFrame(0);
  BMP* shot = record->OpenGLScreenShoot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 30);
  EXPECT_EQ(shot->height, 20);
  EXPECT_EQ(shot->bytesPerLine, 92);  // 90 padded to 4 bytes
  DeleteBmp(shot);
}

TEST_F(OpenGLRecord, ACircleIsARoundedPolygon) {
  StartFrame(0);
  record->DrawCircle(tagPOINT{20, 16}, 8, 0x0000FF00, 0);
  EXPECT_EQ(Presented(20, 16)[1], 255);
  // (13, 9) is 7 left and 7 up from the centre, about 9.9 away and so beyond radius 8, yet inside
  // the circle's bounding square. A plain square would fail here.
  EXPECT_EQ(vxtest::FramePixel(window.Window(), 13, 9)[1], 0);  // outside the rounded corner
  EXPECT_EQ(vxtest::FramePixel(window.Window(), 30, 16)[1], 0);
}
}  // namespace
