// How the paging client's handlers take a record's parameters: array and
// blob bodies with their element data and lengths, texts of either kind and
// integer coordinates. Online services.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "online/messaging/message_format.h"

namespace VxPagingParams {

// An array parameter: its elements, their size and count. Only a type-7
// body is one: any other value is not a pointer to elements. The reply walk
// delivers a body only when it holds size x count bytes after its head.
struct Array {
  const unsigned char* data = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
  bool present = false;
};

// A blob parameter's data after its size word.
struct Blob {
  const unsigned char* data = nullptr;
  uint32_t length = 0;
  bool present = false;
};

Array ArrayOf(const VXMS_PARAM& p);
// A size word below 4 (it counts itself) is no blob.
Blob BlobOf(const VXMS_PARAM& p);
// The units of a type-4 parameter, else null.
const vxchar* WideOf(const VXMS_PARAM& p);
// A type-4 text as it is, a type-5 text widened whole; any other is empty.
VXString AnyTextOf(const VXMS_PARAM& p);
bool IsTextKind(const VXMS_PARAM& p);
// Degrees of an integer coordinate (degrees x 2^24 / 180).
double DegreesOf(const VXMS_PARAM& p);

}  // namespace VxPagingParams
