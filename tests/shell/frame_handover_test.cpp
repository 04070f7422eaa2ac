// A drawn viewport reaches the host's paint copy as 32-bit pixels.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "platform/message_handlers.h"
#include "shell/paint_handover.h"
#include "shell/screen_buffer.h"

namespace {

void Copy(void* context, const uint32_t* pixels, int count) {
  static_cast<std::vector<uint32_t>*>(context)->assign(pixels, pixels + count);
}

struct Screen {
  Screen(int w, int h) {
    UpdateScreenSize(w, h);
    LibSetScreenSize(w, h);
    VxRegisterFrameSink();
    VxResetSystemBuffer(w, h);
  }
  ~Screen() { VxFreeSystemBuffer(); }
};

// An odd screen width is carried by a viewport one pixel wider; its frame
// must still be handed over, in rows of the host's width.
TEST(FrameHandOver, OddScreenWidthReachesTheHost) {
  Screen screen(101, 3);
  VIEWPORT* vp = CreateViewport(nullptr, 101, 3);
  FillViewport(vp, 0x00FF0000);  // blue
  for (int y = 0; y < 3; ++y) vp->pixels[y * vp->rowStride + 101] = 0x7C00;  // the extra column
  DrawViewPortBuffer(vp, 0);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 101, 3, Copy, &got), (101 << 16) | 3);
  ASSERT_EQ(got.size(), 303u);
  for (uint32_t p : got) ASSERT_EQ(p, 0x000000F8u);
  DeleteViewport(vp);
}

TEST(FrameHandOver, AViewportOfAnotherSizeIsRefused) {
  Screen screen(8, 4);
  VIEWPORT* vp = CreateViewport(nullptr, 8, 5);
  void* buffer = &buffer;
  EXPECT_EQ(LibDraw(&buffer, vp), 0);
  EXPECT_EQ(buffer, &buffer);
  DrawViewPortBuffer(vp, 0);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 8, 4, Copy, &got), 0);
  EXPECT_TRUE(got.empty());
  DeleteViewport(vp);
}

// The host's screen changed after the buffer was made: the old, smaller
// buffer is never offered for a copy of the new size.
TEST(FrameHandOver, ABufferOfTheOldScreenSizeIsNotHandedOver) {
  Screen screen(4, 4);
  VIEWPORT* vp = CreateViewport(nullptr, 4, 4);
  UpdateScreenSize(40, 40);
  DrawViewPortBuffer(vp, 0);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 40, 40, Copy, &got), 0);
  EXPECT_TRUE(got.empty());
  DeleteViewport(vp);
}

}  // namespace
