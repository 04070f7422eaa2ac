#include "online/messaging/message_format.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "online/messaging/le_words.h"

namespace {

bool HasBody(const VXMS_PARAM& p) {
  const bool kind = p.type == VXMS_TYPE_WIDE_TEXT || p.type == VXMS_TYPE_TEXT || p.type == VXMS_TYPE_ARRAY ||
                    p.type == VXMS_TYPE_BLOB;
  return kind && p.value.p;
}

// The body's byte count; false for a blob whose size word cannot hold
// itself, which no receiver could read.
bool BodySize(const VXMS_PARAM& p, uint64_t& n) {
  const auto* b = static_cast<const unsigned char*>(p.value.p);
  switch (p.type) {
    case VXMS_TYPE_WIDE_TEXT: {
      const vxchar* s = static_cast<const vxchar*>(p.value.p);
      uint64_t len = 0;
      while (s[len]) ++len;
      n = (len + 1) * 2;
      return true;
    }
    case VXMS_TYPE_TEXT: n = std::strlen(static_cast<const char*>(p.value.p)) + 1; return true;
    case VXMS_TYPE_ARRAY: n = 8 + uint64_t(VxMsGetU32(b)) * VxMsGetU32(b + 4); return true;
    default: n = VxMsGetU32(b); return n >= 4;
  }
}

void WriteBody(const VXMS_PARAM& p, unsigned char* at, uint64_t n) {
  if (p.type != VXMS_TYPE_WIDE_TEXT) {
    std::memcpy(at, p.value.p, size_t(n));
    return;
  }
  const vxchar* s = static_cast<const vxchar*>(p.value.p);
  for (uint64_t i = 0; i < n / 2; ++i) {
    at[2 * i] = static_cast<unsigned char>(s[i]);
    at[2 * i + 1] = static_cast<unsigned char>(s[i] >> 8);
  }
}

// A body kind without its body travels as absent.
void WriteParam(const VXMS_PARAM& p, unsigned char* at, uint32_t bodyOffset) {
  const bool bodyKind = p.type == VXMS_TYPE_WIDE_TEXT || p.type == VXMS_TYPE_TEXT || p.type == VXMS_TYPE_ARRAY ||
                        p.type == VXMS_TYPE_BLOB;
  const uint32_t type = bodyKind && !p.value.p ? uint32_t(VXMS_TYPE_ABSENT) : p.type;
  std::memset(at, 0, VxMessFormat::kParamSize);
  VxMsPutU32(at, p.id);
  VxMsPutU32(at + 8, type);
  if (type == VXMS_TYPE_INT) {
    VxMsPutU32(at + 16, uint32_t(p.value.i));
  } else if (type == VXMS_TYPE_DOUBLE) {
    uint64_t bits;
    std::memcpy(&bits, &p.value.d, 8);
    VxMsPutU64(at + 16, bits);
  } else if (bodyKind) {
    VxMsPutU32(at + 16, bodyOffset);
  } else if (type != VXMS_TYPE_ABSENT) {
    VxMsPutU64(at + 16, p.value.raw);
  }
}

}  // namespace

VXMS_PARAM VxMsInt(uint32_t id, int32_t v) {
  VXMS_PARAM p;
  p.id = id;
  if (v != -1) {
    p.type = VXMS_TYPE_INT;
    p.value.i = v;
  }
  return p;
}

VXMS_PARAM VxMsDouble(uint32_t id, double v) {
  VXMS_PARAM p;
  p.id = id;
  if (v != DBL_MAX) {
    p.type = VXMS_TYPE_DOUBLE;
    p.value.d = v;
  }
  return p;
}

VXMS_PARAM VxMsBody(uint32_t id, uint32_t type, const void* body) {
  VXMS_PARAM p;
  p.id = id;
  if (body) {
    p.type = type;
    p.value.p = body;
  }
  return p;
}

VXMS_PARAM VxMsWideText(uint32_t id, const vxchar* text) { return VxMsBody(id, VXMS_TYPE_WIDE_TEXT, text); }
VXMS_PARAM VxMsText(uint32_t id, const char* text) { return VxMsBody(id, VXMS_TYPE_TEXT, text); }

int32_t VxMsDegreesToInt(double degrees) { return int32_t(degrees * 16777216.0 / 180.0); }
VXMS_PARAM VxMsDegrees(uint32_t id, double degrees) { return VxMsInt(id, VxMsDegreesToInt(degrees)); }

VxBinaryParam::VxBinaryParam(const void* data, uint64_t size) {
  if (size > UINT32_MAX - 4 || (size && !data)) return;
  try {
    m_bytes.resize(size_t(size) + 4);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return;
  }
  VxMsPutU32(m_bytes.data(), uint32_t(size + 4));
  if (size) std::memcpy(m_bytes.data() + 4, data, size_t(size));
}

int VxMessFormat::FormMessage(uint32_t code, uint32_t count, const VXMS_PARAM* params, cMemStruct& out) {
  if (out.getElemSize() != 1 || (count && !params)) return 0;
  uint64_t total = kRecordHead + uint64_t(count) * kParamSize;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t n = 0;
    if (HasBody(params[i]) && !BodySize(params[i], n)) return 0;
    total += n;
  }
  if (total > UINT32_MAX || total + out.getCount() > UINT32_MAX) return 0;
  unsigned char* rec = out.add(unsigned(total), nullptr, nullptr);
  if (!rec) return 0;
  uint64_t at = kRecordHead + uint64_t(count) * kParamSize;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t n = 0;
    if (HasBody(params[i])) BodySize(params[i], n);
    if (n) WriteBody(params[i], rec + at, n);
    WriteParam(params[i], rec + kRecordHead + uint64_t(i) * kParamSize, uint32_t(at));
    at += n;
  }
  VxMsPutU32(rec, uint32_t(total));
  VxMsPutU32(rec + 4, code);
  VxMsPutU32(rec + 8, count);
  return 1;
}

uint32_t VxMessFormat::RecordCount(const cMemStruct& buffer) {
  unsigned n = 0;
  const unsigned char* p = buffer.getAll(&n);
  return p && n >= kHeaderSize ? VxMsGetU32(p + 28) : 0;
}

int VxMessFormat::AddToBuff(const unsigned char* record, uint32_t size, cMemStruct& buffer) {
  if (!record || size < kRecordHead || buffer.getElemSize() != 1) return 0;
  const unsigned before = buffer.getCount();
  if (before >= kHeaderSize && RecordCount(buffer) >= kMaxRecords) return 0;
  if (uint64_t(before) + kHeaderSize + size > UINT32_MAX) return 0;
  if (before < kHeaderSize) {
    buffer.truncate(0);
    unsigned char* h = buffer.add(kHeaderSize, nullptr, nullptr);
    if (!h) return 0;
    std::memset(h, 0, kHeaderSize);
    VxMsPutU32(h + 4, kMagic);
    VxMsPutU32(h + 12, kHeaderSize);
    VxMsPutU32(h + 16, kEnvelopeKind);
  }
  if (!buffer.add(size, nullptr, record)) {
    buffer.truncate(before);
    return 0;
  }
  unsigned char* h = buffer.getAll(nullptr);
  VxMsPutU32(h, buffer.getCount());
  VxMsPutU32(h + 28, VxMsGetU32(h + 28) + 1);
  return 1;
}

void VxMessFormat::SealRequest(cMemStruct& buffer, uint32_t clientNumber, const char* identifier) {
  unsigned n = 0;
  unsigned char* h = buffer.getAll(&n);
  if (!h || n < kHeaderSize) return;
  VxMsPutU32(h, n);
  VxMsPutU32(h + 12, kHeaderSize);
  VxMsPutU32(h + 32, clientNumber);
  unsigned char* id = h + 36;
  std::memset(id, 0, kIdentifierBytes);
  unsigned k = 0;
  for (const char* c = identifier; c && *c && k < kIdentifierBytes; ++c)
    if (*c != '-') id[k++] = static_cast<unsigned char>(*c);
}
