#include "platform/server_identity.h"

#include <algorithm>
#include <cstring>

#include "foundation/checksums/data_hash.h"
#include "foundation/storage/bin_stream.h"

namespace {
template <size_t N>
void CopyUnits(vxchar (&out)[N], const vxchar* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < N; ++i) out[i] = text[i];
  out[i] = 0;
}
template <size_t N>
void CopyBytes(char (&out)[N], const char* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < N; ++i) out[i] = text[i];
  out[i] = 0;
}
}  // namespace

CSrvProtUserData::CSrvProtUserData(const vxchar* loginText, const vxchar* passwordText,
                                   uint32_t number, const char* firstText, const char* code,
                                   const void* data, unsigned char dataLength)
    : clientNumber(number), flags(kLogin | kPassword | kClientNumber) {
  if (loginText) CopyUnits(login, loginText);
  if (passwordText) CopyUnits(password, passwordText);
  if (firstText) {
    CopyBytes(text1, firstText);
    flags |= kText1;
  }
  if (code) {
    CopyBytes(deviceCode, code);
    flags |= kDeviceCode;
  }
  if (data) {
    std::memcpy(deviceData, data, dataLength);
    deviceDataLength = dataLength;
    flags |= kDeviceData;
  }
}

namespace {

// The body writer, little-endian, bounds-checked against the room the
// caller zeroed: a field that does not fit fails the whole body.
class BodyWriter {
 public:
  BodyWriter(unsigned char* at, size_t room) : m_s(at, unsigned(std::min<size_t>(room, 0xFFFFFFFF))) {}
  void Bytes(const void* p, size_t n) {
    if (m_s.Write(p, unsigned(n))) m_used += n;
  }
  void Number(uint64_t v, int width) {
    VxIo::WriteLE(m_s, v, unsigned(width));
    if (m_s.IsValid()) m_used += size_t(width);
  }
  void Count(size_t n) {
    if (n > 254) m_ok = false;
    Number(n, 1);
  }
  void Units(const vxchar* text, size_t most) {
    size_t n = 0;
    while (n < most && text[n]) ++n;
    Count(n);
    for (size_t i = 0; i < n; ++i) Number(text[i], 2);
  }
  void Narrow(const char* text, size_t most) {
    size_t n = 0;
    while (n < most && text[n]) ++n;
    Count(n);
    Bytes(text, n);
  }
  void Block(const unsigned char* data, unsigned char n) {
    Count(n);
    Bytes(data, n);
  }
  bool ok() const { return m_ok && m_s.IsValid(); }
  size_t used() const { return m_used; }

 private:
  VxIo::CBinStreamMemBuf m_s;
  size_t m_used = 0;
  bool m_ok = true;
};

}  // namespace

bool CSrvProtUserData::Save(void* buf, unsigned long& size) const {
  if (!buf || size < 512) return false;
  unsigned char* out = static_cast<unsigned char*>(buf);
  std::memset(out, 0, size);
  BodyWriter w(out + 5, size - 5);
  w.Number(flags, 4);
  if (flags & kLogin) w.Units(login, 39);
  if (flags & kPassword) w.Units(password, 39);
  if (flags & kClientNumber) w.Number(clientNumber, 4);
  if (flags & kText1) w.Narrow(text1, 19);
  if (flags & kDeviceData) w.Block(deviceData, deviceDataLength);
  if (flags & kRequest) w.Number(request, 4);
  if (flags & kTime) {
    uint64_t bits;
    std::memcpy(&bits, &time, sizeof bits);
    w.Number(bits, 8);
  }
  if (flags & kDeviceCode) w.Narrow(deviceCode, 19);
  if (flags & kRequestParam) w.Number(requestParam, 4);
  if (flags & kVersionMajor) w.Number(versionMajor, 2);
  if (flags & kVersionMinor) w.Number(versionMinor, 2);
  if (flags & kClientValue) w.Number(clientValue, 4);
  if (flags & kSecondData) w.Block(secondData, secondDataLength);
  const size_t padded = (w.used() + 15) / 16 * 16;
  if (!w.ok() || padded + 5 > size || padded / 16 > 255) return false;
  const vxulong seed = PTQ2_MakeSeed(out + 5, static_cast<unsigned char>(padded));
  PTQ2_CryptData(seed, out + 5, padded);
  out[0] = static_cast<unsigned char>(padded / 16);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<unsigned char>(seed >> (8 * i));
  size = static_cast<unsigned long>(padded + 5);
  return true;
}
