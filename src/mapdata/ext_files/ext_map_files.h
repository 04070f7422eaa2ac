// VxExtMapFiles: one named file read out of a container that stores several
// files back to back and describes them in a directory at its end (a 40-byte
// trailer, 12-byte entries, a pool of 8-bit names); reads and seeks stay
// inside the chosen file's bytes. Map data.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"

class VxExtMapFiles : public cBinaryFile, public VxOwnNewDelete {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static constexpr uint32_t kTrailerSize = 40;
  static constexpr uint32_t kEntrySize = 12;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kMagic1 = 0x56584144;  // "DAXV"
  static constexpr uint32_t kMagic2 = 0x46494C45;  // "ELIF"

  VxExtMapFiles() = default;

  // Opens the container and makes the first entry whose name matches (letter
  // case ignored) the current file, positioned at its first byte; otherwise
  // the container is closed and CurrentIndex() is kNone.
  void InitExtFiles(const vxchar* containerPath, const vxchar* name);
  // pos from 0 to the file's length.
  int SeekAExtFile(uint32_t index, uint32_t pos);
  // min(n, bytes left) bytes from a position inside the file: their number,
  // 0 on failure (also at the file's end).
  int ReadExtFile(uint32_t index, void* buf, uint32_t n);
  // Exactly n bytes, all inside the file: 1, else 0.
  int ReadTestLengthExtFile(uint32_t index, void* buf, uint32_t n);
  void CloseExtFile(uint32_t index);

  uint32_t CurrentIndex() const { return m_index; }
  uint32_t CurrentLength() const { return m_length; }

 private:
  bool openContainer(const vxchar* containerPath, const vxchar* name);
  // The bytes left in the current file from the stream position; false when
  // the position is outside it.
  bool bytesLeft(uint64_t* left);

  uint32_t m_dataBase = 0;
  uint32_t m_nameOffset = 0, m_dataOffset = 0, m_length = 0;
  uint32_t m_index = kNone;
  uint64_t m_start = 0;  // the current file's first byte in the container
};
