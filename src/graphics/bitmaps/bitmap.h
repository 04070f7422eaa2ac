// Bitmaps of the 2-D graphics library: the BMP record, creation and release,
// size queries, copies, stretching, colour keys and alpha masks. Graphics
// layer; engine thread only. Public functions check the size tag first.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

const uint32_t kBmpSizeTag = 304;

// Transparency kinds of a bitmap.
enum { BMP_OPAQUE = 0, BMP_COLOR_KEY = 1, BMP_ALPHA_MASK = 2 };

// One bitmap: rows top first, each bytesPerLine long (padded to 4 bytes);
// sub-byte pixels most significant bits first; 24- and 32-bit pixels blue,
// green, red (and one ignored byte). A 16-bit bitmap whose blue mask is 0
// holds the viewport's own 5-5-5 pixels.
//
// A bitmap the loaders make is one block: the record, then its palette, then
// its rows (inBlock 1, a byte the record's alignment leaves free anyway).
// Freeing or replacing its buffers through this library leaves that block
// alone. Code outside the library sets palette or pixels only on a record
// fresh from CreateBmp (inBlock 0).
struct BMP {
  uint32_t sizeTag;
  uint8_t inLibrary;     // buffers belong to a BMPLIBRARY: DeleteBmp leaves it alone
  uint8_t inBlock;       // palette and pixels lie in the record's own block
  vxchar name[128];
  int32_t width;
  int32_t height;
  int32_t bytesPerLine;
  uint16_t bitCount;     // 1, 2, 4, 8, 16, 24 or 32
  uint16_t paletteCount; // 1 to 8 bits: entries of palette (colours 0x00BBGGRR)
  uint32_t* palette;
  uint16_t blueMask;     // 16 bits: the channel masks
  uint16_t greenMask;
  uint16_t redMask;
  uint8_t transparency;  // BMP_OPAQUE, BMP_COLOR_KEY or BMP_ALPHA_MASK
  uint8_t* alphaMask;    // width x height bytes for BMP_ALPHA_MASK
  uint32_t colorKey;     // BMP_COLOR_KEY: compared in the form the pixel reader gives
  uint8_t* pixels;
};

BMP* CreateBmp();
void DeleteBmp(BMP* bmp);
// Makes *dst a copy of src with buffers of its own; *dst is created when it
// is not a bitmap. 1, or 0 with *dst unchanged.
int CopyBmp(BMP** dst, BMP* src);
// A new bitmap of w x h sampled from bmp by nearest pixel; null on failure.
BMP* StretchBmp(BMP* bmp, int w, int h);

int GetBmpWidth(BMP* bmp);
int GetBmpHeight(BMP* bmp);
unsigned char* GetBmpLine(BMP* bmp, int y);
int GetBmpMemorySize(BMP* bmp);
int BytesPerLine(int width, int bitCount);
int NumColorEntries(int bitCount, int compression, unsigned long used);

void SetBmpTransparentColor(BMP* bmp, unsigned char r, unsigned char g, unsigned char b);
// Makes the 8-bit bitmap `mask` (stretched to bmp's size when it differs)
// bmp's alpha mask: each byte the grey level of its palette colour. Mode 1
// reads the mask upside down, mode 2 mirrored left to right.
int AddMaskFromBmp(BMP* bmp, BMP* mask, unsigned mode);
int ChangeColorLevel256(BMP* bmp, double factor);
// dst may be src.
void ConvertLine16_565_To16_555(unsigned char* dst, const unsigned char* src, int pixels);

// Internal routines shared by the other bitmap files.
bool internal_isBmp(const BMP* bmp);
inline bool internal_isBitCount(unsigned bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
// Row length in bytes computed in 64 bits, for sizes read from outside.
inline int64_t internal_bytesPerLine64(int64_t width, unsigned bitCount) {
  return ((width * int64_t(bitCount) + 31) & ~int64_t(31)) / 8;
}
// Whether a 16-bit bitmap holds device pixels (no channel masks).
inline bool internal_isDeviceBmp(const BMP* bmp) { return bmp->bitCount == 16 && bmp->blueMask == 0; }
// Frees pixels, palette and mask of a bitmap (not the record, nor what lies
// in the record's block); the pointers become null and inBlock 0.
void internal_freeBmpBuffers(BMP* bmp);
// Zeroes a block of at least sizeof(BMP) bytes and tags it as a bitmap.
BMP* internal_initBmp(void* block);
// Names a bitmap fresh from CreateBmp or internal_initBmp (its name field
// still zero).
void internal_setBmpName(BMP* bmp, const vxchar* name);
