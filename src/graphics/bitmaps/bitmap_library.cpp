// Bitmap library loading. The file is read whole and every count, size and
// length in it is checked against the bytes that remain before use.
#include "graphics/bitmaps/bitmap_library.h"

#include <cstdio>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"

namespace {

// Loading copies the file into a temporary buffer, and one Reader then walks it front to back:
// library header first, then the records in index order. Each record gets its own copies of
// palette, mask and pixels, so the buffer can go once parsing ends. A failure at any depth
// releases what was built and comes out as a null library. The size tag is written last, and the
// lookups, getters and DeleteBmpLibrary test it before they touch anything else. Bitmaps handed
// out by the lookups belong to the library and end with it.
const size_t kHeaderBytes = 4 + 64 + 2 + 2 + 1;
const size_t kNameBytes = 256;

// Bounded little-endian reading: a read past the end fails and every later
// read fails too.
struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;

  // The length is compared in 64 bits before the pointer moves, so a product such as width times
  // height cannot wrap into a small one. A null result means failure, and since ok stays false,
  // callers may read several fields and test ok once.
  const uint8_t* take(uint64_t n) {
    if (!ok || n > left) {
      ok = false;
      return nullptr;
    }
    const uint8_t* at = p;
    p += n;
    left -= size_t(n);
    return at;
  }
  uint32_t u8() {
    const uint8_t* b = take(1);
    return b ? b[0] : 0;
  }
  uint32_t u16() {
    const uint8_t* b = take(2);
    return b ? uint32_t(b[0] | b[1] << 8) : 0;
  }
  uint32_t u32() {
    const uint8_t* b = take(4);
    return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24 : 0;
  }
};

bool invalid(const char* why, int record) {
  trace("Invalid bitmap library file.");
  trace("bitmap library record %d: %s", record, why);
  return false;
}

// An empty part still gets a one-byte block, so callers can take null to mean that memory ran out.
uint8_t* copyOut(const uint8_t* src, size_t n) {
  auto* out = static_cast<uint8_t*>(vx_malloc(n ? n : 1));
  if (out && n) std::memcpy(out, src, n);
  return out;
}

// What is stored here depends on the depth: three mask words at 16 bits, a count byte and 4-byte
// entries up to 8 bits, nothing at 24 or 32. A palette set before a later failure is released by
// readBitmaps.
bool readColours(Reader& in, BMP* bmp, int record) {
  if (bmp->bitCount == 16) {
    bmp->blueMask = uint16_t(in.u16());
    bmp->greenMask = uint16_t(in.u16());
    bmp->redMask = uint16_t(in.u16());
    return in.ok || invalid("masks cut short", record);
  }
  if (bmp->bitCount > 8) return true;
  const uint32_t entries = in.u8();
  const uint8_t* bytes = in.take(4 * uint64_t(entries));
  if (!in.ok) return invalid("palette cut short", record);
  if (entries == 0) return true;
  bmp->palette = static_cast<uint32_t*>(vx_malloc(4 * size_t(entries)));
  if (!bmp->palette) return false;
  bmp->paletteCount = uint16_t(entries);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = bytes + 4 * i;
    bmp->palette[i] = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
  }
  return true;
}

bool readRecord(Reader& in, BMP* bmp, int record) {
  bmp->sizeTag = in.u32();
  const uint8_t* name = in.take(kNameBytes);
  const auto width = int32_t(in.u32()), height = int32_t(in.u32()), line = int32_t(in.u32());
  bmp->bitCount = uint16_t(in.u8());
  // This test comes before the name is used, because name is null when the bytes ran out.
  if (!in.ok) return invalid("header cut short", record);
  if (bmp->sizeTag != kBmpSizeTag) return invalid("bad record tag", record);
  if (!internal_isBitCount(bmp->bitCount)) return invalid("bad bit count", record);
  // A bitmap without columns but with rows (or the reverse) takes no bytes
  // whatever its size says, so its size alone could make readers loop.
  if (width < 0 || height < 0 || (width == 0) != (height == 0) || line < internal_bytesPerLine64(width, bmp->bitCount))
    return invalid("bad dimensions", record);
  // Of the 128 stored units the last is dropped; what follows in the name keeps the zero set by
  // readBitmaps, which BmpByName needs to find the end.
  for (size_t i = 0; i < 127; ++i) bmp->name[i] = vxchar(name[2 * i] | name[2 * i + 1] << 8);
  bmp->width = width;
  bmp->height = height;
  bmp->bytesPerLine = line;
  if (!readColours(in, bmp, record)) return false;
  bmp->transparency = uint8_t(in.u8());
  if (bmp->transparency > BMP_ALPHA_MASK) return invalid("bad transparency kind", record);
  const uint64_t maskBytes = uint64_t(width) * uint64_t(height);
  // The mask holds one byte per pixel with no row padding: 10 by 4 pixels take 40 bytes even if a
  // pixel row is longer. Null here means either no mask or too few bytes, and the ok test below
  // tells them apart before anything is copied.
  const uint8_t* mask = bmp->transparency == BMP_ALPHA_MASK ? in.take(maskBytes) : nullptr;
  bmp->colorKey = in.u32();
  const uint8_t* pixels = in.take(uint64_t(line) * uint64_t(height));
  if (!in.ok) return invalid("data cut short", record);
  if (mask && !(bmp->alphaMask = copyOut(mask, size_t(maskBytes)))) return false;
  bmp->pixels = copyOut(pixels, size_t(line) * size_t(height));
  return bmp->pixels != nullptr;
}

void freeBitmaps(BMP* bitmaps, int count) {
  for (int i = 0; i < count; ++i) internal_freeBmpBuffers(&bitmaps[i]);
  vx_free(bitmaps);
}

bool readBitmaps(Reader& in, BMPLIBRARY* lib) {
  if (lib->count == 0) return true;
  lib->bitmaps = static_cast<BMP*>(vx_malloc(sizeof(BMP) * lib->count));
  if (!lib->bitmaps) return false;
  // Clearing all records first lets a failure at record 2 of 5 free the whole array, since the
  // unread records hold null pointers.
  std::memset(lib->bitmaps, 0, sizeof(BMP) * lib->count);
  for (int i = 0; i < lib->count; ++i) {
    lib->bitmaps[i].inLibrary = 1;
    if (!readRecord(in, &lib->bitmaps[i], i)) {
      freeBitmaps(lib->bitmaps, lib->count);
      lib->bitmaps = nullptr;
      return false;
    }
    lib->bitmaps[i].inLibrary = 1;
  }
  return true;
}

bool isLibrary(const BMPLIBRARY* lib) { return lib && lib->sizeTag == kBmpLibrarySizeTag; }

// The first `limit` bytes of the file (all of it when limit is 0) handed to
// the parser.
BMPLIBRARY* loadFile(const vxchar* path, bool headerOnly) {
  FILE* f = path ? vxwfopen(path, u"rb") : nullptr;
  if (!f) {
    trace("Bitmap library not found.");
    return nullptr;
  }
  BMPLIBRARY* lib = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // For a description 73 bytes are enough; a shorter file keeps its own size and fails in the
  // parser.
  if (headerOnly && size > long(kHeaderBytes)) size = long(kHeaderBytes);
  if (size >= 0 && size <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
    // The extra byte keeps the request above zero for an empty file, which the parser then rejects
    // because its tag reads as 0.
    auto* bytes = static_cast<uint8_t*>(vx_malloc(size_t(size) + 1));
    if (bytes && std::fread(bytes, 1, size_t(size), f) == size_t(size))
      lib = internal_parseBmpLibrary(bytes, size_t(size), headerOnly);
    vx_free(bytes);
  }
  std::fclose(f);
  return lib;
}

}  // namespace

BMPLIBRARY* internal_parseBmpLibrary(const uint8_t* data, size_t size, bool headerOnly) {
  Reader in{data, data ? size : 0};
  if (in.u32() != kBmpLibrarySizeTag) {
    trace("Invalid bitmap library file.");
    return nullptr;
  }
  auto* lib = static_cast<BMPLIBRARY*>(vx_malloc(sizeof(BMPLIBRARY)));
  if (!lib) return nullptr;
  std::memset(lib, 0, sizeof(BMPLIBRARY));
  // This points into the caller's data and is null when the header is cut short, so it is copied
  // only after every check has passed.
  const uint8_t* platform = in.take(sizeof lib->targetPlatform);
  lib->horizResolution = uint16_t(in.u16());
  lib->vertResolution = uint16_t(in.u16());
  lib->count = uint8_t(in.u8());
  if (!in.ok) invalid("library header cut short", -1);
  // Only the library record is left to free here, as readBitmaps has already released its array.
  // Bytes after the last record are ignored.
  if (!in.ok || (!headerOnly && !readBitmaps(in, lib))) {
    vx_free(lib);
    return nullptr;
  }
  std::memcpy(lib->targetPlatform, platform, sizeof lib->targetPlatform);
  lib->sizeTag = kBmpLibrarySizeTag;
  return lib;
}

BMPLIBRARY* LoadBmpLibrary(const vxchar* path) { return loadFile(path, false); }
BMPLIBRARY* GetLibraryDescription(const vxchar* path) { return loadFile(path, true); }

void DeleteBmpLibrary(BMPLIBRARY* lib) {
  if (!isLibrary(lib)) return;
  // A library read for its header alone has a count but no array, so the count cannot stand in for
  // this test.
  if (lib->bitmaps) freeBitmaps(lib->bitmaps, lib->count);
  lib->sizeTag = 0;
  vx_free(lib);
}

BMP* BmpByIndex(BMPLIBRARY* lib, int index) {
  if (!isLibrary(lib) || !lib->bitmaps || index < 0 || index >= lib->count) return nullptr;
  return &lib->bitmaps[index];
}

BMP* BmpByName(BMPLIBRARY* lib, const vxchar* name) {
  // An empty name matches nothing, so unnamed bitmaps can be reached only by index.
  if (!isLibrary(lib) || !lib->bitmaps || !name || !*name) return nullptr;
  for (int i = 0; i < lib->count; ++i)
    if (vxwcscmp(lib->bitmaps[i].name, name) == 0) return &lib->bitmaps[i];
  return nullptr;
}

char* GetTargetPlatform(BMPLIBRARY* lib) { return isLibrary(lib) ? lib->targetPlatform : nullptr; }
int GetHorizResolution(BMPLIBRARY* lib) { return isLibrary(lib) ? lib->horizResolution : -1; }
int GetVertResolution(BMPLIBRARY* lib) { return isLibrary(lib) ? lib->vertResolution : -1; }
