// The EGL holder and the draw stack on real Mesa (llvmpipe, surfaceless),
// presenting to stand-in native windows.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <string>

#include "device/mesa_window.h"
#include "device/gl/opengl_draw_stack.h"
#include "device/gl/system_opengl.h"

namespace {
using vxtest::FramePixel;
using vxtest::HostEgl;

// Drives the EGL holder and the draw stack through a real library and checks what arrives at a
// host-made window. The fixture gives each test a 64 by 32 window and a closed holder;
// InternalInitOpenGL makes surface and context, GL calls draw, InternalSwap hands over the frame,
// and At reads its pixels back. The window's reference count shows whether a surface still holds
// it. The colour sizes set through VxHostWindow_SetConfigColour outlive a test, so TearDown puts
// them back to 8, 8, 8.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Without a readable pixel the result is -1 in each channel, which equals no real colour, so a
// missing frame fails the comparison instead of crashing the test.
Rgb At(const ANativeWindow* window, int x, int y) {
  const uint8_t* p = FramePixel(window, x, y);
  return p ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
}
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class MesaContext : public ::testing::Test {
 protected:
  void SetUp() override { window = VxHostWindow_Create(64, 32); }
  // The holder goes first, because its surface keeps a reference to the window. Some tests have
  // already closed the holder by now, so closing twice has to be harmless.
  void TearDown() override {
    holder.InternalCloseOpenGL();
    holder.InternalDestroyOpenGL();
    ANativeWindow_release(window);
    VxHostWindow_SetConfigColour(8, 8, 8);
  }
  ANativeWindow* window = nullptr;
  SystemOpenGLES13 holder{HostEgl()};
};

TEST_F(MesaContext, StartsAnOpenGLES1ContextOnTheWindow) {
  ASSERT_EQ(holder.InternalInitOpenGL(window), 1);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  // rfind with start 0 can match only at the very beginning, so 0 means the version string starts
  // with this prefix; otherwise the result is npos.
  EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.", 0), 0u) << version;
  int width, height, format;
  EXPECT_EQ(VxHostWindow_Geometry(window, &width, &height, &format), 1);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(format, kWindowRgbx8888) << "the format follows the configuration";
  // One reference is the test's own from VxHostWindow_Create, the other the surface's; the close
  // below must give back exactly that one.
  EXPECT_EQ(VxHostWindow_References(window), 2) << "the surface holds the window";
  holder.InternalCloseOpenGL();
  EXPECT_EQ(VxHostWindow_References(window), 1);
}

TEST_F(MesaContext, AClearedFrameReadsBackInTheConfigurationsColours) {
  struct Case {
    int red, green, blue;
    GLfloat clear[3];
    Rgb expected;
    int format;
  };
  // 8 bits: 0.5 · 255 = 127.5 rounds to 128, 0.99609375 · 255 = 254.004 to 254.
  const Case cases[] = {{8, 8, 8, {0.0f, 0.5f, 0.99609375f}, {0, 128, 254}, kWindowRgbx8888},
                        {5, 6, 5, {1.0f, 0.0f, 1.0f}, {255, 0, 255}, kWindowRgb565}};
  // The holder is not closed between the cases, so the second InternalInitOpenGL also has to
  // replace a live surface on the same window.
  for (const Case& c : cases) {
    VxHostWindow_SetConfigColour(c.red, c.green, c.blue);
    ASSERT_EQ(holder.InternalInitOpenGL(window), 1);
    glClearColor(c.clear[0], c.clear[1], c.clear[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both cases present to one window and its count runs on, hence the comparison with the count
    // before the swap.
    const int before = VxHostWindow_FrameCount(window);
    holder.InternalSwap();
    EXPECT_EQ(VxHostWindow_FrameCount(window), before + 1);
    EXPECT_EQ(At(window, 0, 0), c.expected);
    // With (0, 0) this checks two opposite corners, so a clear that reached only part of the 64 by
    // 32 frame would show.
    EXPECT_EQ(At(window, 63, 31), c.expected);
    int width, height, format;
    VxHostWindow_Geometry(window, &width, &height, &format);
    EXPECT_EQ(format, c.format);
  }
}

TEST_F(MesaContext, AVanishedWindowStopsPresentingAndTakesNoNewContext) {
  ASSERT_EQ(holder.InternalInitOpenGL(window), 1);
  VxHostWindow_Vanish(window);
  holder.InternalSwap();
  EXPECT_EQ(VxHostWindow_FrameCount(window), 0);
  // The refused start must also take down what the first one made: no context remains, and the
  // window is back to the test's own reference.
  EXPECT_EQ(holder.InternalInitOpenGL(window), 0);
  EXPECT_EQ(holder.GetContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(VxHostWindow_References(window), 1) << "the old surface was released";
  ANativeWindow* next = VxHostWindow_Create(16, 16);
  EXPECT_EQ(holder.InternalInitOpenGL(next), 1);
  // The surface on next has to go before the test drops its reference; TearDown releases only the
  // fixture's window.
  holder.InternalCloseOpenGL();
  ANativeWindow_release(next);
}

// Without the release of the surface made before the failure, the window
// would still be taken and the second attempt refused.
TEST_F(MesaContext, AFailedContextLeavesTheWindowFreeForTheNextAttempt) {
  // Static, because a lambda turned into a plain function pointer cannot capture locals.
  static int failures;
  // Assigned apart from the declaration, since a static is initialised only once and a repeated
  // run of the test needs the 1 again.
  failures = 1;
  static EglFunctions failing;
  failing = HostEgl();
  failing.CreateContext = [](EGLDisplay display, EGLConfig config, EGLContext share,
                             const EGLint* attributes) {
    // The first call sees 1 and fails; the second sees 0 and goes through to the real function.
    if (failures-- > 0) {
      // No library offers client version 99, so the failure comes from the real CreateContext,
      // after the surface has been made.
      const EGLint bad[] = {EGL_CONTEXT_CLIENT_VERSION, 99, EGL_NONE};
      return HostEgl().CreateContext(display, config, share, bad);
    }
    return HostEgl().CreateContext(display, config, share, attributes);
  };
  SystemOpenGLES13 retried(failing);
  EXPECT_EQ(retried.InternalInitOpenGL(window), 0);
  EXPECT_EQ(VxHostWindow_References(window), 1);
  EXPECT_EQ(retried.InternalInitOpenGL(window), 1);
  // TearDown closes only the fixture's holder, so this one has to let go of the window here.
  retried.InternalCloseOpenGL();
}

// The strides and pointers as the library reads them: a red 2-D quad, a
// half-transparent green replay over its right half, and a blue 3-D triangle
// drawn unlit and untested in the top-left corner.
TEST_F(MesaContext, TheDrawStacksArraysReachTheLibrary) {
  ASSERT_EQ(holder.InternalInitOpenGL(window), 1);
  glViewport(0, 0, 64, 32);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel with y growing upwards, whereas At counts rows from the top: y = 32 here
  // is the upper edge of row 0.
  glOrthof(0, 64, 0, 32, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  OpenGLDrawStack stack;
  // The lowest byte is red and the highest alpha. Green carries alpha 0, so its opacity can come
  // only from the 128 given to Draw2DBuffer.
  const uint32_t red = 0xFF0000FF, green = 0x0000FF00, blue = 0xFFFF0000;
  // The adder is a parameter so that the same six corners can go to the direct list and to the
  // recorded buffer.
  auto quad = [](auto add, float x0, float y0, float x1, float y1, uint32_t colour) {
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (const auto& c : corners) add(c[0], c[1], colour);
  };
  quad([&](float x, float y, uint32_t c) { stack.Add2DVertex(x, y, -1, nullptr, c); }, 0, 0, 64, 32, red);
  quad([&](float x, float y, uint32_t c) { stack.Add2DBuffer(x, y, -1, nullptr, c); }, 32, 0, 64, 32, green);
  stack.Draw2DBuffer(0, 128);
  stack.Draw2DVertexes();
  const int key = Stack3DObject::kNoDepthTest | Stack3DObject::kNoLighting;
  stack.Add3DVertex(0, 32, 0, nullptr, key, -1, 0, 0, blue);
  stack.Add3DVertex(16, 32, 0, nullptr, key, -1, 0, 0, blue);
  stack.Add3DVertex(0, 16, 0, nullptr, key, -1, 0, 0, blue);
  stack.Draw3DVertexes();
  holder.InternalSwap();
  EXPECT_EQ(At(window, 8, 24), (Rgb{255, 0, 0}));
  // Green at 128/255 leaves 127/255 of the red, so about (127, 128, 0); the tolerance of 1 allows
  // for rounding in the blend.
  const Rgb mixed = At(window, 48, 16);  // 128/255 green over red
  EXPECT_NEAR(mixed.r, 127, 1);
  EXPECT_NEAR(mixed.g, 128, 1);
  EXPECT_EQ(mixed.b, 0);
  // Pixel (2, 2) has its centre at (2.5, 29.5) in drawing units, well inside the triangle, while
  // the pixel (8, 24) checked above lies outside it.
  EXPECT_EQ(At(window, 2, 2), (Rgb{0, 0, 255})) << "the top-left corner";
}
}  // namespace
