// cDataCache: named byte blocks in one arena, each behind a 16-byte header of
// two guard words, the name's number and the size. The arena grows, wraps
// round over its oldest blocks or refuses, by kind. Foundation layer; one
// thread.
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"

// Pointer contract: a pointer from getData or getBuffForData stays valid only
// until the next getBuffForData or resetCache on the same cache, since a
// growing arena may move. Look the block up again after any of those.
class cDataCache : public cMemStruct {
 public:
  enum VX_CACHE_TYPE { VX_CACHE_GROW = 0, VX_CACHE_WRAP = 1, VX_CACHE_FIXED = 2 };

  // Wrapping, first size 2,500,000 bytes.
  cDataCache();
  // First size = size + 16.
  cDataCache(unsigned int size, VX_CACHE_TYPE kind);

  // The block's data and stored size, or null when the name has no intact block.
  unsigned char* getData(const char* name, unsigned int* size);
  // A data area of at least size bytes for the name, or null when the arena
  // cannot hold it (a wrapping arena never takes a block larger than itself).
  unsigned char* getBuffForData(const char* name, unsigned int size);
  void resetCache();

 private:
  struct Header;
  int64_t validBlock(const char* name, unsigned* tableIndex, vxulong* size);
  bool makeRoom(uint64_t need);

  VX_CACHE_TYPE m_kind;
  cIndStr m_names;
  vxulong m_firstSize;
  vxulong m_used;
};
