// What the jam cache files of the jams folder share: the bounded text copy,
// the path of at most 256 characters and LZF's bound on what a packed block
// can unpack to. The files themselves (the "JAMS" jam file, LZF-packed, and
// the "prod.upd" route-index update kept as received, both written through
// the durable replace) are the jam manager's (jams/jam_manager.h,
// jams/jam_manager_files.cpp). Routing layer, jam data.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// Copies at most n-1 characters and always terminates (an empty string for a
// null source); nothing for n = 0 or a null destination. Returns the end of
// the copy.
template <class C>
C* copy_tstr(C* dst, const C* src, size_t n) {
  if (!dst || n == 0) return dst;
  size_t i = 0;
  if (src)
    for (; i + 1 < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst + i;
}

// A path of at most kChars characters.
template <class C>
struct vx_filepath {
  static constexpr size_t kChars = 256;
  static bool is_slash(C c) { return c == C('/') || c == C('\\'); }
  static bool is_dot(C c) { return c == C('.'); }
  const C* c_str() const { return text; }
  C text[kChars + 1] = {0};
};

// One LZF back-reference of 3 bytes stands for at most 264, so no packed
// block unpacks to more than 88 times its size.
inline uint64_t VxLzfMostUnpacked(uint64_t packed) { return packed * 88; }
