// The paint hand-over, the command stream, the host text conversions and
// the entry points that post for host threads (blocks, texts of other
// applications, GPS fixes) or set the device data.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/message_handlers.h"
#include "platform/system_message.h"
#include "platform/view_services.h"
#include "shell/command_stream.h"
#include "shell/host_text.h"
#include "shell/paint_handover.h"
#include "shell/startup/engine_start.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "jni_strings.h"

namespace {

// The handler passed to WaitSystemMessage below captures nothing, so it can hand the messages over
// only through a variable of this scope.
std::vector<tagSystemMsg> g_seen;
// Empties the message queue through a handler that records each message and frees nothing. Tests
// call it first to discard leftovers, so that the counts they check later are their own, and then
// to collect what was posted. The result is a copy, because the next call clears g_seen. Blocks
// whose addresses travel in p1 or p3 stay allocated, and the caller must free them.
std::vector<tagSystemMsg> DrainAll() {
  g_seen.clear();
  WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg m) {
    g_seen.push_back(m);
    return false;
  }, false);
  return g_seen;
}

// The context is the test's vector. Since assign replaces the contents, a vector that is still
// empty afterwards shows that no pixels were handed over.
void Copy(void* context, const uint32_t* pixels, int count) {
  static_cast<std::vector<uint32_t>*>(context)->assign(pixels, pixels + count);
}

// The comparison is by pixel count, not by side: the engine's 480 x 800 and the host's 800 x 480
// both give 384000, so the copy goes ahead. The result packs the engine's own size as width << 16
// | height: 480 * 65536 + 800 = 31458080.
TEST(PaintHandOver, EqualPixelCountsCopyAndMismatchPostsScreenSize) {
  std::vector<uint32_t> frame(480 * 800, 0x00112233u), got;
  UpdateScreenSize(480, 800);
  DrainAll();
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 0);  // nothing pending yet
  SetPaintBuffer(frame.data());
  // With false as the first argument the call only asks whether a frame waits. The host size of -1
  // x -1 plays no part and the copy function is not run, so the next call can still take the
  // frame.
  EXPECT_EQ(VxPaintHandOver(false, -1, -1, Copy, &got), 31458080);  // probe: stays pending
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 31458080);
  EXPECT_EQ(got.size(), frame.size());
  EXPECT_EQ(VxPaintHandOver(true, 800, 480, Copy, &got), 0);  // taken
  DrainAll();
  SetPaintBuffer(frame.data());
  // 640 * 480 = 307200 does not equal 384000, so nothing is copied and the host's size is posted
  // for the engine to adopt. The drain before it makes that SCREEN_SIZE the single message seen.
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), 0);
  auto seen = DrainAll();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, SCREEN_SIZE);
  EXPECT_EQ(seen[0].p1, 640);
  EXPECT_EQ(seen[0].p2, 480);
}

// 100 x 100 against 320 x 240 is a mismatch (10000 and 76800 pixels), which marks a frame pending
// although no buffer was ever set. Once the engine has taken the new size the counts agree, and
// only the null buffer is left to stop the copy.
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
  // Freeing the old pixels here turns a later read through the stale pointer into a use after
  // free, which a sanitizer build reports even if the copied values look plausible.
  old.reset();
  std::vector<uint32_t> got;
  // 800 * 600 = 480000 differs from the engine's 307200. The following call uses the matching 640
  // x 480, so size alone would let it through; the empty vector shows that the buffer of the old
  // size was forgotten with the resize.
  EXPECT_EQ(VxPaintHandOver(true, 800, 600, Copy, &got), 0);  // a mismatch marks a frame pending
  VxPaintHandOver(true, 640, 480, Copy, &got);
  EXPECT_TRUE(got.empty());
  std::vector<uint32_t> fresh(640 * 480, 2u);
  SetPaintBuffer(fresh.data());
  // A buffer set after the resize is handed over as usual, so the resize dropped the old frame
  // without blocking later ones.
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), (640 << 16) | 480);
  EXPECT_EQ(got, fresh);
  DrainAll();
}

// A queue filter may ask for the screen size while a paint call posts the
// resize: the paint side must not hold its lock across the post.
TEST(PaintHandOver, AMismatchPostsOutsideThePaintLock) {
  // Runs as a message handler inside the post that the paint call makes. If that call still held
  // the lock which CheckScreenSize needs, the asking thread could not finish while the handler
  // waits.
  struct SizeAsker : ILibSysMessageNotifier {
    bool blocked = false;
    bool LIB_ProcessMessage(const tagSystemMsg& msg) override {
      if (msg.code != SCREEN_SIZE) return false;
      // Another thread asks; detached, so a blocked one cannot hold this one up.
      auto asked = std::make_shared<std::promise<void>>();
      // The thread owns a share of the promise. Should the wait below time out and this function
      // return first, set_value still works on a live object.
      std::future<void> done = asked->get_future();
      std::thread([asked] {
        CheckScreenSize(0, 0);
        asked->set_value();
      }).detach();
      // An unhindered thread ends the wait at once; the two seconds are spent only when it is
      // blocked, and the test then fails instead of hanging.
      blocked = done.wait_for(std::chrono::seconds(2)) != std::future_status::ready;
      return false;
    }
  } asker;
  LIB_AddSysMessageHandler(&asker);
  UpdateScreenSize(480, 800);
  std::vector<uint32_t> got;
  EXPECT_EQ(VxPaintHandOver(true, 640, 480, Copy, &got), 0);
  // The handler list holds a pointer to this local object, so it must be removed before the test
  // returns.
  LIB_RemoveSysMessageHandler(&asker);
  EXPECT_FALSE(asker.blocked);
  DrainAll();
}

// The stream holds sixteen commands. With seventeen added, 1 to 16 come out in order and the next
// take finds nothing, so a full stream refuses the newcomer and does not overwrite the oldest.
// Taking them all also leaves the stream empty for the next test.
TEST(CommandStream, SixteenDeliveredOldestFirstTheSeventeenthDropped) {
  for (int i = 1; i <= 17; ++i) AddCommandToStream(("Volume " + std::to_string(i)).c_str());
  char out[260];
  for (int i = 1; i <= 16; ++i) {
    ASSERT_TRUE(VxTakeCommand(out));
    EXPECT_EQ(std::string(out), "Volume " + std::to_string(i));
  }
  EXPECT_FALSE(VxTakeCommand(out));
}

// The receiving buffer has 260 chars: 259 of the command and the terminator.
TEST(CommandStream, ALongCommandIsCutAt259Characters) {
  AddCommandToStream(std::string(300, 'x').c_str());
  char out[260];
  ASSERT_TRUE(VxTakeCommand(out));
  EXPECT_EQ(std::string(out), std::string(259, 'x'));
}

// Each unit loses its high byte, so 0x0141 becomes 0x41, 'A'. Of the 300 units the first 259 are
// kept, 'p' and 258 times 'A', which with the terminator fills the 260 bytes exactly.
TEST(HostText, NarrowingKeepsTheLowByteAndCutsAt259) {
  std::u16string text(300, u'\x0141');  // low byte 0x41
  text[0] = u'p';
  char out[260];
  VxNarrowUnits(text.data(), text.size(), out);
  EXPECT_EQ(std::string(out), "p" + std::string(258, 'A'));
  // The buffer still holds the previous result, so a zero in front shows that empty input writes
  // its own terminator.
  VxNarrowUnits(u"", 0, out);
  EXPECT_EQ(out[0], 0);
}

// JNI builds Java strings from modified UTF-8, where a lone byte from 0x80 up is malformed. Plain
// ASCII must pass unchanged, and each high byte must become one lead byte followed only by
// continuation bytes. The test checks this form, not which character a byte maps to.
TEST(HostText, CommandBytesBecomeValidModifiedUtf8) {
  EXPECT_EQ(VxToModifiedUtf8("vibrate"), "vibrate");
  // An int counter is needed: a signed char could not hold 0x80 to 0xFF, and an unsigned one would
  // wrap at 0xFF and loop forever.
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

// The entry points are declared by hand. C linkage leaves parameter types out of the symbol name,
// so the linker does not notice a declaration that disagrees with its definition; change both
// together.
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(void*, void*, int, int, int, int,
                                                                      int, double, double, double, double);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedData(void*, void*, int, int);

namespace {

// On a 64-bit engine a Java int cannot hold a block address, so messages
// whose handlers would free such an address never reach the queue; others do.
TEST(HostBlocks, AddressCarryingMessagesFromTheHostAreRefusedOnA64BitEngine) {
  static_assert(sizeof(void*) == 8, "these expectations are for a 64-bit build");
  DrainAll();
  // 0x1234 is no real block. DrainAll only records the numbers, so a message wrongly let through
  // shows up as an extra entry and not as a crash.
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedData(nullptr, nullptr, 16, 0x1234);
  for (int code : {ADD_USER, DEVICE_TOKEN, OBTAIN_DATA, OBTAIN_STRING})
    Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(nullptr, nullptr, code, 1, 2, 0x1234, 4, 0, 0, 0, 0);
  // This message carries no block. Its arrival shows that the others were turned away by their
  // codes and that the entry point itself works.
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(nullptr, nullptr, PHONELINESTATE, 7, 0, 0, 0, 0, 0, 0, 0);
  std::vector<tagSystemMsg> seen = DrainAll();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, static_cast<unsigned>(PHONELINESTATE));
}

}  // namespace

#include <jni.h>

extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedDataBytes(JNIEnv*, jobject, jbyteArray);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(JNIEnv*, jobject, jint, jint,
                                                                           jint, jint, jint, jdouble,
                                                                           jdouble, jdouble, jdouble,
                                                                           jbyteArray);

namespace {

// Just enough of a JNI environment for byte arrays: an array is a
// std::vector<jbyte> behind the jbyteArray.
std::vector<jbyte>& Bytes(jarray a) { return *reinterpret_cast<std::vector<jbyte>*>(a); }

// The table starts zeroed and only two functions are filled in, so any other JNI call made through
// it would jump to a null pointer. A byte form that starts using another function needs it added
// here. The env points at the table inside the same object, so a copy would still refer to the
// original's table.
struct ByteArrayEnv {
  JNINativeInterface_ table{};
  JNIEnv env{};
  ByteArrayEnv() {
    table.GetArrayLength = [](JNIEnv*, jarray a) { return static_cast<jsize>(Bytes(a).size()); };
    table.GetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, jbyte* out) {
      std::copy(Bytes(a).begin() + start, Bytes(a).begin() + start + n, out);
    };
    env.functions = &table;
  }
};

// The handle is merely the vector's address, so the vector must outlive the call that receives it.
jbyteArray Array(std::vector<jbyte>& bytes) { return reinterpret_cast<jbyteArray>(&bytes); }

// Takes a std::string so that bytes after an embedded zero survive, provided the string was built
// with an explicit length.
std::vector<jbyte> Of(const std::string& s) { return std::vector<jbyte>(s.begin(), s.end()); }

// The engine's copy reaches the queue where the address form puts the host's
// block, with the length where the code carries one and a terminator after
// texts; the test frees each copy as the handlers do.
TEST(HostBlocks, ByteFormsPostACopyAsTheAddressFormsDo) {
  ByteArrayEnv jni;
  DrainAll();
  // The length is given because the literal begins with a zero and would otherwise be read as
  // empty: three bytes and the eight of " payload" make 11.
  std::vector<jbyte> data = Of(std::string("\x00\x01\xFF payload", 11));
  std::vector<jbyte> user = Of("\xC8\xE2\xE0\xED");  // Windows-1251
  std::vector<jbyte> token = Of(std::string("tok\0en", 6));
  std::vector<jbyte> text = Of(std::string("v\0i\0\x16\x04", 6));  // u"vi\u0416" little-endian
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedDataBytes(&jni.env, nullptr, Array(data));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, ADD_USER, 11, 12, 0, 14,
                                                             1.5, 0, 0, 0, Array(user));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, DEVICE_TOKEN, 21, 22, 0,
                                                             0, 0, 0, 0, 0, Array(token));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, OBTAIN_STRING, 0, 0, 0, 0,
                                                             0, 0, 0, 0, Array(text));
  // The two leading zeros are placeholders: the block's address and its length, 11, replace them
  // as p1 and p2, while 33 passes through as p3.
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, OBTAIN_DATA, 0, 0, 33, 34,
                                                             0, 0, 0, 0, Array(data));
  std::vector<tagSystemMsg> seen = DrainAll();
  ASSERT_EQ(seen.size(), 5u);
  auto block = [](intptr_t p) { return reinterpret_cast<const char*>(p); };

  EXPECT_EQ(seen[0].code, static_cast<unsigned>(OBTAIN_DATA));
  EXPECT_EQ(seen[0].p2, 11);
  EXPECT_EQ(std::string(block(seen[0].p1), 11), std::string("\x00\x01\xFF payload", 11));

  // For this code the block travels in p3 and no length goes with it, so the reader depends on the
  // terminator. The parameters around it arrive as given.
  EXPECT_EQ(seen[1].code, static_cast<unsigned>(ADD_USER));
  EXPECT_EQ(seen[1].p1, 11);
  EXPECT_EQ(seen[1].p2, 12);
  EXPECT_EQ(seen[1].p4, 14);
  EXPECT_EQ(seen[1].p5, 1.5);
  EXPECT_STREQ(block(seen[1].p3), "\xC8\xE2\xE0\xED");  // terminated

  EXPECT_EQ(seen[2].code, static_cast<unsigned>(DEVICE_TOKEN));
  EXPECT_EQ(seen[2].p1, 21);
  // The 0 passed in this place is replaced by the byte count. The token has a zero inside it, so
  // its end cannot be found from the text alone.
  EXPECT_EQ(seen[2].p4, 6);
  EXPECT_EQ(std::string(block(seen[2].p3), 6), std::string("tok\0en", 6));

  EXPECT_EQ(seen[3].code, static_cast<unsigned>(OBTAIN_STRING));
  // The length counts 16-bit units, not bytes: 6 / 2 = 3. The comparison below reads up to the
  // terminator, so it checks that too.
  EXPECT_EQ(seen[3].p2, 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(seen[3].p1)), u"vi\u0416");

  EXPECT_EQ(seen[4].code, static_cast<unsigned>(OBTAIN_DATA));
  EXPECT_EQ(seen[4].p2, 11);
  EXPECT_EQ(seen[4].p3, 33);
  // Which parameter holds the block depends on the code. Freeing p1 of the ADD_USER message would
  // pass the plain number 11 to free.
  for (const tagSystemMsg& m : seen)
    std::free(reinterpret_cast<void*>(m.code == ADD_USER || m.code == DEVICE_TOKEN ? m.p3 : m.p1));
}

// Four inputs that must leave the queue empty: an array without bytes, no array, three bytes
// offered as 16-bit text, which would split a unit, and a block sent with a code that does not
// carry one.
TEST(HostBlocks, ByteFormsRefuseWhatCannotBePosted) {
  ByteArrayEnv jni;
  DrainAll();
  std::vector<jbyte> none, odd = Of("abc"), some = Of("x");
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedDataBytes(&jni.env, nullptr, Array(none));
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedDataBytes(&jni.env, nullptr, nullptr);
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, OBTAIN_STRING, 0, 0, 0, 0,
                                                             0, 0, 0, 0, Array(odd));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, PHONELINESTATE, 1, 0, 0,
                                                             0, 0, 0, 0, 0, Array(some));
  EXPECT_TRUE(DrainAll().empty());
}

// Through the engine's own handler: it hands the block on and frees the
// engine's copy (the leak check of the sanitizer build sees any left).
TEST(HostBlocks, TheHandlerFreesTheEnginesCopy) {
  ByteArrayEnv jni;
  DrainAll();
  // Static, so that the receiver below can use it without a capture. It must copy the bytes,
  // because the block is freed once the message has been handled.
  static std::string received;
  received.clear();
  LIB_SetSystemMessageReceiver(OBTAIN_DATA, [](const tagSystemMsg& m) {
    received.assign(reinterpret_cast<const char*>(m.p1), static_cast<size_t>(m.p2));
  });
  std::vector<jbyte> data = Of("exchange"), user = Of("name"), token = Of("t");
  Java_trevalo_zolvek_nav_Trevalo_OnHandleObtainedDataBytes(&jni.env, nullptr, Array(data));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, ADD_USER, 1, 2, 0, 0, 0,
                                                             0, 0, 0, Array(user));
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessageBytes(&jni.env, nullptr, DEVICE_TOKEN, 0, 0, 0, 0,
                                                             0, 0, 0, 0, Array(token));
  // LibMainHandler takes the place of the recording handler here, so the three copies are its to
  // free and the test must not free them.
  WaitSystemMessage(nullptr, LibMainHandler, false);
  // The receiver is shared by the whole process; clearing it keeps later OBTAIN_DATA messages away
  // from this test's lambda.
  LIB_SetSystemMessageReceiver(OBTAIN_DATA, nullptr);
  EXPECT_EQ(received, "exchange");
}

}  // namespace

extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(JNIEnv*, jobject, jstring);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeGPS(JNIEnv*, jobject, jdouble, jdouble, jdouble,
                                                             jdouble, jint, jint, jint, jint, jint, jint);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnSetSystemLanguage(JNIEnv*, jobject, jstring);
extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnSetExParams(JNIEnv*, jobject, jstring, jstring, jstring);
extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData(JNIEnv*, jobject, jint, jint, jdouble,
                                                                jstring, jstring, jstring, jint, jint);
// Differs from the form above by the three doubles after the diagonal, which end up as the display
// metrics' factors.
extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(JNIEnv*, jobject, jint, jint, jdouble,
                                                                 jdouble, jdouble, jdouble, jstring, jstring,
                                                                 jstring, jint, jint);

namespace {

using jnitest::Java;
using jnitest::StringEnv;

// Besides an empty and a null string, a text whose first unit is zero counts as empty, although
// its length is 11: the zero and the ten units of "vxcmd show".
TEST(ExtCommand, EmptyTextsPostNothing) {
  StringEnv jni;
  DrainAll();
  std::u16string empty, leadingZero(u"\0vxcmd show", 11);
  Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, Java(empty));
  Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, Java(leadingZero));
  Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, nullptr);
  EXPECT_TRUE(DrainAll().empty());
}

TEST(ExtCommand, TextIsPostedAsATerminatedCopyOfAllUnits) {
  StringEnv jni;
  DrainAll();
  std::u16string text(u"vxcmd show \u0416");
  Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, Java(text));
  std::vector<tagSystemMsg> seen = DrainAll();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, static_cast<unsigned>(OBTAIN_STRING));
  // Eleven units up to and including the second space, and one for the Cyrillic letter.
  EXPECT_EQ(seen[0].p2, 12);
  const auto* copy = reinterpret_cast<const char16_t*>(seen[0].p1);
  // The message is handled after the entry point has returned, when the host's characters may be
  // gone, so the queue must hold memory of its own.
  EXPECT_NE(static_cast<const void*>(copy), static_cast<const void*>(text.c_str()));
  EXPECT_EQ(std::u16string(copy), text);
  std::free(reinterpret_cast<void*>(seen[0].p1));
}

// The copy of a text the queue cannot take is freed (the sanitizer build's
// leak check sees it otherwise), and no exception reaches the host.
TEST(ExtCommand, ATextTheQueueCannotTakeIsDroppedWithItsCopy) {
  StringEnv jni;
  DrainAll();
  std::u16string text(u"vxcmd show");
  int queued = 0;
  bool injected = false;
  // Each round arms a failure and posts one text. A round in which no failure struck must have
  // queued its message and is counted; the first in which one did ends the loop. The limit stops
  // the test if no allocation is ever hit.
  while (!injected && queued < 100000) {
    vx_fail_allocation_after(1);
    Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, Java(text));
    injected = vx_allocation_failure_injected();
    queued += !injected;
  }
  // Injection is switched off before the drain, whose recording vector allocates as it grows.
  vx_fail_allocation_after(0);
  ASSERT_TRUE(injected);
  std::vector<tagSystemMsg> seen = DrainAll();
  // Equality shows both that the failed post left no message behind and that the ones queued
  // before it survived.
  EXPECT_EQ(int(seen.size()), queued);
  for (const tagSystemMsg& m : seen) std::free(reinterpret_cast<void*>(m.p1));
}

struct Fix {
  double latitude, longitude, speed, course;
  int altitude, state;
  uint32_t time;
  unsigned flags;
};

// Keeps what the GPS entry point stores, in order of arrival. The unnamed parameters are not
// recorded. The braces fill Fix by position, so its members must stay in the order used there.
struct RecordingStore : IVxLocationStore {
  std::vector<Fix> fixes;
  void SetMeasuredLocation(double latitude, double longitude, double speed, double course,
                           int altitude, int state, uint32_t time, int, double, double,
                           unsigned flags) override {
    fixes.push_back({latitude, longitude, speed, course, altitude, state, time, flags});
  }
};

struct StoreWorkSpace : IVxWorkSpaceServices {
  RecordingStore store;
  IVxLocationStore* GetLocation() override { return &store; }
};

// Records each call and not just the last value, so a test can also tell how often the failure was
// reported.
struct ReceiverController : CVxCommand {
  std::vector<bool> unableToOpen;
  void SetSayUnable2COMopen(bool failed) override { unableToOpen.push_back(failed); }
};

// The entry point takes course before speed, while the store takes speed before course; 90.0 and
// 12.5 differ so that a swap on the way shows.
void Gps(double latitude, int state) {
  Java_trevalo_zolvek_nav_Trevalo_OnNativeGPS(nullptr, nullptr, latitude, 37.6, 90.0, 12.5, 4000, state,
                                              77, 88, 150, 0x11);
}

// State -10 is the one that reports a failed receiver, so the silence here comes from the absent
// work space alone.
TEST(GpsFix, IgnoredWhileThereIsNoWorkSpace) {
  ReceiverController controller;
  VxSetCommandProcessor(&controller);
  VxSetWorkSpaceServices(nullptr);
  DrainAll();
  Gps(55.75, -10);
  EXPECT_TRUE(DrainAll().empty());
  EXPECT_TRUE(controller.unableToOpen.empty());
  VxSetCommandProcessor(nullptr);
}

TEST(GpsFix, PostedStoredAndAReceiverThatFailedToOpenIsReported) {
  ReceiverController controller;
  StoreWorkSpace workSpace;
  VxSetCommandProcessor(&controller);
  VxSetWorkSpaceServices(&workSpace);
  DrainAll();
  // A queued fix is replaced by the next one, so each is taken on its own.
  Gps(55.75, 2);
  std::vector<tagSystemMsg> seen = DrainAll();
  Gps(55.5, -10);
  for (const tagSystemMsg& m : DrainAll()) seen.push_back(m);
  // Both registrations point at locals and are undone before the first ASSERT, which would leave
  // the test early and the pointers dangling.
  VxSetWorkSpaceServices(nullptr);
  VxSetCommandProcessor(nullptr);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, static_cast<unsigned>(ONGPS));
  // In the message the state, altitude and flags come first as integers, and position, speed and
  // course follow as doubles. The fix's time is checked only in the store, below.
  EXPECT_EQ(seen[0].p1, 2);
  EXPECT_EQ(seen[0].p2, 150);
  EXPECT_EQ(seen[0].p3, 0x11);
  EXPECT_EQ(seen[0].p4, 0);
  EXPECT_EQ(seen[0].p5, 55.75);
  EXPECT_EQ(seen[0].p6, 37.6);
  EXPECT_EQ(seen[0].p7, 12.5);
  EXPECT_EQ(seen[0].p8, 90.0);
  EXPECT_EQ(seen[1].p1, -10);

  ASSERT_EQ(workSpace.store.fixes.size(), 2u);
  const Fix& f = workSpace.store.fixes[0];
  EXPECT_EQ(f.latitude, 55.75);
  EXPECT_EQ(f.longitude, 37.6);
  EXPECT_EQ(f.speed, 12.5);
  EXPECT_EQ(f.course, 90.0);
  EXPECT_EQ(f.altitude, 150);
  EXPECT_EQ(f.state, 2);
  EXPECT_EQ(f.time, 4000u);
  EXPECT_EQ(f.flags, 0x11u);

  EXPECT_EQ(controller.unableToOpen, std::vector<bool>{true});  // only for state -10
}

// The low byte of 0x0178 is 'x', so 300 such units are cut to 255 of them. An empty text is stored
// as well and does not leave the previous language standing.
TEST(SystemLanguage, NarrowedAndKeptToTwoHundredFiftyFiveCharacters) {
  StringEnv jni;
  std::u16string russian(u"ru"), long_(300, u'\x0178');  // low byte 0x78: 'x'
  Java_trevalo_zolvek_nav_Trevalo_OnSetSystemLanguage(&jni.env, nullptr, Java(russian));
  EXPECT_STREQ(GetSystemLanguage(), "ru");
  Java_trevalo_zolvek_nav_Trevalo_OnSetSystemLanguage(&jni.env, nullptr, Java(long_));
  EXPECT_EQ(std::string(GetSystemLanguage()), std::string(255, 'x'));
  std::u16string empty;
  Java_trevalo_zolvek_nav_Trevalo_OnSetSystemLanguage(&jni.env, nullptr, Java(empty));
  EXPECT_STREQ(GetSystemLanguage(), "");
}

// The newer form runs first with factors 1, 2 and 3. The -1 values seen afterwards were therefore
// written by the older form and are not left from an untouched start.
TEST(DeviceData, OlderFormSetsTheThreeFactorsToMinusOne) {
  StringEnv jni;
  vxtest::TempDir folder;
  std::u16string identity(u"uniq:0123456789ABCDEF"), version(u"1.0");
  std::u16string data(folder.path().u16string());
  ASSERT_EQ(Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(&jni.env, nullptr, 480, 800, 4.0, 1.0, 2.0,
                                                             3.0, Java(identity), Java(data),
                                                             Java(version), 480, 800),
            1);
  EXPECT_EQ(VxGetDisplayMetrics().factors[1], 2.0);
  ASSERT_EQ(Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData(&jni.env, nullptr, 480, 800, 5.0,
                                                            Java(identity), Java(data), Java(version),
                                                            480, 800),
            1);
  const VxDisplayMetrics& m = VxGetDisplayMetrics();
  EXPECT_EQ(m.diagonal, 5.0);
  EXPECT_EQ(m.factors[0], -1.0);
  EXPECT_EQ(m.factors[1], -1.0);
  EXPECT_EQ(m.factors[2], -1.0);
}

// Running out of memory while the host's login is stored is a failed write
// (0), never an exception in the host's thread.
TEST(ExParams, EveryFailedAllocationIsAFailedWrite) {
  StringEnv jni;
  vxtest::TempDir folder;
  std::u16string identity(u"id"), version(u"1.0"), data(folder.path().u16string());
  ASSERT_EQ(Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(&jni.env, nullptr, 480, 800, 4.0, -1, -1, -1,
                                                             Java(identity), Java(data), Java(version), 480,
                                                             800),
            1);
  std::u16string first, login(u"driver"), password(u"s3cret");
  // Neither outcome of the call is -1, so a run that never assigned the result cannot pass for a
  // success.
  int result = -1;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [] {},
      [&] {
        result = Java_trevalo_zolvek_nav_Trevalo_OnSetExParams(&jni.env, nullptr, Java(first), Java(login),
                                                              Java(password));
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // Success is demanded only of a run in which no allocation failed; that no exception
        // escapes is demanded of every run.
        if (!run.injected) {
          EXPECT_EQ(result, 1);
        }
      });
  // Without at least one run that hit a failure, the checks above would have shown nothing about
  // running out of memory.
  EXPECT_GT(sweep.failing_runs, 0u);
}

}  // namespace
