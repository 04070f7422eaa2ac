// A zip archive opened by minizip from bytes in memory, counting the reads
// that reach the bytes: the seam through which tests see whether an entry
// was read again, and the fuzz targets hand mutated archives to the readers.
// Test support.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "unzip.h"

namespace vxtest {

class MemoryZip {
 public:
  explicit MemoryZip(std::string bytes) : bytes_(std::move(bytes)) {
    zlib_filefunc64_def io{};
    io.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    io.zread_file = [](voidpf opaque, voidpf, void* buf, uLong size) -> uLong {
      auto* self = static_cast<MemoryZip*>(opaque);
      ++self->reads_;
      const uint64_t left = self->pos_ < self->bytes_.size() ? self->bytes_.size() - self->pos_ : 0;
      const uLong n = static_cast<uLong>(size < left ? size : left);
      std::memcpy(buf, self->bytes_.data() + self->pos_, n);
      self->pos_ += n;
      return n;
    };
    io.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    io.ztell64_file = [](voidpf opaque, voidpf) -> ZPOS64_T { return static_cast<MemoryZip*>(opaque)->pos_; };
    io.zseek64_file = [](voidpf opaque, voidpf, ZPOS64_T offset, int origin) -> long {
      auto* self = static_cast<MemoryZip*>(opaque);
      const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                            : origin == ZLIB_FILEFUNC_SEEK_CUR ? self->pos_
                                                               : self->bytes_.size();
      if (base + offset > self->bytes_.size()) return -1;
      self->pos_ = base + offset;
      return 0;
    };
    io.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    io.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    io.opaque = this;
    zip_ = unzOpen2_64("memory", &io);
  }
  ~MemoryZip() {
    if (zip_) unzClose(zip_);
  }
  MemoryZip(const MemoryZip&) = delete;
  MemoryZip& operator=(const MemoryZip&) = delete;

  unzFile Handle() const { return zip_; }
  // Reads that reached the bytes since the last reset.
  uint64_t Reads() const { return reads_; }
  void ResetReads() { reads_ = 0; }

 private:
  std::string bytes_;
  uint64_t pos_ = 0;
  uint64_t reads_ = 0;
  unzFile zip_ = nullptr;
};

}  // namespace vxtest
