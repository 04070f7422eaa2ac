// Font library loading. The file is read whole; every count, offset and
// index in it is checked against the bytes there and against each other
// before anything is allocated for it or drawn from it.
#include "graphics/text/font_library.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"

namespace {

uint32_t le(const uint8_t* p, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

// The unread rest of the file, with the file's name and start for the
// trace line of a refusal.
struct Bytes {
  const uint8_t* at;
  size_t left;
  const uint8_t* start;
  const char* name;

  // The next n bytes, or null (nothing consumed) when fewer remain.
  const uint8_t* take(uint64_t n) {
    if (n > left) return nullptr;
    const uint8_t* p = at;
    at += n;
    left -= size_t(n);
    return p;
  }
};

bool refuse(const Bytes& in, int font, const char* why) {
  trace("font library '%s': font %d: %s at offset %zu", in.name, font, why, size_t(in.at - in.start));
  return false;
}

// n little-endian words into a fresh array; null when the bytes are not
// there (with the reason traced) or memory is short.
template <class T>
T* readArray(Bytes& in, uint64_t n, int font, const char* what) {
  const uint8_t* src = in.take(n * sizeof(T));
  if (!src) {
    refuse(in, font, what);
    return nullptr;
  }
  auto* out = static_cast<T*>(vx_malloc(n ? size_t(n) * sizeof(T) : 1));
  if (!out) return nullptr;
  for (uint64_t i = 0; i < n; ++i) out[i] = T(le(src + i * sizeof(T), sizeof(T)));
  return out;
}

void freeArrays(VX_FONT& f) {
  vx_free(f.charMap);
  vx_free(f.advances);
  vx_free(f.offsets);
  vx_free(f.outline);
  f.charMap = f.outline = nullptr;
  f.advances = nullptr;
  f.offsets = nullptr;
}

bool readRecord(Bytes& in, VX_FONT& f, int font) {
  const uint8_t* r = in.take(VX_FONT_RECORD_SIZE);
  if (!r) return refuse(in, font, "record cut short");
  for (int i = 0; i < 32; ++i) f.name[i] = vxchar(le(r + 2 * i, 2));
  f.name[31] = 0;
  f.internalLeading = int16_t(le(r + 64, 2));
  f.ascent = int16_t(le(r + 66, 2));
  f.descent = int16_t(le(r + 68, 2));
  std::memcpy(f.styleFace, r + 70, 8);
  f.faceCount = r[78];
  f.glyphsPerFace = uint16_t(le(r + 80, 2));
  f.outlineWordCount = le(r + 84, 4);
  f.mapSize = uint16_t(le(r + 88, 2));
  // Every style must name a face, and every character must find a glyph
  // (code 0's entry stands in for the unmapped ones).
  if (f.faceCount == 0 || f.glyphsPerFace == 0 || f.mapSize == 0) return refuse(in, font, "empty font");
  for (uint8_t face : f.styleFace)
    if (face >= f.faceCount) return refuse(in, font, "style without a face");
  return true;
}

// The glyph table must point into the outline data: offsets never fall and
// never pass the total, and the x and y words of every point are there.
bool checkTables(const Bytes& in, const VX_FONT& f, int font) {
  const uint32_t glyphs = uint32_t(f.faceCount) * f.glyphsPerFace;
  for (uint32_t i = 0; i < f.mapSize; ++i)
    if (f.charMap[i] >= f.glyphsPerFace) return refuse(in, font, "character map past the glyphs");
  const uint32_t total = f.offsets[glyphs];
  if (2 * uint64_t(total) > f.outlineWordCount) return refuse(in, font, "points past the outline data");
  for (uint32_t g = 0; g < glyphs; ++g)
    if (f.offsets[g] > f.offsets[g + 1]) return refuse(in, font, "outline offsets out of order");
  return true;
}

bool readFont(Bytes& in, VX_FONT& f, int font) {
  if (!readRecord(in, f, font)) return false;
  const uint64_t glyphs = uint64_t(f.faceCount) * f.glyphsPerFace;
  f.charMap = readArray<uint16_t>(in, f.mapSize, font, "character map cut short");
  f.advances = f.charMap ? readArray<int16_t>(in, glyphs, font, "advances cut short") : nullptr;
  f.offsets = f.advances ? readArray<uint32_t>(in, glyphs + 1, font, "outline offsets cut short") : nullptr;
  f.outline = f.offsets ? readArray<uint16_t>(in, f.outlineWordCount, font, "outline data cut short") : nullptr;
  if (f.outline && checkTables(in, f, font)) return true;
  freeArrays(f);
  return false;
}

void freeFonts(FONT_LIBRARY* lib) {
  if (lib->fonts)
    for (int i = 0; i < lib->count; ++i) freeArrays(lib->fonts[i]);
  vx_free(lib->fonts);
  lib->sizeTag = 0;
  vx_free(lib);
}

}  // namespace

bool internal_isFontLibrary(const FONT_LIBRARY* lib) { return lib && lib->sizeTag == VX_FONT_LIBRARY_TAG; }

namespace {

FONT_LIBRARY* parseNamed(const uint8_t* data, size_t size, const char* name) {
  Bytes in{data, data ? size : 0, data, name};
  const uint8_t* head = in.take(3);
  if (!head || le(head, 2) != VX_FONT_RECORD_SIZE) {
    trace("font library '%s' is not a font library of this version (%zu bytes)", name, size);
    return nullptr;
  }
  auto* lib = static_cast<FONT_LIBRARY*>(jMemCalloc(1, sizeof(FONT_LIBRARY)));
  if (!lib) return nullptr;
  lib->sizeTag = VX_FONT_LIBRARY_TAG;
  lib->count = head[2];
  lib->fonts = static_cast<VX_FONT*>(jMemCalloc(lib->count ? lib->count : 1, sizeof(VX_FONT)));
  bool ok = lib->fonts != nullptr;
  for (int i = 0; ok && i < lib->count; ++i) ok = readFont(in, lib->fonts[i], i);
  if (ok) return lib;
  freeFonts(lib);
  return nullptr;
}

}  // namespace

FONT_LIBRARY* internal_parseFontLibrary(const uint8_t* data, size_t size) {
  return parseNamed(data, size, "(in memory)");
}

// The library's own debug output writes nowhere on this platform; instead
// the trace gets one line naming the file and the reason, so that a missing
// or refused file leaves its line.
FONT_LIBRARY* LoadFontLibrary(const vxchar* path) {
  if (!path || !*path) return nullptr;
  const std::string name = VxPathToSystem(path);
  FILE* f = vxwfopen(path, u"rb");
  if (!f) {
    trace("font library '%s' %s", name.c_str(), VxFileProblem(path).c_str());
    return nullptr;
  }
  FONT_LIBRARY* lib = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size >= 0 && size <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
    auto* bytes = static_cast<uint8_t*>(vx_malloc(size_t(size) + 1));
    if (bytes && std::fread(bytes, 1, size_t(size), f) == size_t(size)) lib = parseNamed(bytes, size_t(size), name.c_str());
    vx_free(bytes);
  }
  std::fclose(f);
  return lib;
}

void DeleteFontLibrary(FONT_LIBRARY* lib) {
  if (internal_isFontLibrary(lib)) freeFonts(lib);
}
