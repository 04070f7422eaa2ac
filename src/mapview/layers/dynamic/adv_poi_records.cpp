/*
 * Reads and writes the binary attribute block and decides whether a record is complete, due at a
 * given time and able to offer a picture. In the block a text attribute is a number counted from 1
 * into the text table; reading turns it into a pointer into m_texts, and writing finds the number
 * again by comparing pointers. So m_texts must not change while attributes point into it. m_attrs
 * and m_padding grow in step, which lets a block be written back with the bytes that no attribute
 * field holds.
 */
#include "mapview/layers/dynamic/adv_poi_records.h"

#include <cmath>
#include <cstring>

#include "datafiles/le_bytes.h"

using vxle::get16;
using vxle::get32;

namespace {

// A bitmap without a name counts as absent. On 0 the outputs are left as they were.
int Picture(const VxOwnedBmp& bmp, const vxchar** name, BMP** out) {
  if (!bmp || bmp->name[0] == 0) return 0;
  if (name) *name = bmp->name;
  if (out) *out = bmp.get();
  return 1;
}

// Low byte first: 0x0102 is stored as 02 01 followed by six zeros.
void Put64(vx_vector<unsigned char>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// The value's eight bytes as the block holds them, whatever its type.
uint64_t Raw(const VX_VARIANT& v) {
  static_assert(sizeof v.v == 8, "the attribute value is eight bytes");
  uint64_t r;
  std::memcpy(&r, &v.v, 8);
  return r;
}
void SetRaw(VX_VARIANT& v, uint64_t r) { std::memcpy(&v.v, &r, 8); }

}  // namespace

// ---- cAdvPoiAttrs ----

void cAdvPoiAttrs::Clear() {
  // Attributes and texts go together, since the attributes may point into the texts.
  m_attrs.clear();
  m_padding.clear();
  m_texts.clear();
}

const VX_ATTRIBUTE* cAdvPoiAttrs::GetAttrs(unsigned& count) const {
  count = unsigned(m_attrs.size());
  return m_attrs.empty() ? nullptr : m_attrs.data();
}

// The old list is gone even when the new block is refused. Running out of memory counts as a
// refusal, and the second Clear drops whatever ReadBlock had stored by then.
int cAdvPoiAttrs::FromBinary(const unsigned char* data, unsigned size) {
  Clear();
  try {
    if (ReadBlock(data, size)) return 1;
  } catch (const std::bad_alloc&) {
  }
  Clear();
  return 0;
}

// The block is a 12-byte header, n records of 24 bytes, then m texts, each a 32-bit unit count
// followed by its 16-bit units. One record and the text "ab" with its terminator make a body of 24
// + 4 + 6 = 34 bytes and a size of 46.
bool cAdvPoiAttrs::ReadBlock(const unsigned char* data, unsigned size) {
  if (!data || size < kHeaderSize || get16(data) != kVersion) return false;
  const unsigned n = get16(data + 4), m = get16(data + 6);
  const uint64_t body = get32(data + 8);
  // Every sum in 64 bits: a body size near 2^32 must not wrap into a match.
  if (body + kHeaderSize != size || uint64_t(n) * kRecordSize > body) return false;
  const unsigned char* p = data + kHeaderSize;
  const unsigned char* end = data + size;
  m_attrs.reserve(n);
  // Needs no bounds test of its own: the body was just found large enough for n records.
  for (unsigned i = 0; i < n; ++i, p += kRecordSize) {
    VX_ATTRIBUTE a{};
    a.code = get16(p);
    a.value.type = get32(p + 8);
    SetRaw(a.value, uint64_t(get32(p + 16)) | uint64_t(get32(p + 20)) << 32);
    // Bytes 2 to 7 and 12 to 15 of the record have no field in the attribute, so they are set
    // aside for ToBinary.
    std::array<unsigned char, 10> pad{};
    std::memcpy(pad.data(), p + 2, 6);
    std::memcpy(pad.data() + 6, p + 12, 4);
    m_attrs.push_back(a);
    m_padding.push_back(pad);
  }
  for (unsigned t = 0; t < m; ++t) {
    if (end - p < 4) return false;
    const uint64_t k = get32(p);
    p += 4;
    // Compared in 64 bits: a count of 0x80000000 asks for 2^32 bytes, which 32 bits would turn
    // into 0.
    if (uint64_t(end - p) < 2 * k) return false;
    VXString text;
    for (uint64_t u = 0; u < k; ++u) {
      const vxchar c = vxchar(get16(p + 2 * u));
      // The text ends at its first zero, but p still moves past all k units to reach the next
      // text.
      if (c == 0) break;
      text.push_back(c);
    }
    p += 2 * k;
    m_texts.push_back(std::move(text));
  }
  // Bytes left over mean that the counts and the body size disagree, so the block is refused.
  if (p != end) return false;
  // Done only after all texts are stored, because a growing m_texts moves its strings and would
  // leave earlier pointers dangling. Number 1 is m_texts[0]; 0 or a number beyond the table gives
  // a null text.
  for (VX_ATTRIBUTE& a : m_attrs) {
    if (a.value.type != VX_ATTR_TEXT) continue;
    const uint32_t number = uint32_t(Raw(a.value));
    if (number == 0) {
      a.value.v.s = nullptr;
      continue;
    }
    a.value.v.s = number <= m_texts.size() ? m_texts[number - 1].c_str() : nullptr;
  }
  return true;
}

void cAdvPoiAttrs::ToBinary(vx_vector<unsigned char>& out) const {
  uint64_t body = uint64_t(m_attrs.size()) * kRecordSize;
  for (const VXString& t : m_texts) body += 4 + 2 * (uint64_t(t.size()) + 1);
  // The size is worked out beforehand since everything below writes by index, and the zero fill
  // supplies the text terminators.
  out.assign(kHeaderSize + body, 0);
  vxle::put16(&out[0], kVersion);
  vxle::put16(&out[2], 2);
  vxle::put16(&out[4], uint16_t(m_attrs.size()));
  vxle::put16(&out[6], uint16_t(m_texts.size()));
  vxle::put32(&out[8], uint32_t(body));
  size_t at = kHeaderSize;
  for (size_t i = 0; i < m_attrs.size(); ++i, at += kRecordSize) {
    const VX_ATTRIBUTE& a = m_attrs[i];
    vxle::put16(&out[at], a.code);
    std::memcpy(&out[at + 2], m_padding[i].data(), 6);
    vxle::put32(&out[at + 8], a.value.type);
    std::memcpy(&out[at + 12], m_padding[i].data() + 6, 4);
    uint64_t value = Raw(a.value);
    if (a.value.type == VX_ATTR_TEXT) {
      // Addresses are compared, not contents, so two equal texts keep their separate numbers. A
      // null text matches none and is written as 0.
      value = 0;
      for (size_t t = 0; t < m_texts.size(); ++t)
        if (a.value.v.s == m_texts[t].c_str()) value = t + 1;
    }
    Put64(out, at + 16, value);
  }
  for (const VXString& t : m_texts) {
    vxle::put32(&out[at], uint32_t(t.size() + 1));
    at += 4;
    for (vxchar c : t) {
      vxle::put16(&out[at], uint16_t(c));
      at += 2;
    }
    at += 2;  // the terminator, already zero
  }
}

// ---- cAdvPoiInfo ----

cAdvPoiInfo::cAdvPoiInfo(const cAdvPoiInfo& o)
    : label(o.label),
      title(o.title),
      firstMinute(o.firstMinute),
      lastMinute(o.lastMinute),
      extra(o.extra),
      changeIndex(o.changeIndex),
      changed(o.changed) {}

void cAdvPoiInfo::Clear() {
  valid = false;
  label.clear();
  title.clear();
  firstMinute = lastMinute = kNoMinute;
  extra = kNoExtra;
  for (int i = 0; i < 4; ++i) {
    pictures[i].reset();
    masks[i].reset();
  }
  infoPicture.reset();
  attrs.Clear();
  changeIndex = kNoChange;
  changed = false;
}

// The "no" constants mark values not yet received, so a record cannot hold them as real values.
// Records from the server are checked without pictures, which arrive in separate calls; those from
// the cache need all four pictures and masks.
bool cAdvPoiInfo::CheckValid(bool withPictures) {
  valid = firstMinute != kNoMinute && lastMinute != kNoMinute && extra != kNoExtra && changeIndex != kNoChange;
  if (valid && withPictures)
    for (int i = 0; i < 4; ++i)
      if (!pictures[i] || !masks[i]) valid = false;
  return valid;
}

void cAdvPoiInfo::SetChangeIdx(unsigned index) {
  if (index == kNoChange) return;
  // Compared before the new index is stored. Going from 5 to 7 sets the flag, and receiving 7 once
  // more clears it.
  changed = index != changeIndex;
  changeIndex = index;
  CheckValid(false);
}

bool cAdvPoiInfo::IsInTimeInterval(double localTime) const {
  // A time that is no day number (non-finite, or beyond the range the
  // minute count is taken from) matches no interval.
  if (!std::isfinite(localTime) || std::fabs(localTime) > 1e9) return false;
  // The fraction is the time of day: 45000.75 gives 0.75 * 24 * 60 = 1080, which is 18:00.
  const double minutes = (localTime - std::trunc(localTime)) * 24 * 60;
  if (minutes < 0) return false;
  const uint16_t m = uint16_t(unsigned(minutes));
  // Both ends belong to the interval: with 540 and 1080 it holds from 09:00 to the end of the
  // minute 18:00. If the first minute is greater than the last, nothing matches.
  return firstMinute <= m && m <= lastMinute;
}

int cAdvPoiInfo::GetBmpInfo(const vxchar** name, BMP** bitmap) const { return Picture(infoPicture, name, bitmap); }

int cAdvPoiInfo::GetBmpByIdx(unsigned index, const vxchar** name, BMP** bitmap) const {
  if (index < 4) return Picture(pictures[index], name, bitmap);
  for (int i = 3; i >= 0; --i)
    if (Picture(pictures[i], name, bitmap)) return 1;
  return 0;
}
