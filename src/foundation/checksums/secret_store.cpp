/*
 * Turns a text into an authenticated, hex-coded value for storage and back again. Protecting
 * writes the UTF-16 units as little-endian bytes, seals them under the provider's key with a
 * random nonce, and emits marker, nonce, cipher text and tag; unprotecting undoes these steps in
 * reverse. The key is fetched anew for each call through the registered provider, the only shared
 * state here. Failures are traced with fixed messages that carry no part of the value, and the
 * caller gets an empty text.
 */
#include "foundation/checksums/secret_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "foundation/checksums/chacha20_poly1305.h"
#include "foundation/diagnostics/trace.h"

namespace {

std::atomic<VxSecretKeyProvider> g_provider{nullptr};

const vxchar kMarker[] = u"enc1:";
// Must equal the length of kMarker without its terminator.
constexpr size_t kMarkerUnits = 5;
// Bound to the tag so a value cannot be moved to another format version.
const uint8_t kAad[] = {'e', 'n', 'c', '1'};

void wipe(void* bytes, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  while (size--) *p++ = 0;
}

// Holds the key only as long as one call needs it.
struct Key {
  uint8_t bytes[VX_AEAD_KEY_BYTES];
  bool ok;
  Key() {
    // Loads the pointer once, so a provider replaced by another thread cannot change between the
    // null test and the call. When ok is false, bytes must not be used.
    VxSecretKeyProvider provider = g_provider.load();
    ok = provider != nullptr && provider(bytes);
  }
  ~Key() { wipe(bytes, sizeof bytes); }
};

// Bytes that are wiped when they go.
struct Secret : std::vector<uint8_t> {
  using std::vector<uint8_t>::vector;
  // Runs before the vector frees its storage. It reaches only the current buffer, so size a Secret
  // once instead of letting it grow and leave old copies behind.
  ~Secret() { wipe(data(), size()); }
};

void appendHex(VXString& out, const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    out.push_back(vxchar(digits[bytes[i] >> 4]));
    out.push_back(vxchar(digits[bytes[i] & 15]));
  }
}

int hexDigit(vxchar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool parseHex(const vxchar* text, size_t units, Secret& out) {
  if (units % 2 != 0) return false;
  out.resize(units / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
    // out is left partly filled on failure, so the caller must discard it.
    if (high < 0 || low < 0) return false;
    out[i] = uint8_t(high << 4 | low);
  }
  return true;
}

bool hasMarker(const vxchar* text) {
  for (size_t i = 0; i < kMarkerUnits; ++i) {
    // A shorter text differs at its terminator, so nothing past its end is read.
    if (text[i] != kMarker[i]) return false;
  }
  return true;
}

size_t unitCount(const vxchar* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

void vx_set_secret_key_provider(VxSecretKeyProvider provider) { g_provider.store(provider); }

bool VxRandomBytes(void* out, size_t n) {
  uint8_t* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    // Leaves the loop with p and n at the first unfilled byte, so the device below supplies only
    // the rest.
    if (got <= 0) break;
    p += got;
    n -= size_t(got);
  }
  if (n == 0) return true;
  // Kernels without the system call still have the device.
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (n > 0) {
    const ssize_t got = read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    p += got;
    n -= size_t(got);
  }
  close(fd);
  return n == 0;
}

VXString VxProtectSecret(const vxchar* plain) {
  if (plain == nullptr || plain[0] == 0) return VXString();
  Key key;
  // The key stays the same between values, so each value needs its own nonce.
  uint8_t nonce[VX_AEAD_NONCE_BYTES];
  if (!key.ok || !VxRandomBytes(nonce, sizeof nonce)) {
    trace("secret: no key to protect a value with");
    return VXString();
  }
  const size_t units = unitCount(plain);
  Secret bytes(units * 2);
  for (size_t i = 0; i < units; ++i) {
    bytes[2 * i] = uint8_t(plain[i]);
    bytes[2 * i + 1] = uint8_t(plain[i] >> 8);
  }
  // One buffer holds the cipher text with the tag directly behind it. A text of 2 units gives 4 +
  // 16 bytes; with the nonce that is 32 bytes, or 64 hex digits after the marker.
  std::vector<uint8_t> sealed(bytes.size() + VX_AEAD_TAG_BYTES);
  VxAeadSeal(key.bytes, nonce, kAad, sizeof kAad, bytes.data(), bytes.size(), sealed.data(),
             sealed.data() + bytes.size());
  VXString out(kMarker);
  appendHex(out, nonce, sizeof nonce);
  appendHex(out, sealed.data(), sealed.size());
  return out;
}

VXString VxUnprotectSecret(const vxchar* stored) {
  if (stored == nullptr) return VXString();
  if (!hasMarker(stored)) return VXString(stored);
  Secret raw;
  const vxchar* hex = stored + kMarkerUnits;
  // At least 28 bytes are needed for nonce and tag, and the rest must be even because each unit
  // takes two bytes. This also keeps the subtraction for n from wrapping.
  if (!parseHex(hex, unitCount(hex), raw) ||
      raw.size() < VX_AEAD_NONCE_BYTES + VX_AEAD_TAG_BYTES ||
      (raw.size() - VX_AEAD_NONCE_BYTES - VX_AEAD_TAG_BYTES) % 2 != 0) {
    trace("secret: malformed protected value");
    return VXString();
  }
  Key key;
  if (!key.ok) {
    trace("secret: no key to read a protected value with");
    return VXString();
  }
  const size_t n = raw.size() - VX_AEAD_NONCE_BYTES - VX_AEAD_TAG_BYTES;
  const uint8_t* cipher = raw.data() + VX_AEAD_NONCE_BYTES;
  Secret plain(n);
  if (!VxAeadOpen(key.bytes, raw.data(), kAad, sizeof kAad, cipher, n, cipher + n, plain.data())) {
    trace("secret: protected value failed authentication");
    return VXString();
  }
  VXString out;
  for (size_t i = 0; i < n; i += 2) {
    const vxchar unit = vxchar(plain[i] | plain[i + 1] << 8);
    if (unit == 0) break;  // a text never holds the unit 0
    out.push_back(unit);
  }
  return out;
}
