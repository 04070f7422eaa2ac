// The entry points the host activity calls through JNI.
#include <jni.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/text/code_page.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"
#include "foundation/diagnostics/trace.h"
#include "controller/android_command.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "platform/message_handlers.h"
#include "platform/secret_key_file.h"
#include "platform/system_message.h"
#include "platform/view_services.h"
#include "shell/command_stream.h"
#include "shell/startup/engine_start.h"
#include "shell/host_signals.h"
#include "shell/host_text.h"
#include "shell/native_window.h"
#include "shell/paint_handover.h"

#define VX_JNI(ret, name) extern "C" JNIEXPORT ret JNICALL Java_trevalo_zolvek_nav_Trevalo_##name

namespace {
// The program's one controller is in place before the host's first call
// and stays registered to process exit.
[[maybe_unused]] const bool g_controllerRegistered = (VxSetCommandProcessor(VxMainController()), true);
std::atomic<bool> g_initialised{false};
intptr_t g_appProc = 0;

void Narrow(JNIEnv* env, jstring text, char out[260]) {
  std::memset(out, 0, 260);
  if (!text) return;
  jsize length = env->GetStringLength(text);
  const jchar* units = env->GetStringChars(text, nullptr);
  if (!units) return;
  VxNarrowUnits(reinterpret_cast<const vxchar*>(units), static_cast<size_t>(length), out);
  env->ReleaseStringChars(text, units);
}

// Credentials do not linger in freed stack memory.
void Wipe(void* bytes, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size--) *p++ = 0;
}

// Only an empty setting takes the host's value: what the user entered wins.
// A secret is stored protected or not at all; false when it could not be.
bool FillEmptySetting(TSettingsRegistry& settings, const vxchar* key, const char* value,
                      bool secret) {
  if (value[0] == 0 || !settings.ReadString(key, u"").empty()) return true;
  vxchar wide[260];
  ToUnicode(wide, value);
  VXString stored = secret ? VxProtectSecret(wide) : VXString(wide);
  Wipe(wide, sizeof wide);
  if (stored.empty()) return false;
  settings.WriteString(key, stored.c_str());
  return true;
}

void CopyPixels(void* context, const uint32_t* pixels, int count) {
  auto* target = static_cast<std::pair<JNIEnv*, jintArray>*>(context);
  target->first->SetIntArrayRegion(target->second, 0, count, reinterpret_cast<const jint*>(pixels));
}
}  // namespace

intptr_t GetAppProc() { return g_appProc; }

VX_JNI(jint, OnSetDeviceData2)(JNIEnv* env, jobject, jint width, jint height, jdouble diagonal,
                               jdouble factor1, jdouble factor2, jdouble factor3, jstring identity,
                               jstring dataFolder, jstring version, jint fullWidth,
                               jint fullHeight) {
  char texts[3][260] = {};
  UpdateScreenSize(width, height);
  VxDisplayMetrics& metrics = VxGetDisplayMetrics();
  metrics.diagonal = diagonal;
  metrics.factors[0] = factor1;
  metrics.factors[1] = factor2;
  metrics.factors[2] = factor3;
  VXInitSignals();
  Narrow(env, identity, texts[0]);
  Narrow(env, dataFolder, texts[1]);
  Narrow(env, version, texts[2]);
  SetDeviceFullScreen(fullWidth, fullHeight);
  SetDeviceData(width, height, texts[0], texts[1], texts[2]);
  VxInitFolders();  // the log and the settings file live under the data folder
  vx_set_secret_key_provider(VxDocumentsSecretKey);
  LibSetScreenSize(width, height);
  return 1;
}

VX_JNI(jint, OnSetDeviceData)(JNIEnv* env, jobject self, jint width, jint height,
                              jdouble diagonal, jstring identity, jstring dataFolder,
                              jstring version, jint fullWidth, jint fullHeight) {
  return Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(env, self, width, height, diagonal, -1.0,
                                                          -1.0, -1.0, identity, dataFolder,
                                                          version, fullWidth, fullHeight);
}

VX_JNI(void, OnSetSystemLanguage)(JNIEnv* env, jobject, jstring language) {
  char text[260];
  Narrow(env, language, text);
  SetSystemLanguage(text);
}

VX_JNI(void, SetAppProc)(JNIEnv*, jobject, jint handle) { g_appProc = handle; }

// The password goes to the file only in its protected form; when no key can
// be had it is left out (the login is still stored) and 0 is returned.
// Memory running out on the way is a failed write, not an exception in the
// host's thread.
VX_JNI(jint, OnSetExParams)(JNIEnv* env, jobject, jstring first, jstring login, jstring password) {
  char texts[3][260];
  Narrow(env, first, texts[0]);
  Narrow(env, login, texts[1]);
  Narrow(env, password, texts[2]);
  const int result = VxFailOnNoMemory("store the host's login", [&] {
    TSettingsRegistry settings(u"settings.ini");
    settings.Open(u"");
    FillEmptySetting(settings, u"subset_login", texts[1], false);
    const bool passwordKept = FillEmptySetting(settings, u"subset_password", texts[2], true);
    Wipe(texts, sizeof texts);
    const int flushed = settings.Flush();
    return passwordKept ? flushed : 0;
  });
  Wipe(texts, sizeof texts);
  return result;
}

VX_JNI(void, OnSetNativeWindow)(JNIEnv* env, jobject, jobject surface) {
  if (void* held = GetNativeWindow()) ReleaseNativeWindow(held);
  SetNativeWindow(surface ? GetNativeWindowFromSurface(env, surface) : nullptr);
}

VX_JNI(jint, IsNativeWindowAlive)(JNIEnv*, jobject) { return GetNativeWindow() ? 1 : 0; }

VX_JNI(jint, OnNativeInitialize)(JNIEnv*, jobject) {
  if (g_initialised.exchange(true)) return 0;
  const VxDisplayMetrics& m = VxGetDisplayMetrics();
  return LibInitialize(GetScreenWidth(), GetScreenHeight(), m.diagonal, m.factors[0], m.factors[1],
                       m.factors[2]);
}

VX_JNI(jint, OnNativeInitializeOnly)(JNIEnv*, jobject) {
  if (g_initialised.exchange(true)) return 1;
  const VxDisplayMetrics& m = VxGetDisplayMetrics();
  return LibInitializeOnly(GetScreenWidth(), GetScreenHeight(), m.diagonal, m.factors[0],
                           m.factors[1], m.factors[2]);
}

VX_JNI(jint, OnNativeMainLoop)(JNIEnv*, jobject) {
  LibMainLoop();
  return 0;
}

VX_JNI(jint, OnNativeProcess)(JNIEnv*, jobject) { return LibProcess(); }

namespace {

// Messages whose parameters carry the address of a host block that the
// engine frees after use.
bool CarriesHostBlock(unsigned code) {
  return code == ADD_USER || code == DEVICE_TOKEN || code == OBTAIN_DATA || code == OBTAIN_STRING;
}

// The host passes such addresses as Java ints, which hold a whole address
// only where pointers are 32 bits wide. Elsewhere the value cannot name the
// block, and freeing it would corrupt the heap, so the message is refused.
bool HostBlockUsable(unsigned code) {
  if (sizeof(void*) == 4 || !CarriesHostBlock(code)) return true;
  trace("host message %u refused: its 32-bit block address cannot name memory here", code);
  return false;
}

}  // namespace

VX_JNI(void, OnNativeSystemMessage)(JNIEnv*, jobject, jint code, jint p1, jint p2, jint p3,
                                    jint p4, jdouble p5, jdouble p6, jdouble p7, jdouble p8) {
  if (!HostBlockUsable(static_cast<unsigned>(code))) return;
  if (static_cast<unsigned>(code) == SCREEN_SIZE) VxClearPaintPending();
  AddSystemMessage(static_cast<unsigned>(code), p1, p2, p3, p4, p5, p6, p7, p8);
}

VX_JNI(void, OnNativeGPS)(JNIEnv*, jobject, jdouble latitude, jdouble longitude, jdouble course,
                          jdouble speed, jint time, jint state, jint, jint, jint altitude,
                          jint flags) {
  IVxWorkSpaceServices* workSpace = VxGetWorkSpaceServices();
  if (!workSpace) return;
  AddSystemMessage(ONGPS, state, altitude, flags, 0, latitude, longitude, speed, course);
  if (IVxLocationStore* location = workSpace->GetLocation()) {
    location->SetMeasuredLocation(latitude, longitude, speed, course, altitude, state,
                                  static_cast<uint32_t>(time), 0, 0.0, 0.0,
                                  static_cast<unsigned>(flags));
  }
  if (state == -10) GetCommandProcessor()->SetSayUnable2COMopen(true);
}

VX_JNI(void, OnExtCommand)(JNIEnv* env, jobject, jstring text) {
  jsize length = text ? env->GetStringLength(text) : 0;
  if (length <= 0) return;
  auto* copy = static_cast<jchar*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(jchar)));
  if (!copy) return;
  env->GetStringRegion(text, 0, length, copy);
  copy[length] = 0;
  if (copy[0] == 0) {
    std::free(copy);
    return;
  }
  if (!AddSystemMessage(OBTAIN_STRING, reinterpret_cast<intptr_t>(copy), length)) std::free(copy);
}

VX_JNI(void, OnHandleObtainedData)(JNIEnv*, jobject, jint size, jint address) {
  if (!HostBlockUsable(OBTAIN_DATA)) return;
  AddSystemMessage(OBTAIN_DATA, address, size);
}

// ---- Host blocks as bytes, for hosts whose addresses do not fit an int ----
//
// The engine copies the bytes into a block of its own, taken with the
// platform's malloc because the message handlers release it with free, and
// posts the message exactly as the address form would: the block where the
// code carries its address, the length where it carries one. Texts get their
// terminator: ADD_USER an 8-bit text, OBTAIN_STRING 16-bit units made from
// little-endian byte pairs.

namespace {

struct HostBytes {
  void* block = nullptr;
  intptr_t length = 0;  // bytes, or units for OBTAIN_STRING
};

bool CopyHostBytes(JNIEnv* env, unsigned code, jbyteArray data, HostBytes* out) {
  const jsize size = data ? env->GetArrayLength(data) : 0;
  if (size <= 0 || (code == OBTAIN_STRING && size % 2 != 0)) {
    trace("host message %u refused: %d bytes given", code, static_cast<int>(size));
    return false;
  }
  auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size) + 2));
  if (!bytes) {
    trace("host message %u refused: no %d bytes for its copy", code, static_cast<int>(size));
    return false;
  }
  env->GetByteArrayRegion(data, 0, size, reinterpret_cast<jbyte*>(bytes));
  bytes[size] = bytes[size + 1] = 0;
  out->block = bytes;
  out->length = size;
  if (code == OBTAIN_STRING) {
    // Units in place, low byte first whatever the engine's byte order.
    auto* units = reinterpret_cast<vxchar*>(bytes);
    for (jsize i = 0; i <= size / 2; ++i)
      units[i] = static_cast<vxchar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    out->length = size / 2;
  }
  return true;
}

void PostHostBytes(unsigned code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, double p5,
                   double p6, double p7, double p8, const HostBytes& bytes) {
  const intptr_t block = reinterpret_cast<intptr_t>(bytes.block);
  switch (code) {
    case ADD_USER: p3 = block; break;
    case DEVICE_TOKEN: p3 = block, p4 = bytes.length; break;
    default: p1 = block, p2 = bytes.length; break;  // OBTAIN_DATA, OBTAIN_STRING
  }
  if (!AddSystemMessage(code, p1, p2, p3, p4, p5, p6, p7, p8)) std::free(bytes.block);
}

}  // namespace

VX_JNI(void, OnHandleObtainedDataBytes)(JNIEnv* env, jobject, jbyteArray data) {
  HostBytes bytes;
  if (CopyHostBytes(env, OBTAIN_DATA, data, &bytes))
    PostHostBytes(OBTAIN_DATA, 0, 0, 0, 0, 0, 0, 0, 0, bytes);
}

// The byte form of OnNativeSystemMessage for the codes that carry a host
// block; other codes are refused (they have their own form).
VX_JNI(void, OnNativeSystemMessageBytes)(JNIEnv* env, jobject, jint code, jint p1, jint p2,
                                         jint p3, jint p4, jdouble p5, jdouble p6, jdouble p7,
                                         jdouble p8, jbyteArray data) {
  const unsigned c = static_cast<unsigned>(code);
  if (!CarriesHostBlock(c)) {
    trace("host message %u refused: it carries no block", c);
    return;
  }
  HostBytes bytes;
  if (CopyHostBytes(env, c, data, &bytes)) PostHostBytes(c, p1, p2, p3, p4, p5, p6, p7, p8, bytes);
}

VX_JNI(void, WaitNativePaint)(JNIEnv*, jobject) { VXWaitDrawSignal(); }
VX_JNI(void, ReleaseNativePaint)(JNIEnv*, jobject) { VXSetDrawSignal(); }

VX_JNI(jint, OnNativePaint)(JNIEnv* env, jobject, jintArray pixels, jint width, jint height) {
  std::pair<JNIEnv*, jintArray> target(env, pixels);
  return VxPaintHandOver(pixels != nullptr, width, height, CopyPixels, &target);
}

VX_JNI(void, WaitCommand)(JNIEnv*, jobject) { VXWaitCommandSignal(); }
VX_JNI(void, ReleaseCommand)(JNIEnv*, jobject) { VXSetCommandSignal(); }

VX_JNI(jstring, OnGetCommand)(JNIEnv* env, jobject) {
  char command[260];
  if (!VxTakeCommand(command)) return nullptr;
  return env->NewStringUTF(VxToModifiedUtf8(command).c_str());
}

VX_JNI(void, OnInstallPackage)(JNIEnv* env, jobject, jstring path) {
  char text[260];
  Narrow(env, path, text);
  InstallPackage(text);
}

VX_JNI(void, LOGI)(JNIEnv* env, jobject, jstring text) {
  char discarded[260];
  Narrow(env, text, discarded);
}
