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

// The flags as sent: a version that does not fit its u16 goes out with
// neither its number nor its bit.
uint32_t SentFlags(const CSrvProtUserData& u) {
  uint32_t f = u.flags;
  if (u.versionMajor > 0xFFFF) f &= ~uint32_t(CSrvProtUserData::kVersionMajor);
  if (u.versionMinor > 0xFFFF) f &= ~uint32_t(CSrvProtUserData::kVersionMinor);
  return f;
}

// The body reader: every field checked against the bytes left and its
// limit; the first failure sticks.
class BodyReader {
 public:
  BodyReader(const unsigned char* at, size_t n) : m_at(at), m_left(n) {}
  uint64_t Number(int width) {
    if (!Take(size_t(width))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint64_t(m_at[i - width]) << (8 * i);
    return v;
  }
  size_t Count(size_t most) {
    const size_t n = size_t(Number(1));
    if (n > most) m_ok = false;
    return m_ok ? n : 0;
  }
  template <size_t N>
  void Units(vxchar (&out)[N]) {
    const size_t n = Count(N - 1);
    for (size_t i = 0; i < n; ++i) out[i] = vxchar(Number(2));
    out[m_ok ? n : 0] = 0;
  }
  template <size_t N>
  void Narrow(char (&out)[N]) {
    const size_t n = Count(N - 1);
    if (Take(n)) std::memcpy(out, m_at - n, n);
    out[m_ok ? n : 0] = 0;
  }
  void Block(unsigned char* out, unsigned char& length) {
    const size_t n = Count(254);
    if (Take(n)) std::memcpy(out, m_at - n, n);
    length = m_ok ? static_cast<unsigned char>(n) : 0;
  }
  bool ok() const { return m_ok; }

 private:
  bool Take(size_t n) {
    if (!m_ok || n > m_left) return m_ok = false;
    m_at += n;
    m_left -= n;
    return true;
  }
  const unsigned char* m_at;
  size_t m_left;
  bool m_ok = true;
};

}  // namespace

bool CSrvProtUserData::Save(void* buf, unsigned long& size) const {
  if (!buf || size < 512) return false;
  unsigned char* out = static_cast<unsigned char*>(buf);
  std::memset(out, 0, size);
  BodyWriter w(out + 5, size - 5);
  const uint32_t sent = SentFlags(*this);
  w.Number(sent, 4);
  if (sent & kLogin) w.Units(login, 39);
  if (sent & kPassword) w.Units(password, 39);
  if (sent & kClientNumber) w.Number(clientNumber, 4);
  if (sent & kText1) w.Narrow(text1, 19);
  if (sent & kDeviceData) w.Block(deviceData, deviceDataLength);
  if (sent & kRequest) w.Number(request, 4);
  if (sent & kTime) {
    uint64_t bits;
    std::memcpy(&bits, &time, sizeof bits);
    w.Number(bits, 8);
  }
  if (sent & kDeviceCode) w.Narrow(deviceCode, 19);
  if (sent & kRequestParam) w.Number(requestParam, 4);
  if (sent & kVersionMajor) w.Number(versionMajor, 2);
  if (sent & kVersionMinor) w.Number(versionMinor, 2);
  if (sent & kClientValue) w.Number(clientValue, 4);
  if (sent & kSecondData) w.Block(secondData, secondDataLength);
  const size_t padded = (w.used() + 15) / 16 * 16;
  if (!w.ok() || padded + 5 > size || padded / 16 > 255) return false;
  const vxulong seed = PTQ2_MakeSeed(out + 5, static_cast<unsigned char>(padded));
  PTQ2_CryptData(seed, out + 5, padded);
  out[0] = static_cast<unsigned char>(padded / 16);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<unsigned char>(seed >> (8 * i));
  size = static_cast<unsigned long>(padded + 5);
  return true;
}

bool CSrvProtUserData::Load(void* buf, unsigned long size) {
  if (!buf || size < 8) return false;
  unsigned char* in = static_cast<unsigned char*>(buf);
  vxulong seed = 0;
  for (int i = 0; i < 4; ++i) seed |= vxulong(in[i]) << (8 * i);
  PTQ2_CryptData(seed, in + 4, size - 4);
  BodyReader r(in + 4, size - 4);
  CSrvProtUserData u;
  u.flags = uint32_t(r.Number(4));
  if (u.flags & kLogin) r.Units(u.login);
  if (u.flags & kPassword) r.Units(u.password);
  if (u.flags & kClientNumber) u.clientNumber = uint32_t(r.Number(4));
  if (u.flags & kText1) r.Narrow(u.text1);
  if (u.flags & kDeviceData) r.Block(u.deviceData, u.deviceDataLength);
  if (u.flags & kRequest) u.request = uint32_t(r.Number(4));
  if (u.flags & kTime) {
    const uint64_t bits = r.Number(8);
    std::memcpy(&u.time, &bits, sizeof bits);
  }
  if (u.flags & kDeviceCode) r.Narrow(u.deviceCode);
  if (u.flags & kRequestParam) u.requestParam = uint32_t(r.Number(4));
  if (u.flags & kVersionMajor) u.versionMajor = uint32_t(r.Number(2));
  if (u.flags & kVersionMinor) u.versionMinor = uint32_t(r.Number(2));
  if (u.flags & kClientValue) u.clientValue = uint32_t(r.Number(4));
  if (u.flags & kSecondData) r.Block(u.secondData, u.secondDataLength);
  if (!r.ok()) return false;
  *this = u;
  return true;
}
