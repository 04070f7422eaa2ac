// VXBmp: the owning wrapper of a bitmap, and its memory image, which keeps a
// bitmap whole in one buffer (the image cache's blocks) and is used there in
// place. Graphics layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap.h"

class VXBmp : public VxOwnNewDelete {
 public:
  // Wraps a new empty bitmap; throws std::bad_alloc when there is no memory.
  VXBmp();
  // Deletes the bitmap unless the wrapper is borrowed.
  ~VXBmp();
  VXBmp(const VXBmp&) = delete;
  VXBmp& operator=(const VXBmp&) = delete;

  // Bytes WriteToMemory needs for this bitmap.
  int GetMemorySize();
  // Writes the memory image into buf; 0 (and nothing written) when it does
  // not fit.
  int WriteToMemory(void* buf, int size);
  // The wrapper inside an image written by WriteToMemory, its pointers set
  // into buf and marked borrowed; it lives and dies with buf. Null when the
  // image does not hold together within size bytes.
  static VXBmp* ReadFromMemory(void* buf, int size);
  // Destroys and frees the wrapper, unless it is borrowed.
  void Delete();

  BMP* m_bmp;
  uint32_t m_word;
  uint8_t m_borrowed;

 private:
  struct Borrowed {};
  VXBmp(Borrowed, BMP* bmp, uint32_t word) : m_bmp(bmp), m_word(word), m_borrowed(1) {}
};
