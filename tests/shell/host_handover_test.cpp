// The paint hand-over, the command stream and the host text conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_handlers.h"
#include "platform/system_message.h"
#include "shell/command_stream.h"
#include "shell/host_text.h"
#include "shell/paint_handover.h"

namespace {

std::vector<tagSystemMsg> g_seen;
std::vector<tagSystemMsg> DrainAll() {
  g_seen.clear();
  WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg m) {
    g_seen.push_back(m);
    return false;
  }, false);
  return g_seen;
}

void Copy(void* context, const uint32_t* pixels, int count) {
  static_cast<std::vector<uint32_t>*>(context)->assign(pixels, pixels + count);
}

TEST(PaintHandOver, EqualPixelCountsCopyAndMismatchPostsScreenSize) {
  std::vector<uint32_t> frame(480 * 800, 0x00112233u), got;
  UpdateScreenSize(480, 800);
  DrainAll();
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 0);  // nothing pending yet
  SetPaintBuffer(frame.data());
  EXPECT_EQ(VxPaintHandOver(false, -1, -1, Copy, &got), 31458080);  // probe: stays pending
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 31458080);
  EXPECT_EQ(got.size(), frame.size());
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 0);  // taken
  DrainAll();
  SetPaintBuffer(frame.data());
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), 0);
  auto seen = DrainAll();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, SCREEN_SIZE);
  EXPECT_EQ(seen[0].p1, 640);
  EXPECT_EQ(seen[0].p2, 480);
}

TEST(PaintHandOver, AResizeBeforeAnyFrameNeverReadsAnAbsentBuffer) {
  SetPaintBuffer(nullptr);
  UpdateScreenSize(320, 240);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 100, 100, Copy, &got), 0);  // pending, no buffer
  UpdateScreenSize(100, 100);                                 // SCREEN_SIZE handled
  EXPECT_EQ(VxPaintHandOver(true, 100, 100, Copy, &got), 0);
  EXPECT_TRUE(got.empty());
  DrainAll();
}

TEST(PaintHandOver, AFrameOfTheOldSizeIsNeverCopiedAfterAResize) {
  UpdateScreenSize(480, 800);
  auto old = std::make_unique<std::vector<uint32_t>>(480 * 800, 1u);
  SetPaintBuffer(old->data());
  UpdateScreenSize(640, 480);  // SCREEN_SIZE handled; the screen reset frees the old buffer
  old.reset();
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 800, 600, Copy, &got), 0);  // a mismatch marks a frame pending
  VxPaintHandOver(true, 640, 480, Copy, &got);
  EXPECT_TRUE(got.empty());
  std::vector<uint32_t> fresh(640 * 480, 2u);
  SetPaintBuffer(fresh.data());
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), (640 << 16) | 480);
  EXPECT_EQ(got, fresh);
  DrainAll();
}

// A queue filter may ask for the screen size while a paint call posts the
// resize: the paint side must not hold its lock across the post.
TEST(PaintHandOver, AMismatchPostsOutsideThePaintLock) {
  struct SizeAsker : ILibSysMessageNotifier {
    bool blocked = false;
    bool LIB_ProcessMessage(const tagSystemMsg& msg) override {
      if (msg.code != SCREEN_SIZE) return false;
      // Another thread asks; detached, so a blocked one cannot hold this one up.
      auto asked = std::make_shared<std::promise<void>>();
      std::future<void> done = asked->get_future();
      std::thread([asked] {
        CheckScreenSize(0, 0);
        asked->set_value();
      }).detach();
      blocked = done.wait_for(std::chrono::seconds(2)) != std::future_status::ready;
      return false;
    }
  } asker;
  LIB_AddSysMessageHandler(&asker);
  UpdateScreenSize(480, 800);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), 0);
  LIB_RemoveSysMessageHandler(&asker);
  EXPECT_FALSE(asker.blocked);
  DrainAll();
}

TEST(CommandStream, SixteenDeliveredOldestFirstTheSeventeenthDropped) {
  for (int i = 1; i <= 17; ++i) AddCommandToStream(("Volume " + std::to_string(i)).c_str());
  char out[260];
  for (int i = 1; i <= 16; ++i) {
    ASSERT_TRUE(VxTakeCommand(out));
    EXPECT_EQ(std::string(out), "Volume " + std::to_string(i));
  }
  EXPECT_FALSE(VxTakeCommand(out));
}

TEST(CommandStream, ALongCommandIsCutAt259Characters) {
  AddCommandToStream(std::string(300, 'x').c_str());
  char out[260];
  ASSERT_TRUE(VxTakeCommand(out));
  EXPECT_EQ(std::string(out), std::string(259, 'x'));
}

TEST(HostText, NarrowingKeepsTheLowByteAndCutsAt259) {
  std::u16string text(300, u'\x0141');  // low byte 0x41
  text[0] = u'p';
  char out[260];
  VxNarrowUnits(text.data(), text.size(), out);
  EXPECT_EQ(std::string(out), "p" + std::string(258, 'A'));
  VxNarrowUnits(u"", 0, out);
  EXPECT_EQ(out[0], 0);
}

TEST(HostText, CommandBytesBecomeValidModifiedUtf8) {
  EXPECT_EQ(VxToModifiedUtf8("vibrate"), "vibrate");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char text[2] = {static_cast<char>(byte), 0};
    std::string out = VxToModifiedUtf8(text);
    ASSERT_GE(out.size(), 2u) << byte;
    EXPECT_EQ(static_cast<unsigned char>(out[0]) & 0xC0, 0xC0) << byte;  // a lead byte
    for (size_t i = 1; i < out.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(out[i]) & 0xC0, 0x80) << byte;
    }
  }
}

}  // namespace

extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(void*, void*, int, int, int, int,
                                                                      int, double, double, double, double);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedData(void*, void*, int, int);

namespace {

// On a 64-bit engine a Java int cannot hold a block address, so messages
// whose handlers would free such an address never reach the queue; others do.
TEST(HostBlocks, AddressCarryingMessagesFromTheHostAreRefusedOnA64BitEngine) {
  static_assert(sizeof(void*) == 8, "these expectations are for a 64-bit build");
  DrainAll();
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedData(nullptr, nullptr, 16, 0x1234);
  for (int code : {ADD_USER, DEVICE_TOKEN, OBTAIN_DATA, OBTAIN_STRING})
    Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(nullptr, nullptr, code, 1, 2, 0x1234, 4, 0, 0, 0, 0);
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(nullptr, nullptr, PHONELINESTATE, 7, 0, 0, 0, 0, 0, 0, 0);
  std::vector<tagSystemMsg> seen = DrainAll();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, static_cast<unsigned>(PHONELINESTATE));
}

}  // namespace
