// The sky picture band and the horizon fog: where the band sits on the
// horizon, which rows of the picture it shows, the gradient above a tall
// band, the sideways scroll with the map's turn and the tiling that covers
// every column once, the picture lookup kept between frames, and the fog
// band's extent, colours and the horizons that draw none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "../hls_reference.h"
#include "datafiles/zip_reader.h"
#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/scene/sky_layers.h"
#include "mapview/stores/bmp_container.h"
#include "projection/map_projection.h"
#include "support/png_file.h"

namespace {

// Draws the sky and fog layers on a small software device and compares the pixels with values the
// tests work out themselves. SkyView joins a device, a projection whose horizon is set by hand,
// the settings and both layers; its SkyPictures registers itself as the device's picture source
// when constructed. Pictures are coded so that a screen pixel names the picture pixel it came
// from, while TileStart and ColumnShown restate the sideways placement independently of the layer.
// A test adds pictures, calls Place, then Sky or Fog, and reads the result through At.
// PackPictures takes the place of the coded pictures in the final test, which uses the language
// pack.
constexpr unsigned kBackground = 0x00302010;

// A 16-bit device picture whose pixel (x, y) is y << 8 | x, so a screen
// pixel tells which picture column and row it came from.
BMP* CodedPicture(int width, int height) {
  // The caller owns the returned picture; SkyPictures hands it to DeleteBmp on replacement or
  // destruction.
  BMP* bmp = CreateBmp();
  bmp->width = width;
  bmp->height = height;
  bmp->bitCount = 16;
  bmp->bytesPerLine = BytesPerLine(width, 16);
  bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * size_t(height), 1));
  // Column and row get eight bits each, so a code is unique up to 256 by 256; the widest picture
  // used here has 200 columns. Column 5 of row 1 is stored as 256 + 5 = 261.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) reinterpret_cast<uint16_t*>(bmp->pixels + y * bmp->bytesPerLine)[x] = uint16_t(y << 8 | x);
  return bmp;
}

// Returns a reference so that a test can also overwrite a pixel. It steps by bytesPerLine, not by
// width, and suits 16-bit pictures alone; x and y are not checked.
uint16_t& BmpPixel(BMP* bmp, int x, int y) { return reinterpret_cast<uint16_t*>(bmp->pixels + y * bmp->bytesPerLine)[x]; }

// A picture container of named sky pictures, each under its own handle.
class SkyPictures : public IVxDevWorkSpace {
 public:
  SkyPictures() { VxSetDevWorkSpace(this); }
  ~SkyPictures() override {
    // Unregisters before the pictures go, so the device's source does not point at deleted
    // bitmaps. It clears the registration even if another source was set meanwhile.
    VxSetDevWorkSpace(nullptr);
    for (auto& p : pictures) DeleteBmp(p.second);
  }
  // A copy would hold the same raw pointers and delete the pictures twice.
  SkyPictures(const SkyPictures&) = delete;
  SkyPictures& operator=(const SkyPictures&) = delete;

  // Adding a name again deletes the old picture, so pointers returned earlier for that name become
  // invalid. The new picture stays owned by the map.
  BMP* Add(const std::u16string& name, int width, int height) {
    BMP*& slot = pictures[name];
    if (slot) DeleteBmp(slot);
    slot = CodedPicture(width, height);
    return slot;
  }
  // A non-null token in place of a real container. Both lookups below ignore it and search the
  // map, so it must not be dereferenced.
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(32); }
  // A handle is the position in the map's name order. With day and night pictures present,
  // SKY_DAY.bmp is 0 and SKY_NIGHT.bmp is 1; a night picture alone would be 0 and move to 1 once
  // the day picture is added.
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override {
    unsigned h = 0;
    for (auto& p : pictures)
      if (h++ == handle) return p.second;
    return nullptr;
  }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    // Counted before the search, so misses count too; the test of the remembered lookup depends on
    // that.
    ++nameLookups;
    unsigned h = 0;
    for (auto& p : pictures) {
      if (p.first == name) {
        *handle = h;
        return p.second;
      }
      ++h;
    }
    *handle = unsigned(-1);
    return nullptr;
  }

  std::map<std::u16string, BMP*> pictures;
  int nameLookups = 0;
};

// One view: the device, a tilted projection with its horizon row and
// pivot, the view settings and the two layers.
struct SkyView {
  SkyView(int width, int height) : projection(false) {
    EXPECT_EQ(device.Initialize(nullptr, unsigned(width), unsigned(height), 3.0, 0), 1);
    device.FillSurface(kBackground);
    const tagRECT out = device.GetOutputRect(nullptr);
    settings.tilted = 1;
    settings.windowLeft = int32_t(out.left);
    settings.windowTop = int32_t(out.top);
    // The output rectangle's right and bottom are exclusive while the settings hold the last
    // column and row, hence the minus one: a right edge of 64 gives 63.
    settings.windowRight = int32_t(out.right) - 1;
    settings.windowBottom = int32_t(out.bottom) - 1;
    // A horizon at row 0 leaves no room for sky, so a test has to call Place before it expects any
    // drawing.
    Place(0, tagPOINT{0, 0}, 0.0);
  }
  // Changes the rotation alone and passes null for the rest of the camera. The tilt flag and
  // horizon are written after the camera call, so that these values are the ones the layers meet.
  // The flag is set to 1 on each call, which means a test of an untilted projection must clear it
  // afterwards.
  void Place(int32_t horizon, tagPOINT pivot, double rotation) {
    projection.SetScreenGeo(pivot);
    projection.SetProjCamera(nullptr, nullptr, &rotation, nullptr);
    projection.GetLean()->m_tilted = 1;
    projection.GetLean()->m_screenHorizon = horizon;
  }
  void Sky() { sky.Draw(&device, &settings, &projection, nullptr); }
  void Fog() { fog.Draw(&device, &settings, &projection, nullptr); }
  uint16_t At(int x, int y) {
    VIEWPORT* vp = device.GetViewport();
    // rowStride counts pixels, not bytes. Coordinates are not checked.
    return vp->pixels[ptrdiff_t(y) * vp->rowStride + x];
  }
  // Tests loop to the device's own output width rather than the requested one, so they do not
  // depend on the two being equal.
  int Width() { return int(device.GetOutputRect(nullptr).right); }
  bool Untouched() {
    VIEWPORT* vp = device.GetViewport();
    for (int y = 0; y < vp->height; ++y)
      for (int x = 0; x < vp->width; ++x)
        if (At(x, y) != VxColorToDevice(kBackground)) return false;
    return true;
  }

  // Declared first, so the source is registered before the device is set up and is destroyed last,
  // after the sky layer that keeps its picture lookup between draws.
  SkyPictures pictures;
  VxDevRecord device;
  VxProjection projection;
  VX_VIEW_SETTINGS settings;
  VxDrawBmpSky sky;
  VxDrawFog fog;
};

// The rule of the sideways placement: the tile start, then the picture
// column every screen column shows.
int64_t TileStart(int x0, int y0, double degrees, int width) {
  // With the pivot at (50, 300) and a turn of one degree the shift is 15.7, cut to 15, so the
  // start is 35; a picture 64 wide moves it to -29 and screen column 0 shows picture column 29.
  // Without the turn the start is -14 and column 0 shows 14. The result is at most 0, which keeps
  // the remainder in ColumnShown from going negative. The width must be positive or the loop would
  // not end.
  int64_t start = x0 - int64_t(std::trunc(y0 * 0.01745329252 * 3.0 * degrees));
  while (start > 0) start -= width;
  return start;
}
int ColumnShown(int64_t start, int x, int width) { return int((x - start) % width); }

// Compares the three colour bytes separately and ignores the top one. A tolerance is needed
// because a colour loses low bits on its way through the 16-bit device format.
bool Near(unsigned a, unsigned b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
  return true;
}

TEST(Sky, NothingIsDrawnWithoutASkyBelowTheTopOrAPictureOrATiltedView) {
  struct Case {
    const char* what;
    int32_t horizon;
    int tilted;
    VX_PALETTE_TYPE palette;
  } cases[] = {{"horizon at the top", 0, 1, VX_PALETTE_DAY},
               {"horizon above the top", -15, 1, VX_PALETTE_DAY},
               {"view not tilted", 30, 0, VX_PALETTE_DAY},
               {"no picture for the palette", 30, 1, VX_PALETTE_NONE},
               {"night picture missing", 30, 1, VX_PALETTE_NIGHT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkyView view(64, 48);
    // A day picture is present in all cases, so an empty result comes from the case's own
    // condition. For the night palette it also shows that the day picture is not used instead.
    view.pictures.Add(u"SKY_DAY.bmp", 16, 8);
    // This is the settings' tilt flag; Place below still sets the projection's own flag to 1, so
    // the sky has to obey the settings here.
    view.settings.tilted = c.tilted;
    view.settings.paletteType = c.palette;
    view.Place(c.horizon, tagPOINT{32, 40}, 0);
    view.Sky();
    EXPECT_TRUE(view.Untouched());
  }
}

TEST(Sky, ALowBandShowsThePicturesBottomRowsFromTheTop) {
  SkyView view(64, 48);
  view.pictures.Add(u"SKY_DAY.bmp", 20, 30);
  // Twelve rows of sky for a picture of thirty: screen row 0 shows picture row 18 and row 11 shows
  // row 29. With the pivot at x = 0 and no turn the tiles start at 0, so column 25 shows picture
  // column 5.
  view.Place(12, tagPOINT{0, 40}, 0);
  view.Sky();
  const int64_t start = TileStart(0, 40, 0, 20);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < view.Width(); ++x)
      ASSERT_EQ(view.At(x, y), (30 - 12 + y) << 8 | ColumnShown(start, x, 20)) << x << "," << y;
  // The horizon row itself is outside the band.
  for (int x = 0; x < view.Width(); ++x) EXPECT_EQ(view.At(x, 12), VxColorToDevice(kBackground));
}

TEST(Sky, ATallBandShowsTheWholePictureOnTheHorizonAndTheGradientAbove) {
  SkyView view(64, 60);
  BMP* picture = view.pictures.Add(u"SKY_NIGHT.bmp", 16, 10);
  const unsigned topLeft = 0x00C87850;  // 0x00BBGGRR
  // The gradient takes its colour from this pixel, so the coded value is replaced by a real
  // colour. For the same reason the loop below compares with the picture itself and not with the
  // row and column code.
  BmpPixel(picture, 0, 0) = VxColorToDevice(topLeft);
  // The colour as it reads back after the 16-bit round trip, which is the one the gradient can
  // start from.
  const unsigned shown = VxDeviceToColor(VxColorToDevice(topLeft));
  view.settings.paletteType = VX_PALETTE_NIGHT;
  // Horizon 50 less ten picture rows puts the picture on rows 40 to 49 and leaves rows 0 to 39 to
  // the gradient. The tile start is 8 - 16 = -8, so column 0 shows picture column 8.
  view.Place(50, tagPOINT{8, 40}, 0);
  view.Sky();
  const int64_t start = TileStart(8, 40, 0, 16);
  for (int y = 40; y < 50; ++y)
    for (int x = 0; x < view.Width(); ++x) {
      const int column = ColumnShown(start, x, 16);
      ASSERT_EQ(view.At(x, y), BmpPixel(picture, column, y - 40)) << x << "," << y;
    }
  for (int x = 0; x < view.Width(); ++x) EXPECT_EQ(view.At(x, 50), VxColorToDevice(kBackground));
  // The gradient runs from the darker, greyer turn of the top-left colour
  // at the view's top to that colour just above the picture.
  const unsigned darker = vxtest::ReferenceNightColour(shown, 0, -0.1, 0.9);
  for (int x = 0; x < view.Width(); x += 7) {
    EXPECT_TRUE(Near(VxDeviceToColor(view.At(x, 0)), darker, 10)) << std::hex << VxDeviceToColor(view.At(x, 0));
    EXPECT_TRUE(Near(VxDeviceToColor(view.At(x, 39)), shown, 10)) << std::hex << VxDeviceToColor(view.At(x, 39));
  }
}

TEST(Sky, TurningTheMapOneDegreeMovesTheSkyByThreePixelsPerDegreeOfPivotHeight) {
  // The cast cuts the shift to 15, as the truncation in TileStart does. It is less than the
  // picture's 64 columns, so a shift by a whole tile cannot be mistaken for it.
  const int pivotY = 300, moved = int(pivotY * 3 * M_PI / 180);  // 15.7 pixels
  SkyView view(160, 320);
  view.pictures.Add(u"SKY_DAY.bmp", 64, 4);
  view.Place(20, tagPOINT{50, pivotY}, 0);
  view.Sky();
  std::vector<uint16_t> before;
  for (int x = 0; x < view.Width(); ++x) before.push_back(view.At(x, 19));
  view.Place(20, tagPOINT{50, pivotY}, 1.0);
  view.Sky();
  // Column x now shows what column x + 15 showed before; the loop ends where the earlier row has
  // no such column. Row 19 is the last one above the horizon.
  for (int x = 0; x + moved < view.Width(); ++x) ASSERT_EQ(view.At(x, 19), before[size_t(x + moved)]) << x;
}

TEST(Sky, OverRandomTurnsAndWidthsEveryColumnShowsItsPictureColumnOnce) {
  // The fixed seed gives the same 200 rounds on each run, so a failure can be repeated.
  std::mt19937 random(57);
  for (int round = 0; round < 200; ++round) {
    const int pictureWidth = 1 + int(random() % 200), viewWidth = 2 + int(random() % 300);
    // Pivots left of the view and turns up to 359.99 degrees push the start far below zero: x0 =
    // 0, y0 = 499 and the largest turn give -9405, and with a picture 200 wide column 0 then shows
    // picture column 5.
    const int x0 = int(random() % 400) - 100, y0 = int(random() % 500);
    const double degrees = double(random() % 36000) / 100;
    SkyView view(viewWidth, 8);
    view.pictures.Add(u"SKY_DAY.bmp", pictureWidth, 2);
    view.Place(8, tagPOINT{x0, y0}, degrees);
    view.Sky();
    const int64_t start = TileStart(x0, y0, degrees, pictureWidth);
    // Row 7 lies just above the horizon and shows row 1 of the two-row picture, hence the 1 << 8
    // in the expected code.
    for (int x = 0; x < view.Width(); ++x)
      ASSERT_EQ(view.At(x, 7), 1 << 8 | ColumnShown(start, x, pictureWidth))
          << "picture " << pictureWidth << " view " << view.Width() << " pivot " << x0 << "," << y0 << " turn "
          << degrees << " column " << x;
  }
}

TEST(Sky, ThePictureIsLookedUpOnceAndAMissingOneOnlyAgainAfterAReset) {
  SkyView view(32, 32);
  view.pictures.Add(u"SKY_DAY.bmp", 8, 8);
  view.Place(16, tagPOINT{0, 0}, 0);
  unsigned long colour = 0;
  // There is no colour to give before a draw has found a picture.
  EXPECT_EQ(view.sky.GetHorizBottomColor(&view.device, &colour), 0);
  view.Sky();
  view.Sky();
  EXPECT_EQ(view.pictures.nameLookups, 1);
  ASSERT_EQ(view.sky.GetHorizBottomColor(&view.device, &colour), 1);
  // The expected colour is the code of the bottom row's first pixel, row 7 and column 0, converted
  // from the device format.
  EXPECT_EQ(colour, VxDeviceToColor(7 << 8));

  // The night picture is not there: looked up once, then not again.
  view.settings.paletteType = VX_PALETTE_NIGHT;
  // The reset drops the day picture; without a new one the colour below is refused again, and the
  // two draws together add one failed lookup.
  view.sky.BmpReset();
  view.Sky();
  view.Sky();
  EXPECT_EQ(view.pictures.nameLookups, 2);
  EXPECT_EQ(view.sky.GetHorizBottomColor(&view.device, &colour), 0);
  // Adding the picture does not undo the remembered miss: the count stays at 2 until the reset
  // lets the next draw look again.
  view.pictures.Add(u"SKY_NIGHT.bmp", 8, 8);
  view.Sky();
  EXPECT_EQ(view.pictures.nameLookups, 2);
  view.sky.BmpReset();
  view.Sky();
  EXPECT_EQ(view.pictures.nameLookups, 3);
  EXPECT_EQ(view.sky.GetHorizBottomColor(&view.device, &colour), 1);
}

TEST(Fog, NothingWithAHorizonFarAboveTheTopNegativeOrAnUntiltedView) {
  struct Case {
    const char* what;
    int32_t top, horizon;
    int tilted;
  } cases[] = {{"negative horizon", 0, -1, 1},
               {"20 pixels above the top", 30, 10, 1},
               {"more than 20 above", 30, 2, 1},
               {"view not tilted", 0, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkyView view(64, 64);
    // The limit is measured from the window's top: top 30 and horizon 10 are 20 apart and already
    // draw nothing. A horizon of -1 is refused although it is one row above a top of 0.
    view.settings.windowTop = c.top;
    view.Place(c.horizon, tagPOINT{32, 40}, 0);
    // Has to follow Place, which sets this flag to 1. The settings' flag stays 1, so the fog must
    // obey the projection's.
    view.projection.GetLean()->m_tilted = c.tilted;
    view.Fog();
    EXPECT_TRUE(view.Untouched());
  }
}

TEST(Fog, TheBandFadesFromTheHorizonColourThreeAboveToNothingTwentyOneBelow) {
  struct Case {
    VX_PALETTE_TYPE palette;
    unsigned bottom;
  } cases[] = {{VX_PALETTE_DAY, 0x00FFFFFF}, {VX_PALETTE_NIGHT, 0x00A0A0A0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette);
    SkyView view(64, 64);
    view.settings.paletteType = c.palette;
    view.settings.fogColour = 0x000000F8;
    // With the horizon at 20 the band starts on row 17, so row 16 must keep the background, and so
    // must row 42, past the 21 rows below the horizon.
    view.Place(20, tagPOINT{32, 40}, 0);
    view.Fog();
    for (int x = 0; x < view.Width(); ++x) {
      EXPECT_EQ(view.At(x, 16), VxColorToDevice(kBackground)) << x;
      EXPECT_TRUE(Near(VxDeviceToColor(view.At(x, 17)), 0x000000F8, 10)) << x;
      EXPECT_EQ(view.At(x, 42), VxColorToDevice(kBackground)) << x;
    }
    // Halfway down, half the way to the palette's colour at half opacity.
    const int mid = 17 + 12;
    // Averages the two end colours, then mixes the result equally with the background. By day red
    // is (248 + 255) / 2 = 251.5, and with the background's 16 it becomes 133; green gives 79 and
    // blue 87, so the expected colour is 0x00574F85.
    const unsigned expected = [&] {
      unsigned out = 0;
      for (int shift : {0, 8, 16}) {
        const double top = 0x000000F8 >> shift & 0xFF, bottom = c.bottom >> shift & 0xFF;
        const double back = kBackground >> shift & 0xFF;
        const double colour = (top + bottom) / 2;
        out |= unsigned(colour * 0.5 + back * 0.5) << shift;
      }
      return out;
    }();
    EXPECT_TRUE(Near(VxDeviceToColor(view.At(10, mid)), expected, 16))
        << std::hex << VxDeviceToColor(view.At(10, mid)) << " " << expected;
  }
}

// The language pack's picture container as the device's picture source.
class PackPictures : public IVxDevWorkSpace {
 public:
  explicit PackPictures(VX_PALETTE_TYPE palette) {
    // Each byte is widened to one UTF-16 unit, so this works for an ASCII path.
    const std::string p = VX_LANGUAGE_PACK;
    // The container is filled from the reader, so the reader must open first; if that fails the &&
    // skips the container and ok stays false for the test to assert on.
    ok = reader.Open(std::u16string(p.begin(), p.end()).c_str()) == 1 &&
         box.InitBySize(&reader, palette, tagSIZE{480, 800}, &changed) == 1;
    VxSetDevWorkSpace(this);
  }
  ~PackPictures() override { VxSetDevWorkSpace(nullptr); }
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return &box; }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override {
    VX_BMP_RECORD* r = box.GetBmpByHandle(handle);
    return r ? r->bmp : nullptr;
  }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    VX_BMP_RECORD* r = box.GetBmpByName(name, handle);
    return r ? r->bmp : nullptr;
  }

  // Declared before the container that was initialised with its address, so it is destroyed after
  // it.
  VxDataReaderZip reader;
  VxBmpContainer box;
  int changed = 0;
  bool ok = false;
};

TEST(Sky, ThePacksSkyPicturesSitOnTheHorizonWithTheFogOverIt) {
  for (VX_PALETTE_TYPE palette : {VX_PALETTE_DAY, VX_PALETTE_NIGHT}) {
    SCOPED_TRACE(palette);
    PackPictures pack(palette);
    ASSERT_TRUE(pack.ok);
    unsigned handle = 0;
    VX_BMP_RECORD* picture = pack.box.GetBmpByName(palette == VX_PALETTE_DAY ? u"SKY_DAY.bmp" : u"SKY_NIGHT.bmp", &handle);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->bmp->bitCount, 16u);
    const int width = picture->bmp->width, height = picture->bmp->height;

    SkyView view(400, 200);
    // SkyView's own SkyPictures took over the registration when the view was built, so the pack is
    // registered again. The device is then initialised once more with the pack in place, and its
    // surface filled anew.
    VxSetDevWorkSpace(&pack);
    ASSERT_EQ(view.device.Initialize(nullptr, 400, 200, 3.0, 0), 1);
    view.device.FillSurface(kBackground);
    view.settings.paletteType = palette;
    view.Place(120, tagPOINT{200, 150}, 30.0);
    view.Sky();
    unsigned long bottom = 0;
    ASSERT_EQ(view.sky.GetHorizBottomColor(&view.device, &bottom), 1);
    // The shift is 150 * 0.0523599 * 30 = 235.6, cut to 235, so the start is 200 - 235 = -35.
    const int64_t start = TileStart(200, 150, 30.0, width);
    for (int x = 0; x < view.Width(); ++x)
      ASSERT_EQ(view.At(x, 119), BmpPixel(picture->bmp, ColumnShown(start, x, width), height - 1)) << x;
    EXPECT_NE(view.At(0, 0), VxColorToDevice(kBackground));  // the gradient above the picture
    // The fog begins with the colour at the sky's lower edge, so the sky must be drawn first: that
    // draw is what makes the colour available.
    view.settings.fogColour = unsigned(bottom);
    view.Fog();

    std::vector<uint32_t> rgb;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < view.Width(); ++x) {
        const uint32_t c = VxDeviceToColor(view.At(x, y));
        // Swaps red and blue, since device colours are 0x00BBGGRR and the PNG rows are filled as
        // 0x00RRGGBB: 0x00302010 becomes 0x00102030.
        rgb.push_back((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16);
      }
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(palette == VX_PALETTE_DAY ? "sky_day" : "sky_night"),
                                 view.Width(), 200, rgb.data()));
  }
}

}  // namespace
