// VxCompress: the "XVPZ" block-compressed container (a 12-byte header, then
// blocks each LZF-packed or stored) written, unpacked whole, or handed out
// piece by piece with one reusable block buffer. Datafiles layer.
#pragma once

#include <cstdint>

#include "datafiles/stream.h"

// The four bytes "XVPZ" that open the container and each of its blocks.
const uint32_t kVxCompressMagic = 0x5A505658;

// Whether a container of packedBytes after its header can unpack to total
// bytes (LZF unpacks to at most 88 times its size): the bound a reader
// applies before it takes room for a total.
bool VxCompressTotalFits(uint32_t total, uint64_t packedBytes);

class VxCompress {
 public:
  VxCompress();

  // For tools that build containers: src from its current position, in
  // blocks of at most blockSize bytes.
  int StreamCompress(VxStream* src, VxStream* dst, uint32_t blockSize);
  // Data written to dst before a fault stays there.
  int StreamDecompress(VxStream* src, VxStream* dst);

  // Piecewise reading: Start, then InBuff as often as needed (the bytes
  // delivered, 0 at the end, -1 on a fault), Reset when the entry closes.
  int StreamDecompressStartInBuff(VxStream* src);
  int StreamDecompressInBuff(VxStream* src, void* buf, uint32_t n);
  void StreamDecompressResetInBuff();

  // The header's total, or -1; the total is not checked against the source.
  int GetDecompressedDataLength(VxStream* src);

 private:
  int LoadBlock(VxStream* src);

  uint32_t m_remaining;  // bytes of the current block not yet handed out
  cMemStruct m_block;    // the current unpacked block
  uint32_t m_total;      // the header's total
  uint32_t m_given;      // raw bytes of the blocks loaded so far
};
