// The building layer in a tilted view on a software record: back faces,
// shaded walls, the opaque and the draw-once regimes, and a small tilted
// scene of houses with sky, fog, a shadow and a track saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "device/record/work_space_link.h"
#include "device/scene3d/draw_shadows.h"
#include "device/scene3d/draw_sky.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/draw_track.h"
#include "device/scene3d/software_record.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "projection/map_projection.h"
#include "support/png_file.h"

namespace {

// Draws houses in a tilted view and checks which walls are kept, how they are textured, shaded and
// layered, and where they land on the screen. TiltedScene owns the projection, the settings, the
// object list and the drawer, while WallTextures stands in as the registered work space that hands
// out bitmaps by name or handle. A test sets the regime and the settings, calls StartDraw, which
// loads the textures, adds houses and then calls Draw, which sorts the objects before painting.
// Expected positions come from the same projection, so probes follow the camera if it changes.
constexpr int kW = 320, kH = 240;

// The set points at the settings and projection of this object, and the drawer at its object list.
// A copied scene would still point into the one it was copied from, so scenes are built in place
// and not passed by value.
struct TiltedScene {
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VX_VIEW_OBJ_SET set;
  vx_vector<c3DObject> objects;
  VxDrawTexture houses;

  TiltedScene() {
    // The pivot is at (160, 160), two thirds down the picture. The tests place their houses around
    // this point as (cx, cy).
    const tagPOINT pivot = {kW / 2, kH * 2 / 3};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    const unsigned scale = 2000;
    const GEO_POINT centre = {48.0, 11.0};
    const double pitch = 55;
    projection.SetProjCamera(&scale, &centre, nullptr, &pitch);
    const cFrame screen(0, 0, kW, kH);
    // SetClipWindow fills planeFrame, which the lines below read, so it must come after the camera
    // is set and before them. EXPECT is used because a fatal ASSERT cannot stand in a constructor.
    EXPECT_EQ(projection.GetLean()->SetClipWindow(&screen, &screen, &settings.planeFrame), 1);
    settings.windowRight = kW;
    settings.windowBottom = kH;
    // Puts the near cut 1000 plane units beyond the frame, so that the houses of most tests do not
    // touch it; TileEdgesOfACutWall moves it back on purpose.
    settings.clipRectCopy.y2 = settings.planeFrame.y2 + 1000;
    settings.lineHorizon.limit = settings.planeFrame.y2 - settings.planeFrame.y1;
    set.settings = &settings;
    set.projection = &projection;
    houses.SetObjectContainer(&objects);
  }
  // A closed square footprint of side s with its top-left corner at (x, y).
  static std::vector<tagPOINT> Square(int x, int y, int s) {
    // Five points, the last equal to the first, so the part size passed on is 5 and not 4.
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
  }
  // The textures are 8 texels wide, so the default of 10 texels a metre repeats one every 0.8 m,
  // and 0.5 makes a tile of 16 m.
  bool Add(const std::vector<tagPOINT>& ring, uint32_t colour, int metres, unsigned id,
           double texelsPerMetre = 10.0) {
    // This array and the house are locals, so the pointers handed to AddHouse end with this call.
    const uint32_t sizes[] = {uint32_t(ring.size())};
    VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house;
    house.colour = colour;
    house.partCount = 1;
    house.points = ring.data();
    house.partSizes = sizes;
    return houses.AddHouse(&set, &house, metres, texelsPerMetre, id);
  }
  // Sorts the object list that the drawer points to, so it has to run after the last Add and after
  // the regime is chosen.
  void Draw(VxDevRecord* dev) {
    bool nearFirst = houses.DrawOnce() != 0;
    std::sort(objects.begin(), objects.end(), [nearFirst](const c3DObject& a, const c3DObject& b) {
      // A smaller depthKey is nearer. In the draw-once regime the first wall to reach a pixel
      // keeps it, so near ones go first; in the opaque regime later walls paint over earlier ones,
      // so far ones go first.
      return nearFirst ? a.depthKey < b.depthKey : a.depthKey > b.depthKey;
    });
    houses.Draw(dev, &settings, &projection, nullptr);
  }
  // The screen point of a plane point on the ground.
  tagPOINT Ground(tagPOINT plane) const {
    tagPOINT screen{0, 0};
    projection.GetLean()->PlaneToScreen(&plane, 0, &screen, static_cast<double*>(nullptr));
    return screen;
  }
  // Counts the records kept for walls only, so roofs do not add to the number.
  int Walls() const {
    return int(std::count_if(houses.Records().begin(), houses.Records().end(),
                             [](const cHouseTexture& r) { return r.kind == cHouseTexture::kWall; }));
  }
};

// A work space whose picture container holds the wall textures named in
// `names` (handles 1, 2, ...), each an 8 x 8 16-bit bitmap in one device
// colour of `colours`.
class WallTextures : public IVxDevWorkSpace {
 public:
  explicit WallTextures(std::vector<std::u16string> names, std::vector<uint16_t> colours = {})
      : m_names(std::move(names)) {
    for (size_t i = 0; i < m_names.size(); ++i) {
      BMP* bmp = CreateBmp();
      // Eight pixels of two bytes make a row of 16 bytes without padding, which lets the loop
      // below fill the bitmap as 64 pixels in a row.
      bmp->width = 8, bmp->height = 8, bmp->bitCount = 16;
      bmp->bytesPerLine = BytesPerLine(8, 16);
      bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * 8, 1));
      // A name without a colour gets 0, which is black; tests that only count textures pass no
      // colours.
      uint16_t c = i < colours.size() ? colours[i] : 0;
      for (int k = 0; k < 64; ++k) reinterpret_cast<uint16_t*>(bmp->pixels)[k] = c;
      m_bmps.push_back(bmp);
    }
    // Registered last, when the bitmaps are ready to be asked for.
    VxSetDevWorkSpace(this);
  }
  ~WallTextures() override {
    // Unregistered before the bitmaps are deleted, so that no lookup can return a deleted one. The
    // previous work space is not put back.
    VxSetDevWorkSpace(nullptr);
    for (BMP* b : m_bmps) DeleteBmp(b);
  }
  // A window of `glass` in every texture, away from the key pixel.
  void Windows(uint16_t glass) {
    for (BMP* b : m_bmps)
      for (int y = 1; y < 5; ++y)
        for (int x = 2; x < 6; ++x) reinterpret_cast<uint16_t*>(b->pixels)[y * 8 + x] = glass;
  }
  // Columns 0 to 3 of every texture in `left`, 4 to 7 in `right`.
  void Halves(uint16_t left, uint16_t right) {
    for (BMP* b : m_bmps)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) reinterpret_cast<uint16_t*>(b->pixels)[y * 8 + x] = x < 4 ? left : right;
  }
  // Just a non-null mark: both lookups below ignore their container argument, and the pointer must
  // not be dereferenced.
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(32); }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override {
    // Handles start at 1, so 0 gives null, and so does the unsigned(-1) that a failed name lookup
    // leaves behind.
    return handle >= 1 && handle <= m_bmps.size() ? m_bmps[handle - 1] : nullptr;
  }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    *handle = unsigned(-1);
    // The loop does not stop at a match, so of two equal names the last one wins.
    for (size_t i = 0; i < m_names.size(); ++i)
      if (VXString(name) == VXString(m_names[i].c_str())) *handle = unsigned(i + 1);
    return *handle == unsigned(-1) ? nullptr : m_bmps[*handle - 1];
  }

 private:
  std::vector<std::u16string> m_names;
  std::vector<BMP*> m_bmps;
};

TEST(DrawTextureHouses, OneTextureByDayTwoAtNightMissingOnesDropped) {
  WallTextures ws({u"WALL_01_DAY.bmp", u"WALL_01_NIGHT.bmp", u"WALL_01_1_NIGHT.bmp"});
  auto rec = PlainRecord(kW, kH, 0);
  struct Case {
    VX_PALETTE_TYPE palette;
    size_t textures;
  } cases[] = {{VX_PALETTE_DAY, 1}, {VX_PALETTE_NIGHT, 2}, {VX_PALETTE_NONE, 0}};
  TiltedScene scene;
  for (const Case& c : cases) {
    scene.settings.paletteType = c.palette;
    // Reset makes the next StartDraw load again; without it the second palette would still see the
    // textures of the first.
    scene.houses.Reset();
    scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
    EXPECT_EQ(scene.houses.Textures().size(), c.textures) << c.palette;
  }
  // Loaded once until the next Reset.
  scene.settings.paletteType = VX_PALETTE_DAY;
  // The last case loaded nothing, and that counts as loaded: the day palette finds no texture
  // although its bitmap is there.
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  EXPECT_EQ(scene.houses.Textures().size(), 0u);
  // Takes over from ws as the registered work space. It holds just one of the two night textures,
  // and the missing one is dropped without an empty slot.
  WallTextures dayOnly({u"WALL_01_NIGHT.bmp"});
  scene.settings.paletteType = VX_PALETTE_NIGHT;
  scene.houses.Reset();
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  EXPECT_EQ(scene.houses.Textures().size(), 1u);
}

TEST(DrawTextureHouses, FiveMetreAndFarHousesStaySolid) {
  WallTextures ws({u"WALL_01_DAY.bmp"});
  const int cx = kW / 2, cy = kH * 2 / 3;
  auto rec = PlainRecord(kW, kH, 0);
  struct Case {
    int metres, planeY;
    // The pairs isolate one limit each: 5 m against 6 m at the same place shows that the height
    // must exceed 5 m, and the last two rows differ only in distance.
    bool textured;
  } cases[] = {{5, -60, false}, {6, -60, true}, {15, -60, true}, {15, -400, false}};
  for (const Case& c : cases) {
    TiltedScene scene;
    scene.settings.textureFlag = 1;
    scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
    ASSERT_EQ(scene.houses.Textures().size(), 1u);
    ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy + c.planeY, 40), 0x808080, c.metres, 1));
    bool textured = false;
    // Index 0 is the single texture loaded; one record that uses it is enough to call the house
    // textured.
    for (const cHouseTexture& r : scene.houses.Records()) textured |= r.textureIndex == 0;
    EXPECT_EQ(textured, c.textured) << c.metres << " " << c.planeY;
  }
}

// The pixel colours on the near wall of a tall textured house drawn opaque.
std::set<uint16_t> WallColours(VX_PALETTE_TYPE palette, uint32_t tint, std::vector<uint16_t>* all = nullptr) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  scene.settings.textureFlag = 1;
  scene.settings.paletteType = palette;
  auto rec = PlainRecord(kW, kH, 0);
  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  const auto ring = TiltedScene::Square(cx - 60, cy - 40, 120);
  const uint32_t sizes[] = {uint32_t(ring.size())};
  VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house;
  house.colour = 0x808080;
  house.partCount = 1;
  house.points = ring.data();
  house.partSizes = sizes;
  // Add has no tint argument, so the house is filled in here. A tint of 0xFFFFFFFF means that the
  // texture keeps its colours.
  house.tintColour = tint;
  EXPECT_TRUE(scene.houses.AddHouse(&scene.set, &house, 40, 10.0, 7));
  scene.Draw(rec.get());
  // The near wall runs from cx - 60 to cx + 60 at plane row cy + 80. Stopping 10 units short of
  // both ends keeps its outline and the side walls out of the sample.
  const tagPOINT a = scene.Ground({cx - 50, cy + 80}), b = scene.Ground({cx + 50, cy + 80});
  std::set<uint16_t> colours;
  // Samples rows from 30 to 6 above the ground line, inside a wall 40 m high. The record starts
  // black, so a gap in the wall would add 0 to the set.
  for (int y = a.y - 30; y < a.y - 5; ++y)
    for (int x = a.x; x <= b.x; ++x) {
      colours.insert(Pixel(*rec, x, y));
      // Pixels are appended row by row, so two frames can be compared place by place and not just
      // by their colours.
      if (all) all->push_back(Pixel(*rec, x, y));
    }
  return colours;
}

constexpr uint16_t kDay = 0x1234, kDark = 0x0421, kLit = 0x7FE0, kLeftHalf = 0x001F, kRightHalf = 0x7C00;

TEST(DrawTextureHouses, WallsShowTheirTextureByDay) {
  WallTextures ws({u"WALL_01_DAY.bmp"}, {kDay});
  EXPECT_EQ(WallColours(VX_PALETTE_DAY, 0xFFFFFFFFu), (std::set<uint16_t>{kDay}));
}

TEST(DrawTextureHouses, NightWallsMixDarkAndLitTilesTheSameEveryFrame) {
  WallTextures ws({u"WALL_01_NIGHT.bmp", u"WALL_01_1_NIGHT.bmp"}, {kDark, kLit});
  std::vector<uint16_t> first, second;
  // Both colours must occur, so a wall made only of dark or only of lit tiles fails.
  EXPECT_EQ(WallColours(VX_PALETTE_NIGHT, 0xFFFFFFFFu, &first), (std::set<uint16_t>{kDark, kLit}));
  WallColours(VX_PALETTE_NIGHT, 0xFFFFFFFFu, &second);
  // Each call builds a new scene, so an equal picture means that the choice of lit tiles does not
  // depend on earlier frames.
  EXPECT_EQ(first, second);
}

TEST(DrawTextureHouses, TintReplacesTheKeyColourAndLeavesTexturesAsTheyWere) {
  WallTextures ws({u"WALL_01_DAY.bmp"}, {kDay});
  const uint32_t tint = 0x00FF00;
  // The bitmap has one colour, so replacing the key colour turns the whole wall to the tint.
  EXPECT_EQ(WallColours(VX_PALETTE_DAY, tint), (std::set<uint16_t>{VxColorToDevice(tint)}));
  // The texture is back to its own colour for the next untinted wall.
  EXPECT_EQ(WallColours(VX_PALETTE_DAY, 0xFFFFFFFFu), (std::set<uint16_t>{kDay}));
}

// The screen columns of one row where the wall's texture turns from one
// half to the other, for a house whose near side is the frame's cut at
// plane row `cut`.
std::vector<int> TileEdgesOfACutWall(int cut, int row) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  scene.settings.textureFlag = 1;
  // The cut lies on the same plane row as the near side of the ring, so the left wall counts as
  // beginning on it.
  scene.settings.clipRectCopy.y2 = cut;
  auto rec = PlainRecord(kW, kH, 0);
  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  const std::vector<tagPOINT> ring = {{cx + 60, cy - 100}, {cx + 100, cy - 100}, {cx + 100, cut},
                                      {cx + 60, cut},      {cx + 60, cy - 100}};
  EXPECT_TRUE(scene.Add(ring, 0x808080, 40, 1, 0.5));  // tiles of 16 m
  scene.Draw(rec.get());
  std::vector<int> edges;
  for (int x = 1; x < kW; ++x) {
    const uint16_t a = Pixel(*rec, x - 1, row), b = Pixel(*rec, x, row);
    // Only changes between the two halves count; edges against the black record, the roof or
    // another colour are passed over.
    if (a != b && (a == kLeftHalf || a == kRightHalf) && (b == kLeftHalf || b == kRightHalf)) edges.push_back(x);
  }
  return edges;
}

TEST(DrawTextureHouses, AWallBeginningOnTheCutKeepsItsTilesAnchoredAtItsFarEnd) {
  WallTextures ws({u"WALL_01_DAY.bmp"});
  ws.Halves(kLeftHalf, kRightHalf);
  const int cy = kH * 2 / 3;
  // The left wall runs from the cut (near) to the far corner; the view
  // moves so that the cut falls a quarter and a half tile nearer.
  const tagPOINT farEnd = TiltedScene().Ground({kW / 2 + 60, cy - 100});
  // Two rows above the ground at the far corner, the row stays on the wall along its whole length,
  // because nearer parts of the wall start lower and reach higher.
  const int row = farEnd.y - 2;
  const std::vector<int> first = TileEdgesOfACutWall(cy + 20, row);
  ASSERT_GE(first.size(), 3u);
  // The far end is nearer the middle of the screen: the first edges are
  // those of the far tiles; the last one may be the partial tile at the cut.
  for (int cut : {cy + 29, cy + 46}) {
    const std::vector<int> moved = TileEdgesOfACutWall(cut, row);
    ASSERT_GE(moved.size(), first.size() - 1) << cut;
    // Tiles counted from the near end would move with the cut, while those counted from the far
    // end stay within a pixel. The last edge of the first view is not compared.
    for (size_t i = 0; i + 1 < first.size(); ++i) EXPECT_NEAR(moved[i], first[i], 1) << cut << " edge " << i;
  }
}

TEST(DrawTextureHouses, WallsSeenFromBehindAreNotAdded) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  for (int reversed = 0; reversed < 2; ++reversed) {
    TiltedScene scene;
    auto ring = TiltedScene::Square(cx - 20, cy - 60, 40);
    // Turning the ring round changes its direction but not its shape, so the choice of visible
    // walls must not depend on the order of the points.
    if (reversed) std::reverse(ring.begin(), ring.end());
    auto rec = PlainRecord(kW, kH, 0xFFFFFF);
    scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
    ASSERT_TRUE(scene.Add(ring, 0x808080, 15, 1));
    // In front of the eye and centred: the near wall and the roof only.
    EXPECT_EQ(scene.Walls(), 1) << reversed;
    EXPECT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects[0].roofCount, 1);
  }
}

TEST(DrawTextureHouses, NearerHouseCoversTheFartherInTheOpaqueRegime) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0xFFFFFF);
  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  // The far house ends at plane row cy - 50 and the near one starts at cy - 40, so they do not
  // touch but overlap on the screen.
  auto farRing = TiltedScene::Square(cx - 20, cy - 90, 40), nearRing = TiltedScene::Square(cx - 20, cy - 40, 40);
  ASSERT_TRUE(scene.Add(nearRing, 0x0000FF, 40, 2));  // added first, drawn last
  ASSERT_TRUE(scene.Add(farRing, 0xFF0000, 40, 1));
  scene.Draw(rec.get());
  // The near house's front wall, in the middle of its bottom edge.
  const tagPOINT ground = scene.Ground({cx, cy});
  // Three rows above the foot of the near wall. The wall is shaded, so its red is only known to be
  // above 0, while any blue would come from the far house.
  uint16_t px = Pixel(*rec, ground.x, ground.y - 3);
  EXPECT_GT(px >> 10 & 31, 0) << std::hex << px;  // red channel of 0x0000FF
  EXPECT_EQ(px & 31, 0) << std::hex << px;
}

TEST(DrawTextureHouses, DrawOnceBlendsOnlyTheNearerTranslucentWall) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0);
  scene.houses.SetWallDrawParams(0, 2, true);
  ASSERT_EQ(scene.houses.DrawOnce(), 1);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 90, 40), 0xFF0000, 40, 1));
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 40, 40), 0x0000FF, 40, 2));
  // The near house was added second, so this result also depends on the sort putting it first.
  scene.Draw(rec.get());
  const tagPOINT ground = scene.Ground({cx, cy});
  // Black under one blend of the near wall's shaded red at 196.
  uint16_t px = Pixel(*rec, ground.x, ground.y - 3);
  EXPECT_EQ(px & 31, 0) << std::hex << px;
  EXPECT_GT(px >> 10 & 31, 0) << std::hex << px;
  // One blend at 196 >> 3 = 24 of 32 can lift black to 31 * 24 / 32 = 23 at most, so a higher red
  // would mean a second blend.
  EXPECT_LE(px >> 10 & 31, 31 * 24 / 32) << std::hex << px;
}

TEST(DrawTextureHouses, LevelTwoFiftyFiveOutlinesWithoutFilling) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0);
  scene.houses.SetWallDrawParams(0x00FF00, 255, true);
  // Level 255 outranks the true passed beside it: the draw-once regime stays off, and Draw sorts
  // far objects first.
  EXPECT_EQ(scene.houses.DrawOnce(), 0);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 40, 40), 0xFF0000, 40, 1));
  scene.Draw(rec.get());
  const tagPOINT ground = scene.Ground({cx, cy});
  EXPECT_EQ(Pixel(*rec, ground.x, ground.y - 10), 0);  // inside the wall: not filled
  int outline = 0, other = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint16_t px = Pixel(*rec, x, y);
      outline += px == VxColorToDevice(0x00FF00);
      other += px != 0 && px != VxColorToDevice(0x00FF00);
    }
  EXPECT_GT(outline, 40);
  // The lines are opaque, so a pixel is either black or exactly the outline colour; a shade or a
  // blend would be counted in other.
  EXPECT_EQ(other, 0);
}

// One house under the sky in the tilted view, checked where the projection
// puts it: the roof in the house colour at its height, the front wall in a
// shade of it between the ground and the roof, the ground around and
// behind it untouched, and the sky on every row above the horizon.
TEST(DrawTextureHouses, TheTiltedFrameShowsWallsRoofAndSkyWhereTheyProject) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  constexpr uint32_t kGround = 0xB0C8B0, kHouse = 0x0000FF;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, kGround);
  VxDrawSky sky(nullptr, nullptr);
  sky.SetColors(1);
  // The sky goes first, because the houses paint over whatever is already there.
  sky.DrawSky(rec.get(), &scene.settings, &scene.projection);
  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 40, 40), kHouse, 20, 1));
  scene.Draw(rec.get());

  const VxProjection::VxLean* lean = scene.projection.GetLean();
  // The height in plane units must come from the same 20 m that were given to Add, or the raised
  // points would miss the roof.
  const vxlong h = vxlong(scene.projection.MetersToScreen(20));
  auto raised = [&](tagPOINT plane) {
    tagPOINT screen{0, 0};
    lean->PlaneToScreen(&plane, h, &screen, static_cast<double*>(nullptr));
    return screen;
  };
  // The middle, front edge and back edge of the footprint, lifted to roof height.
  const tagPOINT roof = raised({cx, cy - 20}), roofFront = raised({cx, cy}), roofBack = raised({cx, cy - 40});
  const tagPOINT foot = scene.Ground({cx, cy});
  ASSERT_LT(roofFront.y, foot.y) << "the roof stands above its footprint on the screen";
  const uint16_t ground = VxColorToDevice(kGround);
  EXPECT_EQ(Pixel(*rec, roof.x, roof.y), VxColorToDevice(kHouse)) << "the roof in the house colour";
  // Halfway between the foot and the front edge of the roof the pixel can only belong to the front
  // wall.
  const uint16_t wall = Pixel(*rec, foot.x, (foot.y + roofFront.y) / 2);
  EXPECT_GT(wall >> 10 & 31, 0) << std::hex << wall;
  // The low ten bits are green and blue, which a shade of pure red leaves at 0.
  EXPECT_EQ(wall & 0x3FF, 0) << "the front wall is a shade of the house colour: " << std::hex << wall;
  EXPECT_EQ(Pixel(*rec, foot.x, foot.y + 3), ground) << "in front of the house";
  EXPECT_EQ(Pixel(*rec, roofBack.x, roofBack.y - 3), ground) << "behind the roof";
  // The point is 40 units left of the house, on a row that crosses its front wall, so a wall drawn
  // too wide would show.
  EXPECT_EQ(Pixel(*rec, scene.Ground({cx - 60, cy}).x, foot.y - 2), ground) << "beside the house";

  const int horizon = lean->GetScreenHorizont();
  ASSERT_GT(horizon, 2);
  // The horizon must be above the back edge of the roof, or the house would cover rows that are
  // checked for sky.
  ASSERT_LT(horizon, roofBack.y);
  for (int y = 0; y < horizon; ++y)
    for (int x : {0, kW / 2, kW - 1}) EXPECT_NE(Pixel(*rec, x, y), ground) << "sky at " << x << "," << y;
  // The horizon row and the one after it are left out of both checks, as the exact last row of the
  // sky is tested elsewhere.
  for (int x : {0, kW / 2, kW - 1}) EXPECT_EQ(Pixel(*rec, x, horizon + 2), ground) << "ground below the horizon";
}

TEST(DrawTextureHouses, TiltedSceneIsSavedForReview) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  WallTextures ws({u"WALL_01_DAY.bmp"}, {VxColorToDevice(0xC0D0E0)});
  ws.Windows(VxColorToDevice(0x604020));
  TiltedScene scene;
  scene.settings.textureFlag = 1;
  auto rec = PlainRecord(kW, kH, 0xB0C8B0);
  VxDrawSky sky(nullptr, nullptr);
  sky.SetColors(1);
  // The layers are drawn from back to front: sky and fog, the shadow on the ground, the houses
  // over it and the track on top.
  sky.DrawSky(rec.get(), &scene.settings, &scene.projection);
  sky.DrawFog(rec.get(), &scene.settings, &scene.projection);

  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  tagPOINT road[4];
  const tagPOINT plane[4] = {{cx - 120, cy + 20}, {cx + 120, cy + 20}, {cx + 120, cy + 35}, {cx - 120, cy + 35}};
  // DrawShadow takes screen points, so the strip on the ground is projected corner by corner
  // first.
  for (int i = 0; i < 4; ++i) road[i] = scene.Ground(plane[i]);
  shadows.DrawShadow(road, 4);
  shadows.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);

  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  const uint32_t colours[] = {0x6080C0, 0x90A0B0, 0x4070A0, 0xA08070, 0x7090D0};
  // Each row holds the offset in x and y from the pivot and the height in metres. The last house
  // is 5 m high and so stays without a texture.
  const int at[][3] = {{-110, -80, 12}, {-50, -100, 30}, {20, -70, 20}, {70, -120, 45}, {-20, -20, 5}};
  for (unsigned i = 0; i < 5; ++i)
    scene.Add(TiltedScene::Square(cx + at[i][0], cy + at[i][1], 36), colours[i], at[i][2], i + 1);
  scene.Draw(rec.get());

  vx_vector<CTP_TrackSeg> track(1);
  for (int i = 0; i <= 20; ++i) {
    // The 21 points rise from (10, 230) to (310, 170) on the screen. They are turned into
    // coordinates here because the track layer projects them again.
    DBL_POINT screen{10.0 + 15 * i, kH - 10.0 - 3 * i};
    double lon = 0, lat = 0;
    // Longitude comes out first, while the track point below takes latitude first.
    scene.projection.ScreenToGeo(&screen, &lon, &lat);
    track[0].points.push_back(CTP_TrackPoint{lat, lon, 0});
  }
  VxDrawTrack trackLayer;
  // The layer is given a pointer, so the track must live until Draw has run.
  trackLayer.SetTrack(&track);
  trackLayer.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);

  std::vector<uint32_t> host(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) host[size_t(y) * kW + x] = VxDeviceToHost(Pixel(*rec, x, y));
  const std::string picture = vxtest::PicturePath("DrawTextureHouses_TiltedScene");
  EXPECT_TRUE(vxtest::WritePng(picture, kW, kH, host.data())) << picture;
  // Five houses must leave at least five walls, one for each on average.
  EXPECT_GT(scene.Walls(), 4);
  // The fog was drawn after the sky, so this also shows that it does not reach the top row.
  EXPECT_EQ(Pixel(*rec, kW / 2, 0), VxColorToDevice(0xDD850D)) << "sky on the top row";
}

}  // namespace

