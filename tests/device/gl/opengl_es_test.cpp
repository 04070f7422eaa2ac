// The OpenGL ES device on real Mesa (llvmpipe, surfaceless) presenting to a
// stand-in window; where triangles are counted, the draw stack's calls are
// recorded instead of drawn.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cmath>
#include <memory>

#include "device/gl/fake_gl.h"
#include "device/mesa_window.h"
#include "device/gl/opengl_es.h"

namespace {
using vxtest::Gl;

// Exercises the OpenGL ES device from its calls down to pixels, queued buckets or recorded draws.
// The fixture swaps in the host EGL table, makes a window and initialises the device on it; tests
// then either present with Swap and read the window, look into the draw stack before it is
// flushed, or call RecordGl and count vertices with DrawnVertices. The device takes y downwards
// from the top and stores height - y, so many expected values are 32 minus the screen's y. Both
// function tables are global and are put back after each test.
constexpr int kWidth = 64, kHeight = 32;

class Device : public ::testing::Test {
 protected:
  // The table is saved and replaced before the device exists, because Initialize already needs the
  // host's EGL.
  void SetUp() override {
    saved = VxEglFunctions();
    VxSetEglFunctions(vxtest::HostEgl());
    window = VxHostWindow_Create(kWidth, kHeight);
    device = std::make_unique<OpenGLES>();
    ASSERT_EQ(device->Initialize(window, kWidth, kHeight), 1);
    device->Set2DCamera();
  }
  // The device goes first, while its window and the EGL table it was started with are still there.
  // The last line undoes a RecordGl, which would otherwise keep the next test from drawing.
  void TearDown() override {
    device.reset();
    ANativeWindow_release(window);
    VxSetEglFunctions(saved);
    VxSetGlFunctions(VxSystemGlFunctions());
  }
  // Vertices the draw stack handed to the library since recording began.
  int DrawnVertices() {
    // Flushes what is still queued, so the count includes it. The sum runs over all draws since
    // the last RecordGl, and an earlier flush is counted again.
    device->ForceDraw(1);
    int count = 0;
    for (const vxtest::GlDraw& d : Gl().draws) count += d.count;
    return count;
  }

  EglFunctions saved;
  ANativeWindow* window = nullptr;
  std::unique_ptr<OpenGLES> device;
};

TEST_F(Device, AClearReadsBackAsTheColourOverTwoHundredFiftySix) {
  // Blue is the third byte and red the lowest: 0xFF blue, 0x80 green, no red.
  device->Clear(0x00FF8000);
  // A clear alone still counts as an empty frame.
  EXPECT_EQ(device->IsFrameEmpty(), 1);
  device->Swap();
  const uint8_t* p = vxtest::FramePixel(window, 10, 10);
  ASSERT_NE(p, nullptr);
  // 0.5 and 255/256 = 0.99609375 on 8-bit channels
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 128);
  EXPECT_EQ(p[2], 254);
  EXPECT_TRUE(device->IsDepthBuffer());
}

TEST_F(Device, InitializeWithoutAWindowLeavesItUninitialised) {
  // Switched on beforehand, so the test can see that the failed Initialize also switches the
  // device off.
  device->SetEnabled(1);
  EXPECT_TRUE(device->IsEnabled());
  EXPECT_EQ(device->Initialize(nullptr, kWidth, kHeight), 0);
  EXPECT_FALSE(device->IsInitialized());
  EXPECT_FALSE(device->IsEnabled());
}

TEST(TexturePixels, ConversionsOfEachPixelSize) {
  struct Case {
    int bits;
    std::vector<uint8_t> in, out;
  };
  // Five-bit channels are shifted up by three and six-bit ones by two, so full channels give 31 *
  // 8 = 248 and 63 * 4 = 252, not 255. In 15-bit pixels the top bit becomes alpha: 0x8000 is black
  // with alpha 255, 0x7FFF is white with alpha 0. The 24 and 32-bit cases swap the first and third
  // byte.
  const Case cases[] = {
      {16, {0xFF, 0xFF}, {248, 252, 248}},
      {15, {0xFF, 0x7F}, {248, 248, 248, 0}},
      {15, {0x00, 0x80}, {0, 0, 0, 255}},
      {32, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {24, {1, 2, 3}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.out.size());
    // The result is the number of bytes written, so it must match the size of the expected output.
    EXPECT_EQ(ConvertTexturePixels(1, 1, c.bits, 0, c.in.data(), out.data()), int(c.out.size()));
    EXPECT_EQ(out, c.out) << c.bits << " bits";
  }
  uint8_t unused[4];
  // An unsupported pixel size is reported as 0 bytes.
  EXPECT_EQ(ConvertTexturePixels(1, 1, 8, 0, unused, unused), 0);
}

TEST(TexturePixels, TheFlipFlagTurnsTheRowOrder) {
  const uint8_t rows[6] = {1, 2, 3, 4, 5, 6};  // two rows of one 24-bit pixel
  uint8_t out[6];
  ConvertTexturePixels(1, 2, 24, 1, rows, out);
  // The second row comes first, and within each pixel the first and third byte change places: 4,
  // 5, 6 becomes 6, 5, 4.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
}

TEST_F(Device, TexturesByNameAndTheKeepMark) {
  const uint32_t pixel = 0xFF0000FF;
  const int a = device->AddTextureImage(1, 1, 32, 0, u"a", 0, &pixel);
  // The name alone decides, although size and depth differ. The pixels must not be read in this
  // case: 2 by 2 at 24 bits needs 12 bytes and only 4 are there.
  EXPECT_EQ(device->AddTextureImage(2, 2, 24, 0, u"a", 0, &pixel), a) << "the first kept";
  EXPECT_EQ(device->AddTextureImage(1, 1, 8, 0, u"x", 0, &pixel), -1);
  // Unlike AddTextureImage, which returns the existing index, CreateTexture refuses a name already
  // in use.
  EXPECT_EQ(device->CreateTexture(u"a", 0), -1);
  device->CreateTexture(u"b", 1);
  device->CreateTexture(u"c", 0);
  device->ClearTextureImages(0, 1);
  // The kept texture is now found at 0, so an index taken before a clearing must be looked up
  // again by name.
  EXPECT_EQ(device->GetTexture(u"b"), 0);
  EXPECT_EQ(device->GetTexture(u"a"), -1);
  EXPECT_EQ(device->GetTexture(u"c"), -1);
  EXPECT_EQ(device->GetTextureRatio(5), 0.0f);
}

TEST_F(Device, UnkeptTexturesGoAtTheClearThatFinds768) {
  // The two counts lie on either side of the limit: 767 textures all survive the clear, and with
  // 768 the unmarked ones go.
  for (int count : {767, 768}) {
    device->ClearTextureImages(1, 1);
    for (int i = 0; i < count; ++i) {
      VXString name;
      name.Format(u"t%d", i);
      // Only t5 gets the keep mark; t0 stands for the unmarked ones in the checks below.
      device->CreateTexture(name.c_str(), i == 5);
    }
    device->Clear(0);
    EXPECT_EQ(device->IsTextures(), 1);
    EXPECT_EQ(device->GetTexture(u"t0") == -1, count == 768);
    EXPECT_EQ(device->GetTexture(u"t5") == -1, false) << "a kept texture stays";
  }
}

TEST_F(Device, AQuadrangleIsTwoTrianglesAndATriangleOne) {
  // Counter-clockwise on the screen (y down), then clockwise: the same two
  // triangles, and the result says they were drawn.
  const tagPOINT quad[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const tagPOINT clockwise[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const tagPOINT* ring : {quad, clockwise}) {
    vxtest::RecordGl();
    EXPECT_EQ(device->DrawColorPolygon(ring, 4, 0x000000FF), 1) << (ring == quad ? "counter-clockwise" : "clockwise");
    EXPECT_EQ(DrawnVertices(), 6);
  }
  vxtest::RecordGl();
  const tagPOINT triangle[3] = {{0, 0}, {0, 10}, {10, 10}};
  EXPECT_EQ(device->DrawColorPolygon(triangle, 3, 0x000000FF), 1);
  EXPECT_EQ(DrawnVertices(), 3);
  ASSERT_EQ(Gl().draws.size(), 1u);
  // Screen y 0 and 10 become 32 and 22, and the corners keep the order in which they were given.
  EXPECT_EQ(Gl().draws[0].xy, (std::vector<float>{0, kHeight, 0, kHeight - 10, 10, kHeight - 10}));
  EXPECT_EQ(Gl().draws[0].colours[0], 0xFF0000FFu) << "transparency 0 is alpha 255";
}

// Where the camera puts the origin, the eye and the near plane.
TEST_F(Device, TheCameraAtPitch0And45) {
  const double fov = 60;
  // The focal length in pixels: half the width over the tangent of half the angle, 32 / tan 30° =
  // 55.4.
  const float f = float((kWidth / 2) / std::tan(30.0 * M_PI / 180));
  for (double pitch : {0.0, 45.0}) {
    SCOPED_TRACE(pitch);
    device->SetCamera(fov, pitch, 1000, kWidth / 2, kHeight / 2);
    GLfloat m[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // OpenGL stores matrices column by column, so one row is found at row, 4 + row, 8 + row and 12
    // + row.
    auto apply = [&](float x, float y, float z, int row) { return m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]; };
    // The angle of the view above the ground. Pitch 0 gives 90°, with the eye straight above the
    // origin at (0, 0, 55.4); pitch 45 gives (0, -39.2, 39.2).
    const double a = (90 - pitch) * M_PI / 180;
    const float eye[3] = {0, float(-std::cos(a) * f), float(std::sin(a) * f)};
    // The camera's matrix has to carry the eye to (0, 0, 0).
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(apply(eye[0], eye[1], eye[2], row), 0, 1e-3);
    // Negative, because OpenGL looks along -z.
    EXPECT_NEAR(apply(0, 0, 0, 2), -f, 1e-3) << "the origin at the focal distance";
    EXPECT_NEAR(apply(0, 0, 0, 0), 0, 1e-3);
    EXPECT_GT(apply(1, 0, 0, 0), 0.99f) << "x stays to the right";
    // Solves the near distance out of the perspective matrix: p[14] = -2fn / (f - n) and p[10] - 1
    // = -2f / (f - n), so the quotient is n whatever the far plane f. Expected are 27.7 at pitch 0
    // and 19.6 at pitch 45.
    const float zNear = p[14] / (p[10] - 1);
    EXPECT_NEAR(zNear, std::sin(a) * f / 2, 1e-2);
  }
}

TEST_F(Device, AlphaIs255MinusTheTransparency) {
  vxtest::RecordGl();
  const FLT_POINT corners[3] = {{0, 0}, {5, 0}, {0, 5}};
  device->DrawTexturedTriangle2D(corners, 0x40102030, -1, nullptr);
  DrawnVertices();
  ASSERT_EQ(Gl().draws.size(), 1u);
  // The top byte is the transparency: 255 - 0x40 = 191 = 0xBF. The lower three bytes pass
  // unchanged, and not being opaque turns blending on.
  EXPECT_EQ(Gl().draws[0].colours[0], 0xBF102030u);
  EXPECT_TRUE(Gl().draws[0].blend);
}

// A line without textures, factors, flags or heights. It only points into the caller's vector,
// which must therefore outlive the line and not grow while the line is used.
sLineOpenGLParams Line(std::vector<float>& points, int width, uint32_t colour1, uint32_t colour2) {
  sLineOpenGLParams line{};
  line.points = points.data();
  line.count = int(points.size() / 2);
  line.width = width;
  line.texture = line.altTexture = line.borderTexture = line.altBorderTexture = -1;
  line.colour = line.colour1 = colour1;
  line.colour2 = colour2;
  return line;
}

TEST_F(Device, WideLineTriangleCounts) {
  struct Case {
    const char* name;
    std::vector<float> points;
    int width;
    bool twoColours;
    int triangles;
  };
  // The counts add up from parts: two triangles for each segment's body, four for each of two caps
  // from width 4, one for each bend from width 3. A bend at width 3 makes 2 + 2 + 1 = 5.
  const Case cases[] = {
      {"two points, width 4: body and two caps", {0, 10, 20, 10}, 4, false, 2 + 4 + 4},
      {"width 3: the body only", {0, 10, 20, 10}, 3, false, 2},
      {"two colours: four per segment", {0, 10, 20, 10}, 3, true, 4},
      {"a bend at width 2 has no join", {0, 10, 10, 10, 10, 20}, 2, false, 4},
      {"a bend at width 3 has one", {0, 10, 10, 10, 10, 20}, 3, false, 5},
      {"a straight continuation has none", {0, 10, 10, 10, 20, 10}, 3, false, 4},
      {"a repeated point is skipped", {0, 10, 10, 10, 10, 10, 20, 10}, 3, false, 4},
      {"one point draws nothing", {0, 10}, 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::RecordGl();
    // Copied because the cases are const and the line takes a pointer to writable points.
    std::vector<float> points = c.points;
    // Equal colours give one body per segment; different ones split it into a strip for each side,
    // hence four triangles instead of two.
    sLineOpenGLParams line = Line(points, c.width, 0x0000FF, c.twoColours ? 0xFF0000 : 0x0000FF);
    device->DrawTexturedWideLine2D(&line);
    EXPECT_EQ(DrawnVertices(), 3 * c.triangles);
  }
}

// A segment with no width at either end has every corner on the centre
// line: its body, join and caps cover no pixel and are not queued.
TEST_F(Device, ASegmentWithoutWidthQueuesNoTriangles) {
  struct Case {
    const char* name;
    int width;
    std::vector<float> factors;  // empty: none
    int triangles;
  };
  // Three points along x, segments 10 and 10 long.
  const Case cases[] = {
      {"width 0", 0, {}, 0},
      {"factors 0 on the second segment: the first's body and start cap", 4, {1, 1, 0, 0}, 2 + 4},
      {"factors 0 on the first segment: the second's body and end cap", 4, {0, 0, 1, 1}, 2 + 4},
      {"one end without width still draws", 3, {1, 0, 1, 1}, 2 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::RecordGl();
    std::vector<float> points = {0, 10, 10, 10, 20, 10};
    std::vector<float> factors = c.factors;
    sLineOpenGLParams line = Line(points, c.width, 0x0000FF, 0x0000FF);
    // Two factors for each segment, at its start and its end, so three points need four; a null
    // pointer leaves the width alone.
    line.widthFactors = factors.empty() ? nullptr : factors.data();
    device->DrawTexturedWideLine2D(&line);
    EXPECT_EQ(DrawnVertices(), 3 * c.triangles);
    vxtest::RecordGl();
    // The buffer keeps what earlier lines recorded, so it is emptied to make the count below this
    // line's alone.
    device->ClearTransparent2DBuffer();
    device->DrawTexturedWideLineWithBorder2D(&line);
    // The result counts stored values, not vertices, hence the factor for the size of one plain
    // vertex.
    EXPECT_EQ(device->DrawTransparent2DBuffer(0, 255), 3 * c.triangles * Buffer2DObjects::kPlainSize)
        << "the bordered line records as many";
    EXPECT_EQ(DrawnVertices(), 3 * c.triangles);
  }
}

TEST_F(Device, TheTextureRunsOnOverASegmentWithoutWidth) {
  vxtest::RecordGl();
  std::vector<float> points = {0, 10, 2, 10, 5, 10, 7, 10};  // segments 2, 3 and 2 long
  sLineOpenGLParams line = Line(points, 4, 0x0000FF, 0x0000FF);
  // The middle pair takes away that segment's triangles, but its length 3 must still move the
  // texture on.
  float factors[6] = {1, 1, 0, 0, 1, 1};
  line.widthFactors = factors;
  line.texture = 7;  // outside the table: taken as a texture name
  short heights[4] = {0, 0, 0, 0};
  line.heights = heights;
  device->DrawTexturedWideLine(&line);
  EXPECT_FLOAT_EQ(line.textureCarry, 0.75f) << "(2 + 3 + 2) / 4 = 1.75";
  DrawnVertices();
  ASSERT_EQ(Gl().draws.size(), 1u);
  // The width is 4, yet no caps appear: in this drawing call the two bodies are all there is.
  ASSERT_EQ(Gl().draws[0].count, 12) << "two bodies; no join beside the segment without width";
  // The v of vertex 6, the first of the second body drawn. The way so far is 5, and 5 / 4 = 1.25
  // keeps only its fraction.
  EXPECT_FLOAT_EQ(Gl().draws[0].uv[6 * 2 + 1], 0.25f) << "the third segment starts at (2 + 3) / 4";
}

// Plus is the left of the way on the screen; the join sits on the outer side.
TEST_F(Device, AJoinTakesTheColourOfTheOuterSide) {
  const uint32_t red = 0x0000FF, blue = 0xFF0000;
  struct Case {
    float endY;
    uint32_t joinColour;
  };
  // Travelling along +x with y down, the plus side is up (y smaller).
  for (const Case& c : {Case{0, red}, Case{20, blue}}) {
    vxtest::RecordGl();
    std::vector<float> points = {0, 10, 10, 10, 10, c.endY};
    sLineOpenGLParams line = Line(points, 3, red, blue);
    device->DrawTexturedWideLine2D(&line);
    // Two segments of four triangles, as the sides differ in colour, and one join: 2 * 4 + 1 = 9.
    EXPECT_EQ(DrawnVertices(), 3 * 9);
    ASSERT_EQ(Gl().draws.size(), 1u);
    // Vertex 12 comes right after the four triangles of the first segment, where the join is
    // queued.
    EXPECT_EQ(Gl().draws[0].colours[3 * 4], c.joinColour | 0xFF000000u);
  }
}

TEST_F(Device, TheTextureRunsOnAcrossSkippedPointsAndCalls) {
  vxtest::RecordGl();
  // The last point repeats the one before; it adds no length and must not disturb the carried
  // texture position.
  std::vector<float> first = {0, 10, 10, 10, 10, 10};
  sLineOpenGLParams line = Line(first, 4, 0x0000FF, 0x0000FF);
  line.texture = 7;  // outside the table: taken as a texture name
  short heights[4] = {0, 0, 0, 0};
  line.heights = heights;
  device->DrawTexturedWideLine(&line);
  EXPECT_FLOAT_EQ(line.textureCarry, 0.5f) << "10 / 4 = 2.5";
  std::vector<float> second = {10, 10, 13, 10};
  // The same line goes on with new points: textureCarry is both input and output, so a fresh line
  // here would start the texture at 0 again.
  line.points = second.data();
  line.count = 2;
  device->DrawTexturedWideLine(&line);
  EXPECT_FLOAT_EQ(line.textureCarry, 0.25f) << "0.5 + 3 / 4";
  DrawnVertices();
  // Both calls share texture and key, so their vertices gather in one bucket and are drawn
  // together.
  ASSERT_EQ(Gl().draws.size(), 1u) << "one bucket";
  ASSERT_EQ(Gl().draws[0].count, 12);
  EXPECT_FLOAT_EQ(Gl().draws[0].uv[6 * 2 + 1], 0.5f) << "the second call starts where the first ended";
  EXPECT_FALSE(Gl().draws[0].lighting);
}

TEST_F(Device, The3DLineKeysAndColoursComeBackWhite) {
  std::vector<float> points = {0, 10, 10, 10, 20, 10};
  sLineOpenGLParams line = Line(points, 3, 0xFFFFFFFF, 0xFFFFFFFF);
  // One byte for each segment, so two for three points.
  unsigned char flags[2] = {0, 2};
  line.flags = flags;
  device->DrawTexturedWideLine(&line);
  // The call writes to the caller's line: the top byte of the colours is gone afterwards.
  EXPECT_EQ(line.colour1, 0x00FFFFFFu);
  EXPECT_EQ(line.colour2, 0x00FFFFFFu);
  const OpenGLDrawStack& stack = *device->GetDrawStack();
  // The segments differ in their key and therefore land in separate buckets; 0x20000 is common to
  // both, and the 2 in the second flag adds 0x10000.
  EXPECT_EQ(stack.GetObject(0).flags, 0x20000);
  EXPECT_EQ(stack.GetObject(1).flags, 0x30000) << "bit 1: no depth test either";
}

TEST_F(Device, TheBorderedLineDrawsItsBorderNowAndKeepsItsInterior) {
  vxtest::RecordGl();
  std::vector<float> points = {0, 10, 20, 10};
  sLineOpenGLParams line = Line(points, 4, 0x0000FF, 0x0000FF);
  line.borderColour = 0x00FF00;
  line.borderTexture = 7;  // names outside the table
  line.texture = 8;
  // Makes sure that the replay further down returns this line's interior and nothing else.
  device->ClearTransparent2DBuffer();
  device->DrawTexturedWideLineWithBorder2D(&line);
  // Two triangles for the body and four for each cap make 10, or 30 vertices, all of them the
  // border's so far.
  ASSERT_EQ(DrawnVertices(), 30);
  EXPECT_EQ(Gl().draws[0].texture, 7u);
  EXPECT_EQ(Gl().draws[0].colours[0], 0xFF00FF00u) << "the border pass";
  // Forgets the border's draws, so that the interior is the first draw in the new record.
  vxtest::RecordGl();
  EXPECT_EQ(device->DrawTransparent2DBuffer(0, 255), 30 * Buffer2DObjects::kTexturedSize);
  ASSERT_EQ(DrawnVertices(), 30);
  EXPECT_EQ(Gl().draws[0].texture, 8u);
  EXPECT_EQ(Gl().draws[0].colours[0], 0xFF0000FFu) << "the interior";
  // The body's six vertices take the first 12 values, so the next six values are the cap's first
  // triangle.
  const std::vector<float>& uv = Gl().draws[0].uv;  // the start cap follows the body
  EXPECT_EQ(std::vector<float>(uv.begin() + 12, uv.begin() + 18),
            (std::vector<float>{0.5f, 0, 0, 0, 0, 0.005f})) << "a bordered cap is one flat strip";
}
}  // namespace

namespace {
TEST_F(Device, GradientCornersTakeTheirColoursByDirection) {
  const uint32_t c1 = 0x0000FF, c2 = 0xFF0000, v1 = 0xFF0000FF, v2 = 0xFFFF0000;
  struct Case {
    int vertical;
    std::vector<uint32_t> colours;  // p00, p10, p01, p10, p01, p11
  };
  // With vertical 0 the colour changes from p00 to p10, along x; with 1 it changes from p00 to
  // p01, along y.
  for (const Case& c : {Case{0, {v1, v2, v1, v2, v1, v2}}, Case{1, {v1, v1, v2, v1, v2, v2}}}) {
    vxtest::RecordGl();
    device->DrawGradientPolygon2D({0, 0}, {10, 20}, c1, c2, c.vertical);
    DrawnVertices();
    ASSERT_EQ(Gl().draws.size(), 1u);
    EXPECT_EQ(Gl().draws[0].colours, c.colours);
  }
}

TEST_F(Device, RoundedCornersAreFansOfRadiusOrHalfRadiusTriangles) {
  struct Case {
    int radius;
    int triangles;
  };
  // three rectangles of two, then four fans
  const Case cases[] = {{0, 6}, {4, 6 + 4 * 4}, {6, 6 + 4 * 3}, {10, 6 + 4 * 5}, {-3, 6}, {40, 6 + 4 * 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    vxtest::RecordGl();
    device->DrawGradientRoundPolygon2D({0, 0}, {30, 20}, 0xFF, 0xFF00, 1, c.radius);
    EXPECT_EQ(DrawnVertices(), 3 * c.triangles);
  }
}

TEST_F(Device, ARotatedRectangleTurnsClockwiseOnTheScreen) {
  vxtest::RecordGl();
  // At 90° the width of 4 runs down the screen and the height of 2 to the left, so the corner that
  // was at (14, 10) moves to (10, 14).
  device->DrawTexturedRotatedPolygon2D({10, 10}, 4, 2, 90, 0, 0xFF, -1, nullptr);
  DrawnVertices();
  ASSERT_EQ(Gl().draws.size(), 1u);
  // K1 (10, 10), K2 (10, 14), K3 (8, 10), K4 (8, 14) on the screen; y turned upwards.
  const float expected[12] = {10, 22, 10, 18, 8, 22, 10, 18, 8, 22, 8, 18};
  // Compared with a tolerance, since the sine and cosine of 90° worked out in floating point are
  // not exact.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(Gl().draws[0].xy[i], expected[i], 1e-4) << i;
}

TEST_F(Device, AWallStandsOnItsFootCornersWithKey0) {
  const FLT_POINT corners[4] = {{0, 30}, {10, 30}, {10, 20}, {0, 20}};
  device->DrawTexturedWall(corners, 7, nullptr, 0xFF, 9, 0.25f, 0.5f, 2.0f);
  const Stack3DObject& bucket = device->GetDrawStack()->GetObject(0);
  ASSERT_EQ(bucket.count, 6);
  // No flag is set, so the wall is drawn with lighting and depth test, unlike the lines above.
  EXPECT_EQ(bucket.flags, 0);
  EXPECT_EQ(bucket.texture, 9);
  // The foot stays at height 0 and the top is at 7. Along the wall u runs from 0.25 over a length
  // of 0.5 to 0.75, and v rises from 0 at the foot to 2 at the top.
  const float z[6] = {0, 0, 7, 0, 7, 7}, u[6] = {0.25f, 0.75f, 0.75f, 0.25f, 0.75f, 0.25f},
              v[6] = {0, 0, 2, 0, 2, 2};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(bucket.vertices[k].z, z[k]);
    EXPECT_EQ(bucket.vertices[k].u, u[k]);
    EXPECT_EQ(bucket.vertices[k].v, v[k]);
  }
}

TEST_F(Device, ModelVerticesComeByIndexDrawnOpaque) {
  const float xyz[9] = {0, 0, 1, 10, 0, 2, 0, 10, 3};
  // Running backwards, so that vertices taken in plain order instead of by index would be noticed:
  // the first one stored is point 2, (0, 10, 3).
  const unsigned short indices[3] = {2, 1, 0};
  // Texture coordinates are whole numbers in 1/256: 256 becomes 1.0 and 512 becomes 2.0. They are
  // looked up by the same index as the points.
  const short uv[6] = {0, 0, 256, 0, 0, 512};
  device->DrawModelPolygons(xyz, nullptr, 0, indices, 3, 0x80112233, 4, uv, 0x20001);
  const Stack3DObject& bucket = device->GetDrawStack()->GetObject(0);
  ASSERT_EQ(bucket.count, 3);
  // The 1 at the low end of 0x20001 arrives as the order key, apart from the flag above it.
  EXPECT_EQ(bucket.orderKey, 1);
  EXPECT_EQ(bucket.vertices[0].z, 3.0f);
  EXPECT_EQ(bucket.vertices[0].y, float(kHeight - 10));
  EXPECT_EQ(bucket.vertices[0].v, 2.0f);
  EXPECT_EQ(bucket.vertices[1].u, 1.0f);
  // The top byte 0x80 is replaced by 0xFF; only the lower three bytes of the colour are taken
  // over.
  EXPECT_EQ(bucket.vertices[0].colour, 0xFF112233u);
}
}  // namespace

namespace {
TEST_F(Device, AfterTheWindowVanishesANewSurfaceTakesOver) {
  device->Clear(0);
  device->Swap();
  ASSERT_EQ(VxHostWindow_FrameCount(window), 1);
  VxHostWindow_Vanish(window);
  device->Swap();
  EXPECT_EQ(VxHostWindow_FrameCount(window), 1) << "nothing more is presented";
  // Has to come before the new Initialize; it also forgets the textures, as their names belonged
  // to the context that is gone.
  device->DestroySurface();
  EXPECT_FALSE(device->IsInitialized());
  EXPECT_FALSE(device->IsTextures());
  ANativeWindow* next = VxHostWindow_Create(kWidth, kHeight);
  ASSERT_EQ(device->Initialize(next, kWidth, kHeight), 1);
  device->Clear(0x000000FF);
  device->Swap();
  ASSERT_EQ(VxHostWindow_FrameCount(next), 1);
  // 255/256 on an 8-bit channel is 254.004, so a full red comes back as 254.
  EXPECT_EQ(vxtest::FramePixel(next, 0, 0)[0], 254);
  // The new window belongs to this test, so the device must let go of it before the release below.
  // TearDown then resets an empty pointer, which does nothing.
  device.reset();
  ANativeWindow_release(next);
}

TEST_F(Device, RefilledPixelsKeepOrTakeTheTexturesSize) {
  const int index = device->CreateTexture(u"map", 0);
  const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
  device->SetTextureImage32(2, 2, index, pixels, false);
  EXPECT_EQ(device->GetTextureRecord(index).width, 2);
  EXPECT_EQ(device->GetTextureRecord(index).alpha, 1);
  device->SetTextureImage32(2, 2, index, pixels, false);  // refilled before the swap
  // The last argument decides what is recorded: the calls with false leave alpha at 1, this one
  // sets it to 0. The smaller height must replace the old one.
  device->SetTextureImage32(2, 1, index, pixels, true);
  EXPECT_EQ(device->GetTextureRecord(index).height, 1);
  EXPECT_EQ(device->GetTextureRecord(index).alpha, 0);
  // Width over height: 2 / 1.
  EXPECT_EQ(device->GetTextureRatio(index), 2.0f);
  // OpenGL keeps an error until it is read, so this one check covers all the calls above.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Three-byte rows of two pixels are not four-byte aligned; each texel must
// still land where it belongs.
TEST_F(Device, ATexturedRectangleShowsItsTexelsInPlace) {
  const uint8_t bgr[12] = {0, 0, 255, 0, 255, 0,  // red, green
                           255, 0, 0, 255, 255, 255};  // blue, white
  const int index = device->AddTextureImage(2, 2, 24, 0, u"quad", 0, bgr);
  device->Clear(0);
  // The texture's two opposite corners; the whole image is spread over the window, so each texel
  // covers 32 by 16 pixels.
  const FLT_POINT corners[2] = {{0, 0}, {1, 1}};
  device->DrawTexturedPolygon2D({0, 0}, {float(kWidth), float(kHeight)}, 0x00FFFFFF, index, corners);
  device->Swap();
  struct Case {
    int x, y;
    int rgb[3];
  };
  // The samples lie half a pixel from the texel centres at x = 16 and 48, y = 8 and 24, where
  // linear filtering takes the least from the neighbours.
  const Case cases[] = {{15, 7, {255, 0, 0}}, {48, 7, {0, 255, 0}}, {15, 23, {0, 0, 255}}, {48, 23, {255, 255, 255}}};
  for (const Case& c : cases) {
    const uint8_t* p = vxtest::FramePixel(window, c.x, c.y);
    ASSERT_NE(p, nullptr);
    // linear filtering brings in a little of the neighbours
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.rgb[i], 16) << c.x << "," << c.y;
  }
}
}  // namespace

namespace {
TEST_F(Device, LightsTakeTheirShareOfTheColour) {
  struct Case {
    int light;
    float diffuseScale, ambientScale;
  };
  // Light 0 gets its diffuse part over 256 and light 1 over 512, half as strong; the ambient part
  // is over 1024 for both.
  for (const Case& c : {Case{0, 256, 1024}, Case{1, 512, 1024}}) {
    device->SetLight(c.light, 0x00FF8040, 1, 2, 3);
    GLfloat diffuse[4], ambient[4];
    glGetLightfv(GL_LIGHT0 + c.light, GL_DIFFUSE, diffuse);
    glGetLightfv(GL_LIGHT0 + c.light, GL_AMBIENT, ambient);
    // Red is the lowest byte of 0x00FF8040, so the order here is 0x40, 0x80, 0xFF.
    const float colour[3] = {0x40, 0x80, 0xFF};
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(diffuse[i], colour[i] / c.diffuseScale);
      EXPECT_FLOAT_EQ(ambient[i], colour[i] / c.ambientScale);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0 + c.light));
  }
  // A light number of -1 switches off lighting as a whole and both lights set above.
  device->SetLight(-1, 0, 0, 0, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_LIGHT0) || glIsEnabled(GL_LIGHT1));
}

TEST_F(Device, ADoubleTriangleOfOneTextureIsOnlyRecorded) {
  vxtest::RecordGl();
  const FLT_POINT corners[3] = {{0, 0}, {5, 0}, {0, 5}};
  const float uv[6] = {0, 0, 1, 0, 0, 1};
  device->ClearTransparent2DBuffer();
  device->DrawTexturedDoubleTriangle2D(corners, 7, 0xFF, uv, 7, 0xFF00);
  // Nothing may reach the library yet; the triangle waits in the buffer for the replay.
  EXPECT_EQ(DrawnVertices(), 0);
  // Three vertices for two textures: as both are the same one, the triangle is recorded once.
  EXPECT_EQ(device->DrawTransparent2DBuffer(0, 200), 3 * Buffer2DObjects::kTexturedSize);
  EXPECT_EQ(DrawnVertices(), 3);
}

// The corners of one 3-D segment from (0, 10) to (10, 10), width 4: the
// plus side is up the screen, which the device turns into larger Y.
TEST_F(Device, WidthFactorsAndTheLateralOffsetMoveTheSides) {
  struct Case {
    float factors[2];
    float offset;
    float startPlusY, endPlusY, startMinusY;  // stored Y = height - y
  };
  // The centre line at y = 10 is stored as 32 - 10 = 22.
  const float Y = float(kHeight - 10);
  // Half of width 4 puts the sides 2 away. A factor of 0.5 at the end brings the plus side there
  // to 1, and an offset of 1 moves both sides by half the width: 2 - 2 = 0 and -2 - 2 = -4.
  const Case cases[] = {{{1, 1}, 0, Y + 2, Y + 2, Y - 2},
                        {{1, 0.5f}, 0, Y + 2, Y + 1, Y - 2},
                        {{1, 1}, 1, Y, Y, Y - 4}};
  for (const Case& c : cases) {
    std::vector<float> points = {0, 10, 10, 10};
    sLineOpenGLParams line = Line(points, 4, 0xFF, 0xFF);
    float factors[2] = {c.factors[0], c.factors[1]};
    line.widthFactors = factors;
    line.lateralOffset = c.offset;
    device->DrawTexturedWideLine(&line);
    const Stack3DObject& bucket = device->GetDrawStack()->GetObject(0);
    ASSERT_EQ(bucket.count, 6);
    // (P0+s, P1+e, P1-e), (P0+s, P1-e, P0-s)
    EXPECT_FLOAT_EQ(bucket.vertices[0].y, c.startPlusY);
    EXPECT_FLOAT_EQ(bucket.vertices[1].y, c.endPlusY);
    EXPECT_FLOAT_EQ(bucket.vertices[5].y, c.startMinusY);
    // Empties the bucket, so that the next case finds its own six vertices there and not twelve.
    device->ForceDraw(1);
  }
}
}  // namespace
