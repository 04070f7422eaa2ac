// The block-compressed container. Every length read from a container is
// checked against the header's total and against the bytes the source
// really holds before anything is allocated, copied or unpacked.
#include "datafiles/block_compress.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "lzf.h"

namespace {

const uint32_t kHeaderSize = 12;
const uint32_t kNoPosition = 0xFFFFFFFF;

// An LZF back reference of three bytes copies at most 264 bytes, so no LZF
// data unpacks to more than 88 times its own length: the bound that lets a
// lying total or raw length be refused before room is taken for it.
const uint64_t kMaxLzfExpansion = 88;

struct Header {
  uint32_t magic;
  uint32_t first;   // container: total; block: raw length
  uint32_t second;  // container: u16 1 and the flags; block: packed length
};

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The 12 bytes of a header; the count read (-1 without a file).
int ReadHeader(VxStream* src, Header* h) {
  unsigned char b[kHeaderSize];
  uint32_t got = 0;
  while (got < kHeaderSize) {
    uint32_t n = src->Read(b + got, kHeaderSize - got);
    if (n == kNoPosition) return -1;
    if (n == 0) break;
    got += n;
  }
  if (got == kHeaderSize) *h = {Le32(b), Le32(b + 4), Le32(b + 8)};
  return static_cast<int>(got);
}

bool WriteHeader(VxStream* dst, uint32_t first, uint32_t second) {
  unsigned char b[kHeaderSize];
  PutLe32(b, kVxCompressMagic);
  PutLe32(b + 4, first);
  PutLe32(b + 8, second);
  return dst->Write(b, kHeaderSize) != 0;
}

// Bytes of src after its position; UINT64_MAX when the stream cannot say.
uint64_t BytesLeft(VxStream* src) {
  uint32_t pos = src->GetPosition();
  uint32_t length = src->GetDataLength();
  if (pos == kNoPosition || !src->HasDirectAccess()) return UINT64_MAX;
  return pos < length ? length - pos : 0;
}

}  // namespace

bool VxCompressTotalFits(uint32_t total, uint64_t packedBytes) {
  return total <= packedBytes * kMaxLzfExpansion;
}

namespace {

// Rewinds and reads the container header; the total, or -1 for a short or
// foreign header or a clear flags bit 0. With `bounded`, also for a total
// the source cannot hold, before a caller takes room for it.
int64_t ReadContainerHeader(VxStream* src, bool bounded) {
  Header h;
  if (!src->Rewind() || ReadHeader(src, &h) != static_cast<int>(kHeaderSize)) return -1;
  if (h.magic != kVxCompressMagic) return -1;
  if (((h.second >> 16) & 1) == 0) return -1;
  uint64_t left = bounded ? BytesLeft(src) : UINT64_MAX;
  if (left != UINT64_MAX && !VxCompressTotalFits(h.first, left)) {
    trace("compressed container announces %u bytes from %llu", static_cast<unsigned>(h.first),
          static_cast<unsigned long long>(left));
    return -1;
  }
  return h.first;
}

// A block header that fits: raw within what is still owed to the total,
// packed (or stored) bytes within what the source holds, and no packed
// block claiming more than LZF can unpack.
bool BlockFits(VxStream* src, const Header& h, uint32_t owed) {
  if (h.magic != kVxCompressMagic || h.first == 0 || h.first > owed) return false;
  uint64_t left = BytesLeft(src);
  uint64_t payload = h.second ? h.second : h.first;
  if (left != UINT64_MAX && payload > left) return false;
  return h.second == 0 || h.first <= h.second * kMaxLzfExpansion;
}

bool Unpack(const unsigned char* in, uint32_t inLen, unsigned char* out, uint32_t outLen) {
  return lzf_decompress(in, inLen, out, outLen) == outLen;
}

}  // namespace

VxCompress::VxCompress() : m_remaining(0), m_block(1, 1), m_total(0), m_given(0) {}

int VxCompress::StreamCompress(VxStream* src, VxStream* dst, uint32_t blockSize) {
  if (blockSize == 0) return 0;
  // u16 1, then the u16 flags with bit 0 set.
  if (!WriteHeader(dst, src->GetDataLength(), 0x00010001)) return 0;
  cMemStruct work(1, 1);
  unsigned char* out = work.addEx(blockSize);
  if (!out) return 0;
  for (;;) {
    int n = 0;
    unsigned char* p = src->GetData(blockSize, &n);
    if (!p || n == 0) return 1;
    if (n < 0) return 0;
    uint32_t raw = static_cast<uint32_t>(n);
    // 0 when the packed form would not fit the block size: stored instead.
    uint32_t packed = lzf_compress(p, raw, out, blockSize);
    if (!WriteHeader(dst, raw, packed)) return 0;
    if (!(packed ? dst->Write(out, packed) : dst->Write(p, raw))) return 0;
  }
}

int VxCompress::StreamDecompress(VxStream* src, VxStream* dst) {
  int64_t total = ReadContainerHeader(src, true);
  if (total < 0 || !dst->SetDataLength(static_cast<uint32_t>(total))) return 0;
  uint32_t done = 0;
  while (done < total) {
    Header h;
    if (ReadHeader(src, &h) != static_cast<int>(kHeaderSize)) return 0;
    if (!BlockFits(src, h, static_cast<uint32_t>(total) - done)) return 0;
    void* out = nullptr;
    if (!dst->AllocateToWrite(h.first, &out) || !out) return 0;
    uint32_t want = h.second ? h.second : h.first;
    int got = 0;
    unsigned char* in = src->GetData(want, &got);
    if (!in || got != static_cast<int>(want)) return 0;
    if (h.second == 0) {
      std::memcpy(out, in, h.first);
    } else if (!Unpack(in, want, static_cast<unsigned char*>(out), h.first)) {
      return 0;
    }
    if (!dst->Flush()) return 0;
    done += h.first;
  }
  return 1;
}

int VxCompress::StreamDecompressStartInBuff(VxStream* src) {
  m_remaining = 0;
  m_given = 0;
  // Nothing is taken for the total here; each block is checked as it comes.
  int64_t total = ReadContainerHeader(src, false);
  if (total < 0) return 0;
  m_total = static_cast<uint32_t>(total);
  return 1;
}

// Unpacks the next block into the block array; 1, 0 at the clean end of
// the data, -1 on a fault.
int VxCompress::LoadBlock(VxStream* src) {
  // The total reached is the end, whatever follows in the source.
  if (m_given == m_total) return 0;
  Header h;
  int n = ReadHeader(src, &h);
  if (n != static_cast<int>(kHeaderSize) || !BlockFits(src, h, m_total - m_given)) return -1;
  m_block.erase();
  unsigned char* out = m_block.addEx(h.first);
  if (!out) return -1;
  if (h.second == 0) {
    if (src->Read(out, h.first) != h.first) return -1;
  } else {
    int got = 0;
    unsigned char* in = src->GetData(h.second, &got);
    if (!in || got != static_cast<int>(h.second) || !Unpack(in, h.second, out, h.first)) return -1;
  }
  m_remaining = h.first;
  m_given += h.first;
  return 1;
}

int VxCompress::StreamDecompressInBuff(VxStream* src, void* buf, uint32_t n) {
  if (n == 0) return 0;
  // The result is an int: larger requests are served in part.
  if (n > INT32_MAX) n = INT32_MAX;
  unsigned char* to = static_cast<unsigned char*>(buf);
  uint32_t left = n;
  while (left) {
    if (m_remaining == 0) {
      int r = LoadBlock(src);
      if (r < 0) return -1;
      if (r == 0) break;
    }
    uint32_t k = left < m_remaining ? left : m_remaining;
    std::memcpy(to + (n - left), m_block.getAll(nullptr) + (m_block.getCount() - m_remaining), k);
    m_remaining -= k;
    left -= k;
  }
  return static_cast<int>(n - left);
}

void VxCompress::StreamDecompressResetInBuff() {
  m_block.reset();
  m_remaining = 0;
  m_given = 0;
  m_total = 0;
}

int VxCompress::GetDecompressedDataLength(VxStream* src) {
  int64_t total = ReadContainerHeader(src, false);
  return total < 0 || total > INT32_MAX ? -1 : static_cast<int>(total);
}
