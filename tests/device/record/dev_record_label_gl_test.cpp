// Labels through OpenGL ES on real Mesa with the font library built from
// DejaVu, compared with the software record's frame of the same label:
// every placement code puts the ink where the software path puts it, inside
// the rectangle FillTextParam returned; descenders are not cut; edges keep
// the software path's coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace {
constexpr int kWidth = 256, kHeight = 96;
constexpr uint32_t kPaper = 0x00FFFFFF, kInk = 0x00000000;

class DejaVuWorkSpace : public IVxDevWorkSpace {
 public:
  DejaVuWorkSpace() : library(LoadFontLibrary(VX_SYSTEM_VXF_U)) { VxSetDevWorkSpace(this); }
  ~DejaVuWorkSpace() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};


// A frame as darkness per pixel: 0 paper, 255 full ink.
struct Frame {
  std::vector<int> dark = std::vector<int>(size_t(kWidth) * kHeight);
  int At(int x, int y) const { return dark[size_t(y) * kWidth + x]; }
  // The rows and columns with any pixel darker than a quarter.
  tagRECT Ink() const {
    tagRECT r{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y) > 64)
          r = tagRECT{std::min<vxlong>(r.left, x), std::min<vxlong>(r.top, y), std::max<vxlong>(r.right, x),
                      std::max<vxlong>(r.bottom, y)};
    return r;
  }
  long Total() const {
    long n = 0;
    for (int d : dark) n += d;
    return n;
  }
};

class OpenGLLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ws.library, nullptr) << VX_SYSTEM_VXF;
    window.Open(kWidth, kHeight);
    gl = std::make_unique<VxDevRecord>();
    ASSERT_EQ(gl->Initialize(nullptr, kWidth, kHeight, 3.0, 1), 1);
    gl->GetOpenGL().SetEnabled(1);
    ASSERT_TRUE(gl->IsOpenGL());
    ASSERT_EQ(soft.Initialize(nullptr, kWidth, kHeight, 3.0, 0), 1);
    for (VxDevRecord* r : {gl.get(), &soft}) r->SetCoeffFont(2.0 / 3.0);  // size 10: a 20-pixel font
  }
  void TearDown() override {
    gl.reset();
    window.Close();
  }

  // The label at the anchor on both records, with the bounds FillTextParam
  // gave on each.
  void Draw(const VX_TEXT_DRAW_PARAMS& params, const vxchar* label, tagPOINT anchor, tagSIZE object) {
    soft.FillSurface(kPaper);
    gl->GetOpenGL().Clear(kPaper);
    gl->GetOpenGL().Set2DCamera();
    glText = softText = params;
    soft.FillTextParam(&anchor, nullptr, &softText, label, &object);
    soft.DrawText(&softText, label);
    gl->FillTextParam(&anchor, nullptr, &glText, label, &object);
    gl->DrawText(&glText, label);
    gl->GetOpenGL().Swap();
    int w = 0, h = 0;
    const uint8_t* rgba = VxHostWindow_Frame(window.Window(), &w, &h);
    ASSERT_TRUE(rgba && w == kWidth && h == kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = rgba + (size_t(y) * kWidth + x) * 4;
        glFrame.dark[size_t(y) * kWidth + x] = 255 - (p[0] + p[1] + p[2]) / 3;
        const uint32_t host = VxDeviceToHost(GetViewportLine(soft.GetViewport(), y)[x]);
        softFrame.dark[size_t(y) * kWidth + x] =
            255 - int(((host >> 16) & 0xFF) + ((host >> 8) & 0xFF) + (host & 0xFF)) / 3;
      }
    // Darkness over each frame's own paper (white in five bits is a little grey).
    for (Frame* f : {&glFrame, &softFrame}) {
      const int paper = f->At(0, 0);
      for (int& d : f->dark) d = std::max(0, d - paper) * 255 / (255 - paper);
    }
  }
  std::string Picture(const std::string& name) {
    std::vector<uint32_t> pair(size_t(2 * kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t g = uint32_t(255 - glFrame.At(x, y)), s = uint32_t(255 - softFrame.At(x, y));
        pair[size_t(y) * 2 * kWidth + x] = g << 16 | g << 8 | g;
        pair[size_t(y) * 2 * kWidth + kWidth + x] = s << 16 | s << 8 | s;
      }
    const std::string path = vxtest::PicturePath(name);
    vxtest::WritePng(path, 2 * kWidth, kHeight, pair.data());
    return path;
  }

  DejaVuWorkSpace ws;
  vxtest::MesaStandIn window;
  std::unique_ptr<VxDevRecord> gl;
  VxDevRecord soft;
  VX_TEXT_DRAW_PARAMS glText, softText;
  Frame glFrame, softFrame;
};

std::string Rect(const tagRECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(OpenGLLabels, EveryPlacementInksWhereTheSoftwarePathInks) {
  struct Case {
    int placement;
    uint32_t align;
    int offsetX, offsetY;
    uint32_t halo;
    double angle = 0.0;
    int size = 10, bold = 0, italic = 0, underline = 0;
  };
  constexpr uint32_t kNone = 0xFFFFFFFFu, kGrey = 0x00A0A0A0;
  const Case cases[] = {{0, 0, 0, 0, kNone},   {0, 0, 4, 0, kNone},   {1, 0, 0, 0, kNone},  {1, 0, 0, 4, kNone},
                        {2, 0, 0, 0, kNone},   {2, 0, 4, 0, kNone},   {4, 0, 0, 0, kNone},  {-1, 0, 0, 0, kNone},
                        {-1, 2, 0, 0, kNone},  {-1, 6, 0, 0, kNone},  {-1, 8, 0, 0, kNone}, {-1, 10, 0, 0, kNone},
                        {-1, 14, 0, 0, kNone}, {-1, 24, 0, 0, kNone}, {0, 0, 0, 0, kGrey},  {2, 0, 0, 0, kGrey},
                        {-1, 0, 0, 0, kGrey},  {0, 0, 0, 0, kNone, -90.0}, {2, 0, 0, 0, kNone, -90.0},
                        {1, 0, 0, 0, kNone, 90.0},  {-1, 0, 0, 0, kNone, 0.0, 7}, {-1, 0, 0, 0, kNone, 0.0, 13, 1},
                        {-1, 0, 0, 0, kNone, 0.0, 16, 0, 1}, {-1, 0, 0, 0, kGrey, 0.0, 13, 1, 1},
                        {0, 0, 0, 0, kNone, 0.0, 10, 0, 0, 1}, {-1, 0, 0, 0, kNone, 0.0, 9, 0, 0, 1}};
  for (const Case& c : cases) {
    VX_TEXT_DRAW_PARAMS params;
    params.fontName = u"Arial";
    params.textColour = kInk;
    params.placement = c.placement;
    params.align = c.align;
    params.offsetX = c.offsetX;
    params.offsetY = c.offsetY;
    params.haloColour = c.halo;
    params.angle = c.angle;
    params.size = c.size;
    params.bold = c.bold;
    params.italic = c.italic;
    params.underline = c.underline;
    const std::string what = "placement " + std::to_string(c.placement) + " align " + std::to_string(c.align) +
                             " offset " + std::to_string(c.offsetX) + "," + std::to_string(c.offsetY) +
                             (c.halo == kNone ? "" : " with a halo") + " turned " + std::to_string(c.angle) +
                             " size " + std::to_string(c.size) + (c.bold ? " bold" : "") + (c.italic ? " italic" : "") +
                             (c.underline ? " underlined" : "");
    Draw(params, u"Agjpqy", tagPOINT{128, 48}, tagSIZE{20, 20});
    const tagRECT s = softFrame.Ink(), g = glFrame.Ink();
    ASSERT_GE(s.right, s.left) << what << ": the software path drew nothing";
    const std::string picture = Picture("OpenGLLabels_OpenGLLeftSoftwareRight");
    EXPECT_LE(std::abs(g.left - s.left), 1) << what << ": OpenGL " << Rect(g) << ", software " << Rect(s) << "; see "
                                             << picture;
    EXPECT_LE(std::abs(g.right - s.right), 1) << what << ": OpenGL " << Rect(g) << ", software " << Rect(s);
    EXPECT_LE(std::abs(g.top - s.top), 1) << what << ": OpenGL " << Rect(g) << ", software " << Rect(s);
    EXPECT_LE(std::abs(g.bottom - s.bottom), 1) << what << ": OpenGL " << Rect(g) << ", software " << Rect(s)
                                                << " (descenders)";
    // Where the software ink lies inside the rectangle FillTextParam gave,
    // the OpenGL ink does too.
    const tagRECT& b = glText.bounds;
    auto inside = [&](const tagRECT& r) {
      return r.left >= b.left && r.right <= b.right && r.top >= b.top && r.bottom <= b.bottom;
    };
    if (inside(s)) {
      EXPECT_TRUE(inside(g)) << what << ": ink " << Rect(g) << " outside the label's rectangle " << Rect(b);
    }
  }
}

// Anti-aliased edges blended once: the label's total ink, and the ink of
// its partly covered pixels, within a tenth of the software frame's.
TEST_F(OpenGLLabels, EdgesKeepTheSoftwareCoverage) {
  // A label without a halo and one in a white halo (the halo switch is no
  // part of a cached label's key, so each has its own text).
  for (auto [label, halo] : {std::make_pair(u"gjpqy", 0xFFFFFFFFu), std::make_pair(u"yqpjg", 0x00FFFFFFu)}) {
    VX_TEXT_DRAW_PARAMS params;
    params.fontName = u"Arial";
    params.textColour = kInk;
    params.haloColour = halo;
    params.placement = 0;
    Draw(params, label, tagPOINT{40, 20}, tagSIZE{0, 0});
    long softEdge = 0, glEdge = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (softFrame.At(x, y) > 16 && softFrame.At(x, y) < 224) softEdge += softFrame.At(x, y), glEdge += glFrame.At(x, y);
    const std::string picture = Picture("OpenGLLabels_Coverage_OpenGLLeftSoftwareRight");
    EXPECT_NEAR(double(glFrame.Total()) / double(softFrame.Total()), 1.0, 0.1) << "halo " << halo << "; see " << picture;
    EXPECT_NEAR(double(glEdge) / double(softEdge), 1.0, 0.1) << "halo " << halo << "; see " << picture;
  }
}

}  // namespace
