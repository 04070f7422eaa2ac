#include "online/messaging/message_reply.h"

#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "online/messaging/le_words.h"

namespace {

using Store = vx_vector<unsigned char>;

// The body of one parameter checked against the reply's end and copied;
// false when it reaches past the end.
bool CopyBody(uint32_t type, const unsigned char* body, const unsigned char* end, Store& copy) {
  if (body >= end) return false;
  const uint64_t left = uint64_t(end - body);
  uint64_t n = 0;
  switch (type) {
    case VXMS_TYPE_WIDE_TEXT: {
      const unsigned char* p = body;
      while (p + 2 <= end && (p[0] | p[1])) p += 2;
      if (p + 2 > end) return false;
      n = uint64_t(p - body) + 2;
      copy.resize(size_t(n));
      for (uint64_t i = 0; i < n; i += 2) {
        const vxchar unit = vxchar(body[i] | body[i + 1] << 8);
        std::memcpy(copy.data() + i, &unit, 2);
      }
      return true;
    }
    case VXMS_TYPE_TEXT: {
      if (!VxMessReply::Scan1Zero(body, end)) return false;
      n = std::strlen(reinterpret_cast<const char*>(body)) + 1;
      break;
    }
    case VXMS_TYPE_ARRAY:
      if (left < 8) return false;
      n = 8 + uint64_t(VxMsGetU32(body)) * VxMsGetU32(body + 4);
      break;
    default:
      // A blob's size word counts itself: a smaller one would leave the
      // listener reading a word that is not there.
      if (left < 4) return false;
      n = VxMsGetU32(body);
      if (n < 4) return false;
      break;
  }
  if (n > left) return false;
  copy.assign(body, body + n);
  return true;
}

bool IsBodyKind(uint32_t type) {
  return type == VXMS_TYPE_WIDE_TEXT || type == VXMS_TYPE_TEXT || type == VXMS_TYPE_ARRAY || type == VXMS_TYPE_BLOB;
}

bool DeliverParsed(const unsigned char* rec, uint32_t code, uint32_t count, const unsigned char* end,
                   VxMessReplyRoute& route) {
  vx_vector<VXMS_PARAM> params;
  vx_vector<Store> stores;
  if (!VxMessReply::ParseParams(rec, count, end, params, stores)) return false;
  VxMessReply::FixBodies(params.data(), params.size(), stores);
  route.OnRecord(code, count, params.data());
  return true;
}

int Walk(const unsigned char* reply, uint32_t size, VxMessReplyRoute& route) {
  const uint32_t count = VxMsGetU32(reply + 28);
  if (count == 0) return 0;
  const unsigned char* end = reply + size;
  uint64_t at = VxMsGetU32(reply + 12);
  uint64_t sum = 0;
  for (uint32_t k = 0; k < count; ++k) {
    if (at + VxMessFormat::kRecordHead > size) return 0;
    const unsigned char* rec = reply + at;
    const uint32_t length = VxMsGetU32(rec), code = VxMsGetU32(rec + 4), n = VxMsGetU32(rec + 8);
    // A length that cannot hold the record's own head and parameters would
    // deliver one record again and again or read past it.
    if (length < VxMessFormat::kRecordHead + uint64_t(n) * VxMessFormat::kParamSize) return 0;
    sum += length;
    if (sum >= size || at + length > size) return 1;
    const VxMessReplyRoute::ERoute r = route.RouteOf(code);
    if (r == VxMessReplyRoute::kContainer) route.OnRawRecord(code, rec, length);
    if (r == VxMessReplyRoute::kListener && !DeliverParsed(rec, code, n, end, route)) return 0;
    at += length;
  }
  return 1;
}

}  // namespace

int VxMessReply::ProcIncomingData(const unsigned char* reply, uint32_t size, VxMessReplyRoute& route) {
  if (!reply || size < 12) return 0;
  if (VxMsGetU32(reply + 8) != 0) {
    route.SetInterval(kRefusedInterval);
    return 0;
  }
  if (size < kMinReply) return 0;
  const uint32_t interval = VxMsGetU32(reply + 32);
  if (interval != 0 && interval != kDisabledInterval && route.GetInterval() != kDisabledInterval)
    route.SetInterval(interval);
  try {
    return Walk(reply, size, route);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

bool VxMessReply::ParseParams(const unsigned char* rec, uint32_t count, const unsigned char* end,
                              vx_vector<VXMS_PARAM>& params, vx_vector<Store>& stores) {
  const size_t firstParam = params.size(), firstStore = stores.size();
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* p = rec + VxMessFormat::kRecordHead + uint64_t(i) * VxMessFormat::kParamSize;
    VXMS_PARAM out;
    out.id = VxMsGetU32(p);
    out.type = VxMsGetU32(p + 8);
    out.value.raw = VxMsGetU64(p + 16);
    if (out.type == VXMS_TYPE_INT) {
      out.value.raw = 0;
      out.value.i = int32_t(VxMsGetU32(p + 16));
    } else if (out.type == VXMS_TYPE_DOUBLE) {
      const uint64_t bits = VxMsGetU64(p + 16);
      std::memcpy(&out.value.d, &bits, 8);
    } else if (IsBodyKind(out.type)) {
      const uint32_t offset = VxMsGetU32(p + 16);
      stores.emplace_back();
      if (offset >= uint64_t(end - rec) || !CopyBody(out.type, rec + offset, end, stores.back())) {
        params.resize(firstParam);
        stores.resize(firstStore);
        return false;
      }
    }
    params.push_back(out);
  }
  return true;
}

void VxMessReply::FixBodies(VXMS_PARAM* params, size_t count, vx_vector<Store>& stores) {
  size_t k = 0;
  for (size_t i = 0; i < count; ++i)
    if (IsBodyKind(params[i].type)) params[i].value.p = stores[k++].data();
}

int VxMessReply::Scan1Zero(const unsigned char* begin, const unsigned char* end) {
  if (!begin || begin >= end) return 0;
  return std::memchr(begin, 0, size_t(end - begin)) ? 1 : 0;
}

int VxMessReply::Scan2Zero(const unsigned char* begin, const unsigned char* end) {
  if (!begin || begin >= end) return 0;
  for (const unsigned char* p = begin; end - p >= 2; p += 2)
    if (p[0] == 0 && p[1] == 0) return 1;
  return 0;
}
