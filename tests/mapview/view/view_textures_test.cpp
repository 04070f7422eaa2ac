// The map view's OpenGL textures over a road-class table of their own pack
// and pictures served by name: which classes load, which share, the
// one-way, second and bordered forms, the map elements, wall textures and
// sky; the bordered blend worked by hand; the OpenGL road parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../device/gl/fake_gl.h"
#include "../layers/layer_fixtures.h"
#include "device/gl/gl_functions.h"
#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "graphics/bitmaps/bitmap.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/view/map_view.h"
#include "mapview/view/opengl_textures.h"
#include "support/wide_text.h"

namespace {

// Keeps only the low byte of each character, so it suits ASCII names; a null pointer gives an
// empty string.
std::string Narrow(const vxchar* s) {
  std::string out;
  for (; s && *s; ++s) out += char(*s);
  return out;
}

// Pixels 0xAARRGGBB, rows top first.
BMP* Bmp(int w, int h, int bits, const std::vector<uint32_t>& px) {
  // The caller must hand in at least w x h pixels and owns the result, which has to go back
  // through DeleteBmp.
  BMP* bmp = CreateBmp();
  bmp->width = w, bmp->height = h, bmp->bitCount = uint16_t(bits);
  bmp->bytesPerLine = BytesPerLine(w, bits);
  // Rows are bytesPerLine apart, which can be more than the pixels need; calloc leaves any such
  // gap zero.
  bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * size_t(h), 1));
  const int bytes = bits / 8;
  // Copies the low bytes of each value, which relies on a little-endian host: at 24 bits
  // 0x80FF0000 is stored as 00 00 FF and its alpha is dropped.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(bmp->pixels + size_t(y) * bmp->bytesPerLine + size_t(x) * bytes, &px[size_t(y * w + x)], bytes);
  return bmp;
}

// The picture set, by name; every lookup is noted.
class Pictures : public IVxDevWorkSpace {
 public:
  Pictures() {
    const std::vector<uint32_t> two{0x80FF0000, 0xFF00FF00};
    for (const char* name : {"road.bmp", "mask.bmp", "other_mask.bmp", "road_forw.bmp", "road_far.bmp", "wall.bmp",
                             "wall_mip.bmp", "ogl_texture_0.bmp", "ogl_texture_0_mip.bmp", "ogl_texture_1.bmp"})
      add(name, Bmp(2, 1, 32, two));
    // Three pixels wide against the two of "road_far.bmp", so that this mask cannot fit its
    // texture.
    add("mask_far.bmp", Bmp(3, 1, 32, {0, 0, 0}));
    add("plain.png", Bmp(2, 1, 24, two));
    add("ogl_skyday.bmp", Bmp(8, 4, 24, std::vector<uint32_t>(32, 0x8080FF)));
    // Registered only once the set is filled, so no lookup can reach a half-built one.
    VxSetDevWorkSpace(this);
  }
  ~Pictures() override {
    // Unregistered before the bitmaps go, so the global pointer never leads to deleted pictures.
    VxSetDevWorkSpace(nullptr);
    for (BMP* b : bmps) DeleteBmp(b);
  }
  // The container is only a non-null token: the two lookups below ignore it and use the object's
  // own members.
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(this); }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override {
    // The handle -1 that a failed lookup by name gives out fails this bound too, so it yields null
    // here as well.
    return handle < bmps.size() ? bmps[handle] : nullptr;
  }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    const std::string n = Narrow(name);
    // Noted before the search, so names that are not in the set count as lookups too; the tests
    // use this to prove that a name was never even tried.
    lookups.push_back(n);
    auto found = names.find(n);
    *handle = found == names.end() ? unsigned(-1) : found->second;
    return found == names.end() ? nullptr : bmps[found->second];
  }
  int Lookups(const std::string& name) const { return int(std::count(lookups.begin(), lookups.end(), name)); }

  std::vector<std::string> lookups;

 private:
  void add(const char* name, BMP* bmp) {
    // The handle is the picture's index in bmps, so entries must not be removed or reordered.
    names[name] = unsigned(bmps.size());
    bmps.push_back(bmp);
  }
  std::map<std::string, unsigned> names;
  std::vector<BMP*> bmps;
};

class TextureView : public VxView {
 public:
  // Swaps the draw map made by the base for one that reads its tables from the test's pack,
  // keeping the same scene.
  explicit TextureView(VxResources* pack) : VxView(nullptr) {
    delete m_drawMap;
    m_drawMap = new VxDrawMap(this, pack, m_scene);
  }
};

class Textures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.ok());
    // The recording functions have to be in place before the device initializes, so that its
    // OpenGL calls go to them.
    vxtest::RecordGl();
    ASSERT_EQ(device.Initialize(nullptr, 64, 64, 3.0, 0), 1);
    view.SetCommonOutputDevice(&device);
    unsigned scale = 10000;
    view.GetProjection()->SetProjCamera(&scale, nullptr, nullptr, nullptr);
    VxDrawMap* map = view.GetDrawMap();
    // Both tables come before PrepareOpenGLTextures, which takes the texture names from their rows
    // and leaves the handles there.
    map->PrepareRoadClsTbl(device.GetViewport(), u"VXMap", nullptr);
    map->PrepareMapElementsTbl(device.GetViewport(), u"VXMap");
    ASSERT_NE(map->GetDefRoadLineInfo(), nullptr);
    view.PrepareOpenGLTextures();
  }
  // The OpenGL functions are set globally, so the recording ones would otherwise stay on for the
  // next test.
  void TearDown() override { VxSetGlFunctions(VxSystemGlFunctions()); }
  // Gives -1 for a name that was not loaded, so a test should first make sure a handle is real
  // before comparing others with it.
  int Texture(const std::string& name) { return device.GetOpenGL().GetTexture(vxtest::Wide(name).c_str()); }
  // Slots 6 to 9 are the masked forms of slots 0 to 3, in the same order. The class must have a
  // row, as the pointer is not checked.
  std::vector<int> Handles(unsigned roadClass) {
    const VX_LINE_DRAW_PARAMS* row = view.GetDrawMap()->GetRoadLineInfo(roadClass);
    return std::vector<int>(row->handles, row->handles + 10);
  }
  const VX_PRES_AREA_PARAMS* Element(unsigned e) {
    return static_cast<const VX_PRES_AREA_PARAMS*>(view.GetDrawMap()->GetMapElementInfo(e));
  }

  // Declared first, so the set is registered before the device and the view are built and outlives
  // both.
  Pictures pictures;
  vxtest::PackResources pack{VX_TEXTURES_PACK};
  VxDevRecord device;
  TextureView view{pack.get()};
};

// 0x102030 and 0x405060 in decimal, as the bordered names carry them (red
// in the low byte).
const char kDark[] = "3153936", kGrey[] = "6312000";

TEST_F(Textures, ARoadClassLoadsItsMainSecondOneWayAndBorderedTextures) {
  // Checked against -1 first, since two missing textures would compare equal and hide a failure.
  const int main = Texture("road.bmp"), far = Texture("road_far.bmp");
  ASSERT_NE(main, -1);
  ASSERT_NE(far, -1);
  // main, second, forward, reverse, the two masks, then the masked four.
  EXPECT_EQ(Handles(2), (std::vector<int>{main, far, Texture("road_forw.bmp"), -1, Texture("mask.bmp"),
                                          Texture("mask_far.bmp"), Texture(std::string("road.bmp.") + kDark + ".border"),
                                          far, Texture(std::string("road_forw.bmp.") + kDark + ".border"), -1}))
      << "no reverse picture; the second mask is wider than the second texture, so it masks nothing";
  EXPECT_NE(Texture(std::string("road.bmp.") + kDark + ".border"), -1);
}

TEST_F(Textures, AClassWithoutATextureHasNoHandlesAndALaterEqualClassShares) {
  EXPECT_EQ(Handles(1), std::vector<int>(10, -1));
  EXPECT_EQ(Handles(3), Handles(2)) << "the same texture and colour";
  EXPECT_EQ(pictures.Lookups("other_mask.bmp"), 0) << "a sharing class loads nothing of its own";
  // Class 0 (the route's) is never shared from: class 2 loads, class 4 too.
  EXPECT_EQ(pictures.Lookups("road.bmp"), 3);
  // The colour is part of the bordered texture's name, so classes 2 and 4 share "road.bmp" but get
  // separate bordered forms of it.
  const std::vector<int> grey = Handles(4);
  EXPECT_EQ(grey[6], Texture(std::string("road.bmp.") + kGrey + ".border")) << "another colour, another border";
  EXPECT_NE(grey[6], Handles(2)[6]);
}

TEST_F(Textures, OnlyABmpNameHasOneWayAndSecondTextures) {
  const std::vector<int> h = Handles(5);
  EXPECT_EQ(h[0], Texture("plain.png"));
  EXPECT_EQ(h[1], -1);
  EXPECT_EQ(h[2], -1);
  EXPECT_EQ(h[3], -1);
  EXPECT_EQ(h[6], h[0]) << "a 24-bit texture is not bordered";
  // Looks at the attempts, not just the results: no derived name such as "plain_forw" may have
  // been asked for.
  for (const std::string& n : pictures.lookups) EXPECT_EQ(n.find("plain_"), std::string::npos) << n;
}

TEST_F(Textures, MapElementsWallTexturesAndTheSky) {
  const int wall = Texture("wall.bmp"), mip = Texture("wall_mip.bmp");
  ASSERT_NE(wall, -1);
  ASSERT_NE(mip, -1);
  EXPECT_EQ(Element(1)->textureHandle, vxulong(wall));
  EXPECT_EQ(Element(1)->mipHandle, vxulong(mip));
  EXPECT_EQ(Element(2)->textureHandle, vxulong(wall));
  EXPECT_EQ(Element(2)->mipHandle, vxulong(mip));
  EXPECT_EQ(pictures.Lookups("wall.bmp"), 1) << "the second element shares the first's";
  // The handle fields are unsigned, so "none" is -1 converted to vxulong.
  EXPECT_EQ(Element(3)->textureHandle, vxulong(-1));

  VxDrawMap* map = view.GetDrawMap();
  const int t0 = Texture("ogl_texture_0.bmp"), t1 = Texture("ogl_texture_1.bmp");
  // The plain and mipped lists run in parallel by index, which is why the second entry repeats t1
  // instead of being left out.
  EXPECT_EQ(map->GetWallTextures(), (vx_vector<int>{t0, t1}));
  EXPECT_EQ(map->GetWallMipTextures(), (vx_vector<int>{Texture("ogl_texture_0_mip.bmp"), t1}))
      << "a wall texture without a mipped form is its own";
  // Number 2 is absent and stops the search, so number 3 is never asked for.
  EXPECT_EQ(pictures.Lookups("ogl_texture_3.bmp"), 0) << "the list ends at the first missing one";
  const VxDrawMap::OpenGLSky& sky = map->GetOpenGLSky();
  EXPECT_EQ(sky.texture, Texture("ogl_skyday.bmp"));
  // The sky's measures are those of its 8 x 4 picture.
  EXPECT_EQ(sky.repeatWidth, 8);
  EXPECT_EQ(sky.height, 4);
  EXPECT_EQ(sky.haze, -1);
}

TEST_F(Textures, TheRoadParametersOfAClassByDirectionAndScale) {
  struct Case {
    unsigned flags;
    int useDirection;
    unsigned scale;
    int main, masked;
  };
  const std::vector<int> h = Handles(2);
  // The class keeps the presentation's overview scale, 500000.
  const Case cases[] = {
      {0, 1, 10000, h[0], h[6]},     {1, 1, 10000, h[2], h[8]},
      {2, 1, 10000, h[0], h[6]},      // no reverse texture: the main pair
      {0x101, 1, 10000, h[2], h[8]},  // only bits 0-1 are the direction
      {1, 0, 10000, h[0], h[6]},     {1, 1, 499999, h[2], h[8]}, {1, 1, 500000, h[1], h[7]},
  };
  for (const Case& c : cases) {
    // A copy, because SetProjCamera takes a pointer to a changeable value and the cases are const.
    unsigned scale = c.scale;
    view.GetProjection()->SetProjCamera(&scale, nullptr, nullptr, nullptr);
    unsigned width = 0, fore = 0;
    int texture = 0, masked = 0, second = 0, secondMasked = 0, mask = 0, secondMask = 0;
    // The scale is not passed in but comes from the projection set just above. From 500000 on the
    // second texture replaces the main one, even where the flags ask for the forward form.
    ASSERT_EQ(view.GetDrawParamsByRoadClass(2, c.flags, c.useDirection, &width, &texture, &second, &mask,
                                            &secondMask, &masked, &secondMasked, &fore, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(texture, c.main) << c.flags << " " << c.scale;
    EXPECT_EQ(masked, c.masked) << c.flags << " " << c.scale;
    // The second texture and both masks are handed out alike in every case; only the main pair
    // follows direction and scale.
    EXPECT_EQ(second, h[1]);
    EXPECT_EQ(secondMasked, h[7]);
    EXPECT_EQ(mask, h[4]);
    EXPECT_EQ(secondMask, h[5]);
    // The table's 0x102030 with red moved to the low byte, the same value as kDark in decimal.
    EXPECT_EQ(fore, 0x302010u);
  }
}

// The bordered pixel: each channel a x texture + (256 - a) x colour over
// 256, a the texture's alpha; the alpha is the mask's, from its first row.
TEST(BorderTexture, TwoPixelsByHand) {
  BMP* texture = Bmp(2, 2, 32, {0x80FF0000, 0xFF00FF00, 0x80FF0000, 0xFF00FF00});
  // The white in the second pixel and the differing alphas of the second row must leave no trace
  // in the result.
  BMP* mask = Bmp(2, 2, 32, {0x40000000, 0xC0FFFFFF, 0x11000000, 0x22000000});
  uint32_t out[4] = {};
  // Red 0x10, green 0x20, blue 0x30.
  ASSERT_TRUE(VxBorderTexturePixels(texture, mask, 0x302010, out));
  // Red (128 x 255 + 128 x 16) >> 8 = 135, green 128 x 32 >> 8 = 16, blue 128 x 48 >> 8 = 24;
  // green (255 x 255 + 32) >> 8 = 254 with red and blue (1 x 16) >> 8 = 0.
  const uint32_t row[2] = {0x40871018, 0xC000FE00};
  EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{row[0], row[1], row[0], row[1]}));

  BMP* narrow = Bmp(1, 1, 32, {0xFF000000});
  BMP* flat = Bmp(2, 1, 24, {0, 0});
  // A mask of another width is refused, and so is a texture that is not 32-bit; such a road class
  // falls back to its plain texture.
  EXPECT_FALSE(VxBorderTexturePixels(texture, narrow, 0, out));
  EXPECT_FALSE(VxBorderTexturePixels(flat, mask, 0, out));
  // No picture set owns these four, so the test frees them itself.
  for (BMP* b : {texture, mask, narrow, flat}) DeleteBmp(b);
}

}  // namespace
