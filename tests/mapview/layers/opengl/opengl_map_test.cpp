// The map layer's OpenGL ES frame: the house description records, the wall
// textures by height, the styles by pattern type, what lines and areas take
// from their attributes (road classes, the night tint), the areas a tilted
// frame leaves out, the walls of a described house, the models of a tilted
// frame, and the Monaco frames on Mesa (llvmpipe) beside the software
// frames, of block cells and of classic cells (triangulated on OpenGL as
// they are filled in software), left as PNG for review
// (they carry "Data (c) OpenStreetMap contributors, ODbL 1.0").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../attribute_values.h"
#include "../map_frame_fixture.h"
#include "device/gl/fake_gl.h"
#include "mapview/layers/opengl/opengl_styles.h"
#include "graphics/viewport/pixel_format.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace {

using vxtest::FrameSetting;
using vxtest::Gl;
using vxtest::MapWorld;

TEST(OpenGLHouseRecords, RecordsOfADescription) {
  struct Case {
    const char16_t* text;
    int read;
    int t;
    unsigned c;
    int r;
    const char16_t* rest;  // what the cursor points at afterwards
  };
  const Case cases[] = {
      {u"t1c255r2", 1, 1, 255, 2, u""},
      {u"r3c16711680t0,t2", 1, 0, 16711680, 3, u"t2"},  // keys in any order
      {u"c7", 1, -1, 7, 0, u""},                        // missing keys stay as given
      {u"t123456789", 1, 123456789, 0xFFFFFF, 0, u""},  // nine digits
      {u"t1234567890", 0, -1, 0xFFFFFF, 0, nullptr},    // ten digits refused
      {u"", 0, -1, 0xFFFFFF, 0, nullptr},
      {u"t,t1", 0, -1, 0xFFFFFF, 0, nullptr},  // a key without digits
      {u"x1", 0, -1, 0xFFFFFF, 0, nullptr},
      {u",t1", 1, -1, 0xFFFFFF, 0, u"t1"},  // an empty record reads as no keys
  };
  for (const Case& c : cases) {
    const vxchar* cursor = c.text;
    int t = -1, r = 0;
    unsigned colour = 0xFFFFFF;
    const std::string name(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    ASSERT_EQ(VxDrawMap::ParseOpenGLHouseData(&cursor, &t, &colour, &r), c.read) << name;
    EXPECT_EQ(t, c.t) << name;
    EXPECT_EQ(colour, c.c) << name;
    EXPECT_EQ(r, c.r) << name;
    if (c.rest) {
      EXPECT_EQ(std::u16string(cursor), std::u16string(c.rest)) << name;
    }
  }
  const vxchar* none = nullptr;
  int t = 0, r = 0;
  unsigned colour = 0;
  EXPECT_EQ(VxDrawMap::ParseOpenGLHouseData(&none, &t, &colour, &r), 0);
}

TEST(OpenGLWallTextures, ElementAndVerticalExtentByHeight) {
  const struct {
    unsigned height, element;
    float extent;
  } cases[] = {{4, 1, 1.0f}, {15, 2, 1.25f}, {16, 3, 1.25f}, {5, 2, 0.25f}, {0, 1, 1.0f}, {48, 3, 4.0f}};
  for (const auto& c : cases) {
    const VX_OGL_WALL_TEXTURE w = VxOglWallTexture(c.height);
    EXPECT_EQ(w.element, c.element) << c.height;
    EXPECT_FLOAT_EQ(w.extent, c.extent) << c.height;
  }
}

TEST(OpenGLStyles, PatternTypesChooseMapElements) {
  const struct {
    int type, element, minUnits;
  } lines[] = {{7, 9, 10},  {8, 10, 4},  {9, 11, 4},  {10, 12, 4}, {11, 13, 8}, {12, 14, 8},
               {13, 15, 4}, {14, 16, 10}, {17, -1, 0}, {1, -1, 0},  {5, -1, 0},  {15, -1, 0}};
  for (const auto& c : lines) {
    const VX_OGL_LINE_STYLE s = VxOglLineStyle(c.type);
    EXPECT_EQ(s.element, c.element) << c.type;
    if (c.element >= 0) {
      EXPECT_EQ(s.minUnits, c.minUnits) << c.type;
    }
  }
  const struct {
    int type, element;
  } areas[] = {{2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {15, 17}, {16, 18}, {17, -1}, {1, -1}, {7, -1}, {14, -1}};
  for (const auto& c : areas) EXPECT_EQ(VxOglAreaElement(c.type), c.element) << c.type;
}

TEST(OpenGLModelCoordinates, PairsAreTheFirstTwoOfEachStoredTriple) {
  // Three vertices stored as (s, t, r) triples one byte off alignment.
  const int16_t triples[9] = {10, 11, 99, 20, 21, 98, -30, 31, 97};
  std::vector<char> block(1 + sizeof triples);
  std::memcpy(block.data() + 1, triples, sizeof triples);
  vx_vector<short> out;
  const short* uv = VxModelUvPairs(reinterpret_cast<const short*>(block.data() + 1), 3, &out);
  EXPECT_EQ(std::vector<short>(uv, uv + 6), (std::vector<short>{10, 11, 20, 21, -30, 31}));
}

// A counted text attribute: its first unit is its length.
struct Counted {
  explicit Counted(const std::u16string& s) : units(1, char16_t(s.size())) { units += s; }
  std::u16string units;
};

using vxtest::IntAttribute;
using vxtest::TextAttribute;

TEST(OpenGLAreaValues, Attribute102LeavesTheAreaOutOnlyWhileHousesAreRaised) {
  const Counted one(u"A"), two(u"AB");
  const struct {
    std::vector<VX_ATTRIBUTE> attrs;
    int raise, skip;
    uint32_t height;
    int32_t house;
  } cases[] = {
      {{IntAttribute(102, 1)}, 1, 1, 15, 1},
      {{IntAttribute(102, 1)}, 0, 0, 15, 1},
      {{IntAttribute(17516, 4), TextAttribute(17522, one.units.c_str(), VX_ATTR_COUNTED)}, 1, 0, 12, 1},
      {{TextAttribute(17522, two.units.c_str(), VX_ATTR_COUNTED)}, 1, 0, 15, 0},
      {{}, 1, 0, 15, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    uint32_t height = 0;
    int32_t house = -1;
    EXPECT_EQ(VxOglAreaValues(c.attrs.data(), unsigned(c.attrs.size()), c.raise, &height, &house), c.skip) << i;
    EXPECT_EQ(height, c.height) << i;
    EXPECT_EQ(house, c.house) << i;
  }
}

const GEO_POINT kMonacoCentre{43.7384, 7.4246};

FrameSetting MonacoFrame(double pitch, VX_PALETTE_TYPE palette = VX_PALETTE_DAY) {
  FrameSetting f;
  f.scale = 4000, f.centre = kMonacoCentre, f.pitch = pitch, f.palette = palette;
  return f;
}

// The Monaco map's world with its device drawing through OpenGL ES on a
// stand-in window.
struct NamedFrame;

class OpenGLMap : public ::testing::Test {
 protected:
  explicit OpenGLMap(const char* map = VX_MONACO_DRAW_BLOCK_MAP) : world(map) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    window.Open(int(vxtest::kFrameWidth), int(vxtest::kFrameHeight));
    ASSERT_EQ(world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1), 1);
    ASSERT_TRUE(gl().IsInitialized());
  }
  void TearDown() override {
    VxSetGlFunctions(VxSystemGlFunctions());
    world.device.ClearOpenGLData();
    gl().Close();  // the context holds the window
    window.Close();
  }
  OpenGLES& gl() { return world.device.GetOpenGL(); }

  // One OpenGL frame of the layer with the view's settings for it.
  VX_VIEW_SETTINGS* DrawFrame(const FrameSetting& f, int perspective1 = 1) {
    VX_VIEW_SETTINGS* s = world.Prepare(f);
    s->openGlDrawing = 1, s->perspective4 = 1, s->perspective1 = perspective1;
    cFrame screen(0, 0, vxtest::kFrameWidth, vxtest::kFrameHeight);
    world.mask.setMapFrame(&screen);
    world.layer->Draw(&world.device, s, world.view->GetProjection(), &world.mask);
    gl().ForceDraw(1);
    return s;
  }
  // The frame drawn by `software` and on OpenGL (0x00RRGGBB both), left
  // as PNG under the prefix and the frame's name when their sizes agree.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> BothFrames(MapWorld& software, const NamedFrame& f,
                                                                     const std::string& prefix);
  static size_t Draws(bool (*match)(const vxtest::GlDraw&)) {
    size_t n = 0;
    for (const vxtest::GlDraw& d : Gl().draws) n += match(d) ? size_t(d.count) : 0;
    return n;
  }

  MapWorld world;
  vxtest::MesaStandIn window;
};

bool Lit(const vxtest::GlDraw& d) { return d.normalArray; }
// Lit and textured: the models (the houses of a frame without a 3-D scene
// take no textures).
bool TexturedLit(const vxtest::GlDraw& d) { return d.normalArray && d.texture2D; }
bool Any(const vxtest::GlDraw&) { return true; }

TEST_F(OpenGLMap, TiltedWithoutOptionOneRaisesNoHousesAndNoModels) {
  vxtest::RecordGl();
  DrawFrame(MonacoFrame(50));
  EXPECT_GT(Draws(Lit), 0u) << "the tilted Monaco view raises its buildings";
  EXPECT_GT(Draws(TexturedLit), 0u) << "and shows them as textured models";
  vxtest::RecordGl();
  DrawFrame(MonacoFrame(50), 0);
  EXPECT_EQ(Draws(Lit), 0u);
  EXPECT_GT(Draws(Any), 0u) << "areas become flat polygons";
  vxtest::RecordGl();
  DrawFrame(MonacoFrame(0));
  EXPECT_EQ(Draws(Lit), 0u) << "a flat frame raises nothing";
  EXPECT_GT(Draws(Any), 0u);
}

// The second frame of a view draws its areas from the triangles kept from
// the first: the same triangles, in the same places.
TEST_F(OpenGLMap, AFrameDrawnAgainDrawsTheSameTriangles) {
  for (double pitch : {0.0, 50.0}) {
    vxtest::RecordGl();
    DrawFrame(MonacoFrame(pitch));
    const std::vector<vxtest::GlDraw> first = Gl().draws;
    vxtest::RecordGl();
    DrawFrame(MonacoFrame(pitch));
    const std::vector<vxtest::GlDraw>& again = Gl().draws;
    ASSERT_FALSE(first.empty()) << pitch;
    ASSERT_EQ(again.size(), first.size()) << pitch;
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(again[i].xy, first[i].xy) << pitch << " draw " << i;
      EXPECT_EQ(again[i].uv, first[i].uv) << pitch << " draw " << i;
      EXPECT_EQ(again[i].colours, first[i].colours) << pitch << " draw " << i;
    }
  }
}

// The writer's blocks have walls of red 200, green 190, blue 170 and roofs
// of 150, 60, 50: the models' vertices carry exactly those, red first as
// the library takes its colour bytes.
TEST_F(OpenGLMap, ModelsShowTheWritersWallAndRoofColours) {
  vxtest::RecordGl();
  DrawFrame(MonacoFrame(50));
  std::set<uint32_t> seen;
  for (const vxtest::GlDraw& d : Gl().draws)
    if (TexturedLit(d)) seen.insert(d.colours.begin(), d.colours.end());
  const auto bytes = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; };
  EXPECT_EQ(seen, (std::set<uint32_t>{bytes(200, 190, 170), bytes(150, 60, 50)}));
}

TEST_F(OpenGLMap, AnUninitialisedDeviceDrawsNothing) {
  VX_VIEW_SETTINGS* s = world.Prepare(MonacoFrame(0));
  s->openGlDrawing = 1, s->perspective4 = 1, s->mainMapIndex = 77;
  VxDevRecord bare;
  ASSERT_FALSE(bare.GetOpenGL().IsInitialized());
  vxtest::RecordGl();
  world.layer->DrawOpenGLES(&bare, s, world.view->GetProjection(), &world.mask);
  EXPECT_TRUE(Gl().draws.empty());
  EXPECT_EQ(s->mainMapIndex, 77) << "the frame never started";
}

TEST_F(OpenGLMap, ARoadClassLineIsLeftToTheRoadsPass) {
  VX_VIEW_SETTINGS* s = world.Prepare(MonacoFrame(0));
  const vxchar* road = u"#r3070E0;w3";
  std::vector<VX_ATTRIBUTE> attrs = {TextAttribute(1655, road), IntAttribute(17508, 3)};
  EXPECT_EQ(world.layer->OpenGLLineStyle(attrs.data(), unsigned(attrs.size()), *s).draw, 0);
  attrs.pop_back();
  const VX_OGL_LINE plain = world.layer->OpenGLLineStyle(attrs.data(), unsigned(attrs.size()), *s);
  EXPECT_EQ(plain.draw, 1);
  int patternColour = 0;
  CFrameObject::GetPatternType(1, attrs.data(), &patternColour, nullptr);
  EXPECT_EQ(plain.colour, uint32_t(patternColour)) << "the plain pattern's colour";
  EXPECT_EQ(plain.texture, -1);
}

TEST_F(OpenGLMap, TheNightPaletteTintsTexturedLines) {
  // One component without dashes in 0x787878: pattern type 11, map element 13.
  const vxchar* pattern = u"#r787878;w2";
  const VX_ATTRIBUTE attrs[] = {TextAttribute(1655, pattern)};
  ASSERT_EQ(CFrameObject::GetPatternType(1, attrs, nullptr, nullptr), 11);
  auto* row = static_cast<VX_PRES_AREA_PARAMS*>(world.layer->GetMapElementInfo(13));
  ASSERT_NE(row, nullptr);
  row->textureHandle = 7;
  VX_VIEW_SETTINGS* s = world.Prepare(MonacoFrame(0, VX_PALETTE_NIGHT));
  s->roadPixelUnit = 0.01, s->textSizeFactor = 1.5;
  const VX_OGL_LINE night = world.layer->OpenGLLineStyle(attrs, 1, *s);
  EXPECT_EQ(night.texture, 7);
  EXPECT_EQ(night.tint, 0x7F7F7Fu);
  EXPECT_EQ(night.width, 12) << "at least 8 units times the text-size factor";
  s = world.Prepare(MonacoFrame(0, VX_PALETTE_DAY));
  EXPECT_EQ(world.layer->OpenGLLineStyle(attrs, 1, *s).tint, 0xFFFFFFFFu);
}

TEST_F(OpenGLMap, AreasWithoutColourOrTextureDrawNothing) {
  VX_VIEW_SETTINGS* s = world.Prepare(MonacoFrame(0));
  EXPECT_EQ(world.layer->OpenGLAreaStyle(nullptr, 0, *s).draw, 0);
  const VX_ATTRIBUTE colour[] = {IntAttribute(16560, 0x8090B0)};
  const VX_OGL_AREA day = world.layer->OpenGLAreaStyle(colour, 1, *s);
  EXPECT_EQ(day.draw, 1);
  EXPECT_EQ(day.colour, 0x8090B0u) << "kept in the day palette";
  s = world.Prepare(MonacoFrame(0, VX_PALETTE_NIGHT));
  const VX_OGL_AREA night = world.layer->OpenGLAreaStyle(colour, 1, *s);
  EXPECT_EQ(night.colour, world.layer->ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, 0x8090B0, 0));
  EXPECT_EQ(night.tint, 0x7F7F7Fu);
}

TEST_F(OpenGLMap, ATextureOutsideTheListDrawsThatWallUntextured) {
  const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
  const int texture = gl().AddTextureImage(2, 2, 32, 0, u"wall", 0, pixels);
  ASSERT_NE(texture, -1);
  world.layer->ClearOpenGLTextures();
  world.layer->AddOpenGLTexture(texture, texture);
  gl().Set2DCamera();
  vxtest::RecordGl();
  VX_OGL_HOUSE house;
  house.textured = 1, house.pixels = 20, house.texture = texture, house.wallColour = 0xFFFFFF;
  house.description = u"t5,t0";
  const FLT_POINT edge[2] = {{10, 10}, {60, 10}};
  const char direction[2] = {0, 127};
  world.layer->DrawOpenGLWall(gl(), &house, edge, direction, 100);
  EXPECT_EQ(house.u, 0u) << "the next wall starts at 0";
  world.layer->DrawOpenGLWall(gl(), &house, edge, direction, 100);
  gl().ForceDraw(1);
  ASSERT_EQ(Gl().draws.size(), 2u);
  EXPECT_FALSE(Gl().draws[0].texture2D) << "t 5 is outside the one-texture list";
  EXPECT_TRUE(Gl().draws[1].texture2D);
  EXPECT_EQ(*house.description, 0) << "both records read";
}

constexpr const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";

// 0x00RRGGBB pixels of the presented OpenGL frame.
std::vector<uint32_t> Presented(OpenGLES& gl, ANativeWindow* window) {
  gl.Swap();
  int w = 0, h = 0;
  const uint8_t* rgba = VxHostWindow_Frame(window, &w, &h);
  std::vector<uint32_t> out;
  for (int i = 0; rgba && i < w * h; ++i)
    out.push_back(uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2]);
  return out;
}

// 0x00RRGGBB pixels of a software frame of the layer.
std::vector<uint32_t> SoftwareFrame(MapWorld& world, const FrameSetting& f) {
  std::vector<uint32_t> out;
  for (uint16_t p : world.Draw(f)) out.push_back(VxDeviceToHost(p));
  return out;
}

// Leaves the pair of frames as PNG for review.
void KeepPictures(const std::string& base, const std::vector<uint32_t>& soft, const std::vector<uint32_t>& ogl) {
  const int w = int(vxtest::kFrameWidth), h = int(vxtest::kFrameHeight);
  EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(base + "_software"), w, h, soft.data(), kOdbl));
  EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(base + "_opengl"), w, h, ogl.data(), kOdbl));
}

struct NamedFrame {
  const char* name;
  FrameSetting frame;
};

std::pair<std::vector<uint32_t>, std::vector<uint32_t>> OpenGLMap::BothFrames(MapWorld& software,
                                                                              const NamedFrame& f,
                                                                              const std::string& prefix) {
  std::vector<uint32_t> soft = SoftwareFrame(software, f.frame);
  DrawFrame(f.frame);
  std::vector<uint32_t> ogl = Presented(gl(), window.Window());
  if (ogl.size() == soft.size()) KeepPictures(prefix + f.name, soft, ogl);
  return {std::move(soft), std::move(ogl)};
}

// Pixels of which some channel differs by more than a quarter of its range.
double DifferingShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF);
      if (d > 64 || d < -64) {
        ++n;
        break;
      }
    }
  return a.empty() ? 1.0 : double(n) / double(a.size());
}

TEST_F(OpenGLMap, MonacoFramesBesideTheSoftwareFrames) {
  MapWorld software{VX_MONACO_DRAW_BLOCK_MAP};
  ASSERT_TRUE(software.ok);
  const NamedFrame frames[] = {{"flat", MonacoFrame(0)},
                                {"tilted", MonacoFrame(50)},
                                {"night", MonacoFrame(0, VX_PALETTE_NIGHT)}};
  for (const auto& f : frames) {
    const auto [soft, ogl] = BothFrames(software, f, "opengl_map_");
    ASSERT_EQ(ogl.size(), soft.size()) << f.name;
    if (std::string(f.name) == "flat") {
      // The same fills on both; the roads are the view's OpenGL pass, not
      // the map layer's, so the OpenGL frame lacks them.
      const double share = DifferingShare(soft, ogl);
      EXPECT_LT(share, 0.15) << "share of pixels apart";
      std::printf("flat frames: %.1f%% of pixels apart\n", 100 * share);
    }
  }
}

// The share of pixels other than the frame's most common one (its
// background).
double Covered(const std::vector<uint32_t>& frame) {
  std::map<uint32_t, size_t> counts;
  for (uint32_t p : frame) ++counts[p];
  size_t most = 0;
  for (const auto& c : counts) most = std::max(most, c.second);
  return frame.empty() ? 0.0 : 1.0 - double(most) / double(frame.size());
}

// The classic-cell drawing map of the same town. Classic cells store no
// triangles: their areas are triangulated on the OpenGL path as the
// software path fills them, so the OpenGL frame shows the town's areas
// (its road-class lines are left to the view's roads pass, which draws
// from a road graph this map lacks). (The areas had stayed unfilled and
// the frame background.)
class OpenGLClassicMap : public OpenGLMap {
 protected:
  OpenGLClassicMap() : OpenGLMap(VX_MONACO_DRAW_MAP) {}
};

TEST_F(OpenGLClassicMap, TheFrameFillsTheAreasTheSoftwareFrameFills) {
  MapWorld software{VX_MONACO_DRAW_MAP};
  ASSERT_TRUE(software.ok);
  const NamedFrame frames[] = {{"flat", MonacoFrame(0)}, {"tilted", MonacoFrame(50)}};
  for (const auto& f : frames) {
    const auto [soft, ogl] = BothFrames(software, f, "opengl_classic_map_");
    ASSERT_EQ(ogl.size(), soft.size()) << f.name;
    EXPECT_GT(Covered(soft), 0.2) << f.name << ": the software frame fills the town's areas";
    EXPECT_GT(Covered(ogl), 0.2) << f.name << ": so does the OpenGL frame";
  }
  const auto [soft, ogl] = BothFrames(software, frames[0], "opengl_classic_map_");
  EXPECT_LT(DifferingShare(soft, ogl), 0.15) << "flat: the same fills on both";
}

}  // namespace
