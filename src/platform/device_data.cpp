#include "platform/device_data.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/text/text_convert.h"

namespace {

const int kTextUnits = 256;
const size_t kIdentityBytes = 80;
const char kUniqPrefix[] = "uniq:";
const size_t kUniqLength = 5;

struct DeviceData {
  int width = 0;
  int height = 0;
  int fullWidth = 0;
  int fullHeight = 0;
  vxchar dataFolder[kTextUnits] = {};
  vxchar version[kTextUnits] = {};
  char identity[kIdentityBytes] = {};
  char code[20] = "0000-0000-0000-0000";
};

DeviceData g_device;

bool has_uniq_prefix(const char* identity) {
  return std::strncmp(identity, kUniqPrefix, kUniqLength) == 0;
}

// Our own fixed derivation of a code from the identity's decimal digits
// (FNV-1a, 64 bits, split into four 16-bit groups). A compatibility constant:
// codes already handed to servers depend on it, so it must never change. It
// only makes one identity give one stable code; it protects nothing.
void derive_code(const char* identity, char* code, size_t size) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char* p = identity; *p; ++p) {
    if (*p < '0' || *p > '9') continue;
    hash ^= static_cast<unsigned char>(*p);
    hash *= 0x100000001B3ull;
  }
  std::snprintf(code, size, "%04X-%04X-%04X-%04X", static_cast<unsigned>(hash >> 48),
                static_cast<unsigned>((hash >> 32) & 0xFFFF),
                static_cast<unsigned>((hash >> 16) & 0xFFFF), static_cast<unsigned>(hash & 0xFFFF));
}

void make_code(const char* identity, char* code, size_t size) {
  if (has_uniq_prefix(identity) && std::strlen(identity) == kUniqLength + 16) {
    const char* d = identity + kUniqLength;
    std::snprintf(code, size, "%.4s-%.4s-%.4s-%.4s", d, d + 4, d + 8, d + 12);
    return;
  }
  derive_code(identity, code, size);
}

// The 8-bit text through the program's single-byte mapping, cut to the buffer.
void store_text(const char* text, vxchar* dst) {
  if (Char2Wide(text, dst, kTextUnits) < 0) dst[kTextUnits - 1] = 0;
}

}  // namespace

void SetDeviceData(int width, int height, const char* identity, const char* dataFolder,
                   const char* version) {
  g_device.width = width;
  g_device.height = height;
  if (dataFolder) store_text(dataFolder, g_device.dataFolder);
  if (version) store_text(version, g_device.version);
  if (!identity) return;
  const char* stored = has_uniq_prefix(identity) ? identity + kUniqLength : identity;
  std::snprintf(g_device.identity, sizeof g_device.identity, "%s", stored);
  make_code(identity, g_device.code, sizeof g_device.code);
}

void SetDeviceFullScreen(int width, int height) {
  g_device.fullWidth = width;
  g_device.fullHeight = height;
}

void GetDeviceScreenSize(int* width, int* height) {
  if (width) *width = g_device.width;
  if (height) *height = g_device.height;
}

void GetDeviceFullScreen(int* width, int* height) {
  if (width) *width = g_device.fullWidth;
  if (height) *height = g_device.fullHeight;
}

const vxchar* GetSDCardDir() { return g_device.dataFolder; }
const vxchar* VXGetProgramVersion() { return g_device.version; }
const char* GetDeviceImei() { return g_device.identity; }
const char* GetDeviceCodeID() { return g_device.code; }

int GetUniqueDeviceData(char* out) {
  std::memcpy(out, g_device.code, sizeof g_device.code);
  return static_cast<int>(std::strlen(g_device.code));
}

namespace {
char g_systemLanguage[256];
}  // namespace

void SetSystemLanguage(const char* languages) {
  const char* text = languages ? languages : "";
  std::strncpy(g_systemLanguage, text, sizeof g_systemLanguage - 1);
  g_systemLanguage[sizeof g_systemLanguage - 1] = 0;
}

const char* GetSystemLanguage() { return g_systemLanguage; }
