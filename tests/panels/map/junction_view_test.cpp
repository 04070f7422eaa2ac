// The junction view over the writer's panel layouts: the picture handed over
// twice rebuilds nothing, a null one after it leaves an empty image; with
// the layout's "JunctionImage" rectangle the picture is stretched into it
// (pixels against the test's own scaling), without one the image is a copy,
// so rebuilding it never frees the container's picture (run under ASan);
// the panel drawn shows its image in its cell (left as PNG); and over our
// writer's road pictures, the next junction's picture replaces the last one
// even where the container loads it in the freed picture's place, and on
// OpenGL ES even though its texture keeps the image's name and size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/bitmaps/bitmap.h"
#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "mapdata/pictures/road_pictures.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/junction_view.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"
#include "../../mapdata/catalog/catalog_fixture.h"
#include "../../mapdata/pictures/picture_fixture.h"

namespace {

const int kW = 800, kH = 480;
// The layout's picture cell: x 400 to 760, y 264 to 456.
const int kCellX = 400, kCellY = 264, kCellW = 360, kCellH = 192;
// The picture: 4 x 2 blocks of 10 x 12 pixels, each of its own colour, with
// a magenta top-left pixel as the writer draws its pictures.
const int kBlockW = 10, kBlockH = 12, kPicW = 40, kPicH = 24;
const uint32_t kBlocks[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF}};
const uint32_t kMagenta = 0xFF00FF;

uint32_t PictureRgb(int x, int y) { return x == 0 && y == 0 ? kMagenta : kBlocks[y / kBlockH][x / kBlockW]; }

BMP* Picture() {
  BMP* bmp = CreateBmp();
  bmp->width = kPicW, bmp->height = kPicH, bmp->bitCount = 24;
  bmp->bytesPerLine = (kPicW * 3 + 3) & ~3;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine) * kPicH));
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) {
      uint8_t* p = GetBmpLine(bmp, y) + 3 * x;
      const uint32_t rgb = PictureRgb(x, y);
      p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);
    }
  return bmp;
}

// A 16-bit channel, by its mask, widened to 8 bits.
uint32_t Channel(uint16_t w, uint16_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const uint32_t max = mask >> shift;
  return ((w & mask) >> shift) * 255 / max;
}

uint32_t ImageRgb(BMP* bmp, int x, int y) {
  if (bmp->bitCount == 24) {
    const uint8_t* p = GetBmpLine(bmp, y) + 3 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  uint16_t w;
  std::memcpy(&w, GetBmpLine(bmp, y) + 2 * x, 2);
  return Channel(w, bmp->redMask) << 16 | Channel(w, bmp->greenMask) << 8 | Channel(w, bmp->blueMask);
}

BMP* Registered() {
  VXBmp* found = GetImageContainer()->_internal_get_image(u"junctionimage");
  return found && found->m_bmp && found->m_bmp->width > 0 ? found->m_bmp : nullptr;
}

class JunctionView : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterMapPanels();
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("panels.xml").c_str(), false);
    lm->SetDefaultCP(1033);
    GetImageContainer()->ClearMapBitmaps(true);
    GetExtRectContainer()->Clear();
    Page(u"JunctionView");
  }
  void TearDown() override {
    GetImageContainer()->ClearMapBitmaps(true);
    GetLangManager()->ResetManager();
    DeleteBmp(picture);
    DeleteBmp(other);
  }
  void Page(const vxchar* page) {
    view.SetMenuName(page);
    view.SetInited(false);
    VXPanel::SetDlgRect4All(0, 0, kW, kH);
  }

  guitest::OpenPack pack;
  VXJunctionViewPanel view{nullptr, 0, u"JunctionView"};
  BMP* picture = Picture();
  BMP* other = Picture();
};

TEST_F(JunctionView, ThePictureHandedOverAgainRebuildsNothing) {
  EXPECT_TRUE(view.IsHidden()) << "hidden until a picture arrives";
  view.SetHBMP(picture);
  EXPECT_FALSE(view.IsHidden());
  EXPECT_TRUE(view.IsChanged());
  view.SetHBMP(picture);
  EXPECT_FALSE(view.IsChanged());
  EXPECT_FALSE(view.IsHidden());
  ASSERT_TRUE(view.Init4Draw());
  EXPECT_EQ(Registered(), nullptr) << "no image built for an unchanged picture";

  view.SetHBMP(nullptr);
  EXPECT_TRUE(view.IsHidden());
  EXPECT_TRUE(view.IsChanged());
  GetImageContainer()->AddImageInfo(u"JunctionImage", Picture());
  ASSERT_TRUE(view.Init4Draw());
  EXPECT_EQ(Registered(), nullptr) << "a null picture leaves an empty image";
}

TEST_F(JunctionView, ThePictureIsStretchedIntoTheNamedRectangle) {
  view.SetHBMP(picture);
  ASSERT_TRUE(view.Init4Draw());
  const vxRect* rect = GetExtRectContainer()->GetRect(u"JunctionImage");
  ASSERT_NE(rect, nullptr) << "the layout reported its rectangle before drawing";
  EXPECT_TRUE(rect->left == kCellX && rect->top == kCellY && rect->right == kCellX + kCellW &&
              rect->bottom == kCellY + kCellH);
  BMP* image = Registered();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, kCellW);
  ASSERT_EQ(image->height, kCellH);
  // Scaled by 9 across and 8 down: the centre of each scaled block and the
  // scaled magenta pixel.
  for (int by = 0; by < 2; ++by)
    for (int bx = 0; bx < 4; ++bx) {
      const int x = (bx * kBlockW + kBlockW / 2) * kCellW / kPicW, y = (by * kBlockH + kBlockH / 2) * kCellH / kPicH;
      EXPECT_EQ(ImageRgb(image, x, y), kBlocks[by][bx]) << bx << "," << by;
    }
  EXPECT_EQ(ImageRgb(image, 4, 4), kMagenta);
  EXPECT_EQ(ImageRgb(image, 13, 4), kBlocks[0][0]);
}

// The picture belongs to the road-picture container: every rebuild
// destroys the image before, which must never be that picture.
TEST_F(JunctionView, WithoutARectangleTheImageIsACopyOfThePicture) {
  Page(u"JunctionViewPlain");
  for (BMP* next : {picture, other, picture}) {
    view.SetHBMP(next);
    ASSERT_TRUE(view.Init4Draw());
    EXPECT_EQ(GetExtRectContainer()->GetRect(u"JunctionImage"), nullptr);
    BMP* image = Registered();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, next);
    EXPECT_EQ(image->width, kPicW);
    EXPECT_EQ(ImageRgb(image, 0, 0), kMagenta);
    EXPECT_EQ(ImageRgb(image, 25, 15), kBlocks[1][2]);
  }
  view.SetHBMP(nullptr);
  ASSERT_TRUE(view.Init4Draw());
  // Both pictures are whole: the container frees them itself.
  EXPECT_EQ(GetBmpWidth(picture), kPicW);
  EXPECT_EQ(GetBmpWidth(other), kPicW);
}

TEST_F(JunctionView, TheDrawnPanelShowsItsImageInItsCell) {
  guitest::SoftwareFrame frame(kW, kH, 0x808080);
  view.SetHBMP(picture);
  ASSERT_TRUE(view.Init4Draw());
  view.Draw2VP(frame.Port().vp);
  frame.Save("junction_view_soft.png");
  EXPECT_TRUE(guitest::Near(frame.At(kCellX + 4, kCellY + 4), 0xFF00FF, 8)) << std::hex << frame.At(404, 268);
  EXPECT_TRUE(guitest::Near(frame.At(kCellX + 45, kCellY + 48), 0x0000FF, 8)) << "red block, 0x00BBGGRR";
  EXPECT_TRUE(guitest::Near(frame.At(kCellX + kCellW - 5, kCellY + kCellH - 5), 0xFF00FF, 8)) << "magenta block";
  EXPECT_TRUE(guitest::Near(frame.At(200, 300), 0x808080, 8)) << "nothing drawn beside the cell";
}

class Guided : public paneltest::RecordingController {
 public:
  Guided() { guided = true; }
  void* GetRoadPicsContainer() override { return roads; }
  cRoadPicsContainer* roads = nullptr;
};

// Two records of one junction whose ranges meet (bounds exclusive): 150 m
// is the second's, 50 m the first's, so the container goes from one
// picture to the other without a frame between; both are 48 x 32.
TEST_F(JunctionView, TheNextRecordsPictureReplacesTheLastOneWhereverItLies) {
  vxtest::TempDir dir;
  std::ofstream(dir.path() / "keys.txt") << "5 6 0 100\n5 6 99 300\n";
  const std::string map = vxtest::WriteMap(dir.path(), "junctions.vxmap",
                                           "--pictures " + (dir.path() / "pics").string() + " --road-pictures " +
                                               (dir.path() / "keys.txt").string());
  const vxtest::PictListing listing = vxtest::ReadPictListing(dir.path() / "pics" / "pictures.txt");
  ASSERT_EQ(listing.roads.size(), 2u);
  VxMapCatalog maps(nullptr);
  ASSERT_EQ(maps.AddMap(vxtest::Wide(map).c_str()), 0);
  ASSERT_EQ(maps.UpLoadMap(0), 1);
  std::filesystem::create_directories(dir.path() / "extract");
  cRoadPicsContainer roads;
  roads.Init(&maps, nullptr, nullptr);
  roads.SetExtractFolder(vxtest::Wide((dir.path() / "extract").string()).c_str());
  Guided state;
  state.roads = &roads;
  VXPanelController panels;
  ASSERT_TRUE(panels.InitByPanelsList(u"nav_screen"));
  ASSERT_TRUE(panels.SetCurPanelList(u"panels_main"));
  VXPanel::SetDlgRect4All(0, 0, kW, kH);
  // In software, then on OpenGL ES on Mesa, whose device keeps the image's
  // texture by its name and size.
  guitest::SoftwareFrame soft(kW, kH, 0x808080);
  guitest::GLFrame gl(kW, kH);
  ASSERT_TRUE(gl.Ok());
  const uint32_t sequence[] = {150, 50, 150, 50};
  for (size_t i = 0; i < 4; ++i) {
    const bool onGL = i >= 2;
    SCOPED_TRACE(testing::Message() << sequence[i] << (onGL ? " m on OpenGL" : " m in software"));
    ASSERT_EQ(roads.GetPictureState(0, sequence[i], 5, 6), 2);
    GetExtRectContainer()->Clear();
    if (onGL) gl.Begin(0x808080);
    panels.DrawScreenPanels(onGL ? gl.Port().vp : soft.Port().vp);
    if (onGL) gl.End();
    const uint32_t rgb = listing.roads[sequence[i] > 100 ? 1 : 0].rgb;
    BMP* image = Registered();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(guitest::Near(ImageRgb(image, kCellW / 2, kCellH / 2), rgb, 8))
        << std::hex << ImageRgb(image, kCellW / 2, kCellH / 2) << " for " << rgb;
    const uint32_t drawn = onGL ? gl.At(kCellX + kCellW / 2, kCellY + kCellH / 2)
                                : soft.At(kCellX + kCellW / 2, kCellY + kCellH / 2);
    const uint32_t want = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    EXPECT_TRUE(guitest::Near(drawn, want, 8)) << std::hex << drawn << " drawn for " << want;
  }
}

}  // namespace
