// Frames leave through the system buffer as host pixels.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"

namespace {

// Runs frames down the software and the OpenGL paths and records what comes out of each. The
// fixture installs hooks that store their arguments in the variables here; a test then calls
// LIBFillSystemBuffer and RenderViewport and reads the records. The hook lambdas capture nothing,
// so what they record has to live at namespace scope. Tests free their own buffers and viewports.
std::vector<void*> g_handed;
std::vector<int> g_drawn;
bool g_gl = false;
int g_presented = 0;

struct Sink : ::testing::Test {
  Sink() {
    // The records outlive a test, so they are reset before the hooks go in; otherwise the counts
    // of the test before would be added to this one's.
    g_handed.clear();
    g_drawn.clear();
    g_gl = false;
    g_presented = 0;
    VxSetPaintHandOver([](void* b) { g_handed.push_back(b); }, [](VIEWPORT*, int gl) { g_drawn.push_back(gl); });
    VxSetScreenTexture([] { return g_gl; }, [](VIEWPORT*) { ++g_presented; });
  }
  ~Sink() override {
    VxSetPaintHandOver(nullptr, nullptr);
    VxSetScreenTexture(nullptr, nullptr);
  }
};

TEST_F(Sink, SoftwareFrameBecomesHostPixelsAndIsHandedOver) {
  VIEWPORT* vp = CreateViewport(nullptr, 4, 2);
  FillViewport(vp, 0x000000FF);
  // A single blue pixel among red ones shows the channel order: five-bit 31 widens to 31 << 3 =
  // 0xF8, red at bit 16 and blue at bit 0 of the host word.
  vp->pixels[5] = 0x001F;
  auto* buf = static_cast<uint32_t*>(LIBCreateSystemBuffer(4, 2));
  LIBFillSystemBuffer(buf, vp);
  EXPECT_EQ(buf[0], 0x00F80000u);
  EXPECT_EQ(buf[5], 0x000000F8u);
  EXPECT_EQ(buf[7], 0x00F80000u);
  ASSERT_EQ(g_handed.size(), 1u);
  EXPECT_EQ(g_handed[0], buf);
  RenderViewport(vp, buf, nullptr, nullptr);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0], 0);
  LIBFreeSystemBuffer(buf);
  DeleteViewport(vp);
}

// A 101-pixel screen has a 102-pixel viewport: rows keep the host's width
// and nothing is written past the buffer.
TEST_F(Sink, OddScreenWidthIsConvertedRowByRowIntoTheHostWidth) {
  VIEWPORT* vp = CreateViewport(nullptr, 101, 3);
  ASSERT_EQ(vp->width, 102);
  // Column 101 is the padding column and gets 0x7FFF, so if it leaked into the buffer the
  // comparison would fail. The other pixels hold y + 1 in the blue bits, which makes row 0 come
  // out as 1 << 3 = 8.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 102; ++x) vp->pixels[y * 102 + x] = static_cast<uint16_t>(x == 101 ? 0x7FFF : y + 1);
  auto* buf = static_cast<uint32_t*>(LIBCreateSystemBuffer(101, 3));
  LIBFillSystemBuffer(buf, vp);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 101; ++x) ASSERT_EQ(buf[y * 101 + x], uint32_t(y + 1) << 3) << x << "," << y;
  LIBFreeSystemBuffer(buf);
  DeleteViewport(vp);
}

TEST_F(Sink, OpenGLPathLeavesTheBufferAlone) {
  VIEWPORT* vp = CreateViewport(nullptr, 2, 2);
  FillViewport(vp, 0x00FFFFFF);
  auto* buf = static_cast<uint32_t*>(LIBCreateSystemBuffer(2, 2));
  // A marker value: it must survive, since on this path the frame is presented as a texture and
  // not converted.
  buf[0] = 7;
  g_gl = true;
  LIBFillSystemBuffer(buf, vp);
  EXPECT_EQ(buf[0], 7u);
  EXPECT_EQ(g_presented, 1);
  EXPECT_TRUE(g_handed.empty());
  RenderViewport(vp, buf, nullptr, nullptr);
  EXPECT_EQ(g_drawn.at(0), 1);
  LIBFreeSystemBuffer(buf);
  DeleteViewport(vp);
}

TEST_F(Sink, EmptyBufferIsStillHandedOverAndBadSizesRefused) {
  VIEWPORT* vp = CreateViewport(nullptr, 2, 2);
  // A null buffer with a real viewport still reaches the hand-over hook, while two nulls do not,
  // so the count stays at 1.
  LIBFillSystemBuffer(nullptr, vp);
  ASSERT_EQ(g_handed.size(), 1u);
  EXPECT_EQ(g_handed[0], nullptr);
  LIBFillSystemBuffer(nullptr, nullptr);
  EXPECT_EQ(g_handed.size(), 1u);
  EXPECT_EQ(LIBCreateSystemBuffer(0, 5), nullptr);
  // 70000 x 70000 is 4,900,000,000 pixels, more than 32 bits can count, so the size must be
  // refused and not wrapped to a small one.
  EXPECT_EQ(LIBCreateSystemBuffer(70000, 70000), nullptr);
  LIBFreeSystemBuffer(nullptr);
  DeleteViewport(vp);
}

}  // namespace
