#include "online/paging/paging_params.h"

#include "foundation/text/string_proc.h"
#include "online/messaging/le_words.h"

namespace VxPagingParams {

namespace {

constexpr double kDegreesPerUnit = 180.0 * 5.960464477539063e-08;  // 180 x 2^-24

}  // namespace

Array ArrayOf(const VXMS_PARAM& p) {
  Array a;
  if (p.type != VXMS_TYPE_ARRAY || !p.value.p) return a;
  const unsigned char* body = static_cast<const unsigned char*>(p.value.p);
  a.size = VxMsGetU32(body);
  a.count = VxMsGetU32(body + 4);
  a.data = body + 8;
  a.present = true;
  return a;
}

Blob BlobOf(const VXMS_PARAM& p) {
  Blob b;
  if (p.type != VXMS_TYPE_BLOB || !p.value.p) return b;
  const unsigned char* body = static_cast<const unsigned char*>(p.value.p);
  const uint32_t total = VxMsGetU32(body);
  if (total < 4) return b;
  b.length = total - 4;
  b.data = body + 4;
  b.present = true;
  return b;
}

const vxchar* WideOf(const VXMS_PARAM& p) {
  return p.type == VXMS_TYPE_WIDE_TEXT ? static_cast<const vxchar*>(p.value.p) : nullptr;
}

bool IsTextKind(const VXMS_PARAM& p) { return p.type == VXMS_TYPE_WIDE_TEXT || p.type == VXMS_TYPE_TEXT; }

VXString AnyTextOf(const VXMS_PARAM& p) {
  VXString out;
  if (!p.value.p || !IsTextKind(p)) return out;
  if (p.type == VXMS_TYPE_WIDE_TEXT) return VXString(static_cast<const vxchar*>(p.value.p));
  for (const char* s = static_cast<const char*>(p.value.p); *s; ++s) out.push_back(cStrProc::ToUnicode(*s));
  return out;
}

double DegreesOf(const VXMS_PARAM& p) { return p.value.i * kDegreesPerUnit; }

}  // namespace VxPagingParams
