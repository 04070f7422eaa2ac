/*
 * Reads a stream of tiled 3-D models and hands out raw pointers into the one tile held in memory.
 * Open takes the header and the layer table, SetCurrTile loads a tile's object and texture blocks,
 * and StartObjectsEnumeration gives the first object, from which links lead on to further objects
 * and materials. The layout byte of the header picks a row of field offsets, so both stored forms
 * share the same code. Loading another tile replaces the blocks, after which pointers taken
 * earlier must not be used.
 */
#include "mapdata/models/model_reader.h"

#include <cstring>

#include "datafiles/stream.h"

namespace {

// Assembles the value low byte first, so neither the alignment of p nor the byte order of the
// machine matters: bytes 34 12 in hex give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (static_cast<uint32_t>(U16(p + 2)) << 16); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Field offsets of the two layouts; -1 where a layout has no such field.
struct Layout {
  unsigned entrySize;
  // Tile directory entry.
  unsigned eObjects, eSecond, eObjectOffset, eObjectSize, eTextureOffset, eTextureSize;
  int eNameBase;
  unsigned eColumn, eRow, eValues;
  // Object record.
  unsigned oValue, oFlags, oVertexCap, oIndexCap, oShort;
  int oName;
  unsigned oBox, oFirst;
  // Material record.
  unsigned mCount, mIndexCount, mTexture, mShort, mColour, mBox, mData;
  // Texture record.
  unsigned tCodeWidth, tValue1, tValue2, tPixels;
  bool padded;
};

// The initialisers are positional: a field added to Layout needs its number at the same place in
// both rows. The six 16-bit values close a directory entry, 58 + 12 = 70 and 60 + 12 = 72, and
// LoadTile's entry buffer must hold the larger size.
const Layout kLayouts[2] = {
    {70, 0, 14, 2, 10, 30, 38, -1, 54, 56, 58, 5, 19, 9, 13, 17, -1, 21, 37, 2, 4, 6, 10, 12, 18, 30, 1, 9, 5, 13,
     false},
    {72, 0, 2, 4, 12, 32, 40, 44, 56, 58, 60, 8, 26, 12, 16, 24, 20, 28, 40, 2, 4, 8, 6, 12, 18, 32, 2, 12, 8, 16,
     true},
};

// Numbers other than 1 fall back to the first row, because callers fetch the layout before Usable
// has refused an unknown one.
const Layout& LayoutOf(int layout) { return kLayouts[layout == 1 ? 1 : 0]; }

// Rounds up to a multiple of 4 when padded: 10 becomes 12, while 12 stays 12.
unsigned Pad4(unsigned n, bool padded) { return padded ? (n + 3) & ~3u : n; }

// Bytes per pixel of the two texture formats: code 2 (flag 1) is 32-bit
// RGBA, code 3 (flag 0) 16-bit R5G6B5.
unsigned PixelBytes(unsigned code) { return code == 2 ? 4 : 2; }

void ReadBox(const uint8_t* box, short* xmin, short* ymin, short* hmin, short* xmax, short* ymax, short* hmax) {
  // Stored as x min, height min, y min, x max, height max, y max.
  *xmin = I16(box);
  *hmin = I16(box + 2);
  *ymin = I16(box + 4);
  *xmax = I16(box + 6);
  *hmax = I16(box + 8);
  *ymax = I16(box + 10);
}

}  // namespace

cDC3FileDataAccess::cDC3FileDataAccess()
    : m_layers(kLayerSize, 4), m_objects(1, 4096), m_textures(1, 4096), m_name(2, 64) {
  std::memset(m_header, 0, sizeof m_header);
}

// The stream is let go but not deleted, so its owner must keep it alive while the reader is open.
// With the tile at -1, InObjects refuses pointers into the old blocks.
void cDC3FileDataAccess::Close() {
  std::memset(m_header, 0, sizeof m_header);
  m_layer = -1;
  m_tile = -1;
  m_stream = nullptr;
}

// Forgetting the tile number along with the blocks makes the next SetCurrTile read from the stream
// again, even for the same tile.
void cDC3FileDataAccess::ResetObjectsMemory() {
  m_objects.reset();
  m_textures.reset();
  m_tile = -1;
}

int cDC3FileDataAccess::Open(VxStream* stream) {
  Close();
  m_stream = stream;
  if (!stream || !stream->Rewind() || stream->Read(m_header, kHeaderSize) != kHeaderSize) return Close(), 0;
  // The layer count is byte 70 in layout 1 and byte 71 otherwise. A layout byte above 1 does not
  // fail here, but Usable then turns later lookups away.
  const unsigned count = m_header[4] == 1 ? m_header[70] : m_header[71];
  // A count of 0 is accepted whatever set answers; LayerRecord then has no layer to give.
  if (!m_layers.set(count, nullptr) && count) return Close(), 0;
  if (count && stream->Read(m_layers.getAll(nullptr), count * kLayerSize) != count * kLayerSize) return Close(), 0;
  m_layer = 0;
  return 1;
}

int cDC3FileDataAccess::GetLayout() const { return m_header[4]; }

bool cDC3FileDataAccess::Usable() const { return m_stream && m_layer >= 0 && m_header[4] <= 1; }

int32_t cDC3FileDataAccess::GetLinkedMapUniqueID() const { return m_stream ? m_stream->m_ownerTag : -1; }

// The sign is tested before the cast, since a negative number would turn into a huge unsigned
// index.
const uint8_t* cDC3FileDataAccess::LayerRecord(int layer) const {
  if (!Usable() || layer < 0 || static_cast<unsigned>(layer) >= m_layers.getCount()) return nullptr;
  return m_layers.getByIndex(static_cast<unsigned>(layer), nullptr);
}

int cDC3FileDataAccess::GetMapInfo(double* x1, double* y1, double* x2, double* y2) const {
  if (!Usable()) return 0;
  // Stored corners are fractions of a half circle, with 2^31 standing for 180 degrees, so a stored
  // 2^30 comes out as 90.
  const double k = 180.0 / 2147483648.0;
  *x1 = I32(m_header + 12) * k;
  *y1 = I32(m_header + 16) * k;
  *x2 = I32(m_header + 20) * k;
  *y2 = I32(m_header + 24) * k;
  return 1;
}

int cDC3FileDataAccess::GetScaleLayerInfo(int layer, VX3D_SCALE_LAYER_INFO* info) const {
  const uint8_t* r = LayerRecord(layer);
  if (!r || !info) return 0;
  info->scaleFrom = U32(r);
  info->scaleTo = U32(r + 4);
  info->x1 = I32(r + 8);
  info->y1 = I32(r + 12);
  info->x2 = I32(r + 16);
  info->y2 = I32(r + 20);
  // Each corner is halved before adding because the sum of two large coordinates could overflow 32
  // bits. The division truncates, so 3 and 5 give 1 + 2 = 3.
  info->centerX = info->x1 / 2 + info->x2 / 2;
  info->centerY = info->y1 / 2 + info->y2 / 2;
  // Model units per tile come from the header and are therefore the same for each layer.
  info->unitsAcross = U32(m_header + 28);
  info->unitsDown = U32(m_header + 32);
  info->tileWidth = U32(r + 24);
  info->tileHeight = U32(r + 28);
  info->tilesAcross = U16(r + 32);
  info->tilesDown = U16(r + 34);
  return 1;
}

bool cDC3FileDataAccess::ReadAt(uint32_t position, void* out, uint32_t n) {
  return m_stream->SetPosition(position) && m_stream->Read(out, n) == n;
}

// A block larger than what the stream holds past its offset is refused
// before any room is taken for it.
bool cDC3FileDataAccess::ReadBlock(uint32_t position, uint32_t size, cMemStruct* into) {
  const uint64_t length = m_stream->GetDataLength();
  if (uint64_t(position) + size > length) return false;
  if (!into->set(size, nullptr)) return false;
  return ReadAt(position, into->getAll(nullptr), size);
}

// Expects SetCurrTile to have checked the layer and the tile range. On failure the blocks may
// already be partly replaced, which is why the caller sets m_tile to -1 beforehand.
bool cDC3FileDataAccess::LoadTile(unsigned ix, unsigned iy, unsigned k) {
  const Layout& L = LayoutOf(GetLayout());
  const uint8_t* layer = LayerRecord(m_layer);
  uint8_t e[72];
  // The directory starts at the layer's offset 36 and has one entry per tile: in layout 1, tile 10
  // lies 720 bytes into it. The sum is made in 64 bits so that a position past 32 bits is refused
  // instead of wrapping.
  const uint64_t at = uint64_t(U32(layer + 36)) + uint64_t(k) * L.entrySize;
  if (at > 0xFFFFFFFFu || !ReadAt(static_cast<uint32_t>(at), e, L.entrySize)) return false;
  Entry entry;
  entry.objects = U16(e + L.eObjects);
  entry.second = U16(e + L.eSecond);
  entry.objectOffset = U32(e + L.eObjectOffset);
  entry.objectSize = U32(e + L.eObjectSize);
  entry.textureOffset = U32(e + L.eTextureOffset);
  entry.textureSize = U32(e + L.eTextureSize);
  entry.nameBase = L.eNameBase < 0 ? 0 : U32(e + L.eNameBase);
  entry.column = U16(e + L.eColumn);
  entry.row = U16(e + L.eRow);
  for (int i = 0; i < 6; ++i) entry.values[i] = I16(e + L.eValues + 2 * i);
  // The entry repeats its own column and row, which catches a directory that doesn't match the
  // grid. An entry with both counts at 0 is an empty tile and is refused as well.
  if (entry.column != ix || entry.row != iy || (entry.objects == 0 && entry.second == 0)) return false;
  if (!ReadBlock(entry.objectOffset, entry.objectSize, &m_objects)) return false;
  // Erased first so that a tile without textures doesn't keep those of the tile before it.
  m_textures.erase();
  if (entry.textureSize && !ReadBlock(entry.textureOffset, entry.textureSize, &m_textures)) return false;
  // Stored only once both blocks are in, so m_entry describes a completely read tile.
  m_entry = entry;
  return true;
}

// Makes a tile current, reading it only when it isn't the current one already. Null outputs are
// skipped, so a caller can pass nulls just to load.
int cDC3FileDataAccess::SetCurrTile(unsigned ix, unsigned iy, int* t1, int* t2, int* t3, int* t4, int* t5, int* t6) {
  const uint8_t* layer = LayerRecord(m_layer);
  if (!layer) return 0;
  const unsigned nx = U16(layer + 32), ny = U16(layer + 34);
  // Tiles are numbered row by row: with 5 across, column 2 of row 3 is 5 * 3 + 2 = 17.
  const int64_t k = int64_t(nx) * iy + ix;
  if (k != m_tile) {
    // Cleared before the attempt, so a failed load leaves no current tile and the object lookups
    // refuse to work on half-read blocks.
    m_tile = -1;
    if (ix >= nx || iy >= ny || !LoadTile(ix, iy, static_cast<unsigned>(k))) return 0;
    m_tile = k;
  }
  int* out[6] = {t1, t2, t3, t4, t5, t6};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = m_entry.values[i];
  // The fourth and fifth values are stored relative to the tile's extent in model units, which is
  // added back here.
  if (t4) *t4 += static_cast<int>(U32(m_header + 28));
  if (t5) *t5 += static_cast<int>(U32(m_header + 32));
  return 1;
}

// Works only on the tile SetCurrTile made current. The count covers the entry's first counter
// alone; a walk ends by the links, not by this number.
int cDC3FileDataAccess::StartObjectsEnumeration(unsigned ix, unsigned iy, unsigned* count,
                                                const uint8_t** first) const {
  const uint8_t* layer = LayerRecord(m_layer);
  if (!layer || m_tile < 0 || m_tile != int64_t(U16(layer + 32)) * iy + ix) return 0;
  // Column and row are compared separately because the tile number alone is ambiguous: with 5
  // across, column 7 of row 2 also gives 17.
  if (m_entry.column != ix || m_entry.row != iy || (m_entry.objects == 0 && m_entry.second == 0)) return 0;
  if (m_objects.getCount() == 0) return 0;
  if (count) *count = m_entry.objects;
  if (first) *first = m_objects.getAll(nullptr);
  return 1;
}

// Gate for pointers handed back by callers. The sum is made in 64 bits so it can't wrap: in a
// block of 100 bytes, a record at 80 with a fixed part of 37 would need 117 and is refused.
const uint8_t* cDC3FileDataAccess::InObjects(const uint8_t* p, unsigned fixed) const {
  if (!Usable() || m_tile < 0 || !p) return nullptr;
  const uint8_t* base = m_objects.getAll(nullptr);
  const uint64_t size = m_objects.getCount();
  if (p < base || uint64_t(p - base) + fixed > size) return nullptr;
  return p;
}

// The low 31 bits of the link are the distance from this record to the next, and the top bit marks
// the last one. As the distance is above 0, a walk moves forward through the block and must end.
int cDC3FileDataAccess::GetNextObject(const uint8_t* object, const uint8_t** next) const {
  if (!InObjects(object, 4)) return 0;
  const uint32_t link = U32(object);
  const uint32_t step = link & 0x7FFFFFFF;
  if ((link & 0x80000000u) || step == 0) return 0;
  const uint8_t* n = object + step;
  const uint64_t left = m_objects.getCount() - uint64_t(object - m_objects.getAll(nullptr));
  // The next record needs at least its own link inside the block: with 50 bytes left, a step of 46
  // passes and 47 does not.
  if (step + uint64_t(4) > left) return 0;
  *next = n;
  return 1;
}

int cDC3FileDataAccess::GetObjectBox(const uint8_t* object, short* xmin, short* ymin, short* hmin, short* xmax,
                                     short* ymax, short* hmax) const {
  const Layout& L = LayoutOf(GetLayout());
  // A link of 0 means there is no record here, whereas a last record with its top bit set is still
  // valid. The fixed size oFirst covers the fields read below.
  if (!InObjects(object, L.oFirst) || U32(object) == 0) return 0;
  ReadBox(object + L.oBox, xmin, ymin, hmin, xmax, ymax, hmax);
  return 1;
}

int cDC3FileDataAccess::GetModelObjectInfo(const uint8_t* object, unsigned* value, unsigned short* formatFlags,
                                           unsigned* vertexCapacity, unsigned* indexCapacity,
                                           unsigned short* shortValue, const uint8_t** firstMaterial) const {
  const Layout& L = LayoutOf(GetLayout());
  // Cleared ahead of the checks so that a failed call leaves null, which the material methods
  // refuse.
  if (firstMaterial) *firstMaterial = nullptr;
  if (!InObjects(object, L.oFirst) || U32(object) == 0) return 0;
  if (value) *value = U32(object + L.oValue);
  if (formatFlags) *formatFlags = U16(object + L.oFlags);
  if (vertexCapacity) *vertexCapacity = U32(object + L.oVertexCap);
  if (indexCapacity) *indexCapacity = U32(object + L.oIndexCap);
  if (shortValue) *shortValue = U16(object + L.oShort);
  if (firstMaterial) *firstMaterial = object + L.oFirst;
  return 1;
}

// The name lies in the stream, outside the loaded blocks: its length is
// checked against the stream before room is taken.
int cDC3FileDataAccess::GetObjectName(const uint8_t* object, const vxchar** name) {
  const Layout& L = LayoutOf(GetLayout());
  // The layout test comes first because layout 0 has no name field and its offset of -1 must not
  // be used.
  if (GetLayout() != 1 || !InObjects(object, L.oFirst) || U32(object) == 0) return 0;
  const uint64_t at = uint64_t(m_entry.nameBase) + U32(object + L.oName);
  uint8_t head[4];
  if (at + 4 > m_stream->GetDataLength() || !ReadAt(static_cast<uint32_t>(at), head, 4) || U16(head) != 1) return 0;
  // The head holds a 1 and the length without the terminator, so a length of 5 makes 6 units, or
  // 12 bytes after the 4 of the head.
  const uint32_t units = uint32_t(U16(head + 2)) + 1;
  if (at + 4 + uint64_t(units) * 2 > m_stream->GetDataLength() || !m_name.set(units, nullptr)) return 0;
  uint8_t* text = m_name.getAll(nullptr);
  // Continues where ReadAt stopped, right behind the head, so no other stream access may come
  // between them.
  if (m_stream->Read(text, units * 2) != units * 2) return 0;
  vxchar* chars = reinterpret_cast<vxchar*>(text);
  // Turns the stored low-byte-first units into characters in place. The buffer belongs to the
  // reader, and the next name overwrites it.
  for (uint32_t i = 0; i < units; ++i) chars[i] = static_cast<vxchar>(U16(text + 2 * i));
  chars[units - 1] = 0;
  *name = chars;
  return 1;
}

// A link of 0 has no next material, so a walk over it ends there instead
// of standing still.
int cDC3FileDataAccess::GetNextMaterial(const uint8_t* material, const uint8_t** next) const {
  // Only the link is checked here and on the next material; the methods that read its other fields
  // check the full fixed part themselves. A link from 0x8000 up marks the last material.
  if (!InObjects(material, 2)) return 0;
  const uint16_t link = U16(material);
  if (link >= 0x8000 || link == 0) return 0;
  if (!InObjects(material + link, 2)) return 0;
  *next = material + link;
  return 1;
}

int cDC3FileDataAccess::GetMaterialInfo(const uint8_t* material, unsigned short* n, VX3D_COLOR* colour,
                                        unsigned short* m, unsigned* textureRef, unsigned short* shortValue) const {
  const Layout& L = LayoutOf(GetLayout());
  // Here mData is the size of the fixed part, so this one test covers the fields read below.
  if (!InObjects(material, L.mData) || U16(material) == 0) return 0;
  if (n) *n = U16(material + L.mCount);
  if (m) *m = U16(material + L.mIndexCount);
  if (textureRef) *textureRef = U32(material + L.mTexture);
  if (shortValue) *shortValue = U16(material + L.mShort);
  if (colour) std::memcpy(colour->bytes, material + L.mColour, 6);
  return 1;
}

int cDC3FileDataAccess::GetMaterialBox(const uint8_t* material, short* xmin, short* ymin, short* hmin, short* xmax,
                                       short* ymax, short* hmax) const {
  const Layout& L = LayoutOf(GetLayout());
  if (!InObjects(material, L.mData) || U16(material) == 0) return 0;
  ReadBox(material + L.mBox, xmin, ymin, hmin, xmax, ymax, hmax);
  return 1;
}

// Finds a block by adding up the sizes of the present blocks before it. In layout 1 with 5
// indexes, 3 vertices and normals, the normals start at 32 + 12 + 20 = 64; unpadded layout 0 gives
// 30 + 10 + 18 = 58.
const uint8_t* cDC3FileDataAccess::BlockOf(const uint8_t* material, unsigned short flags, Block block) const {
  const Layout& L = LayoutOf(GetLayout());
  if (!InObjects(material, L.mData) || U16(material) == 0) return nullptr;
  const unsigned n = U16(material + L.mCount), m = U16(material + L.mIndexCount);
  // Both arrays follow the order of the Block enum, which is also the order in the stream.
  // Vertexes have no flag and are counted as present.
  const bool present[kBlocks] = {(flags & VX3D_INDEXED) != 0, true, (flags & VX3D_NORMALS) != 0,
                                 (flags & VX3D_TEXCOORDS) != 0, (flags & VX3D_COLOURS) != 0};
  // Each block's own bytes; layout 1 pads the first three to 4 bytes.
  const unsigned bytes[kBlocks] = {2 * m, 6 * n, 3 * n, 6 * n, 4 * n};
  if (!present[block]) return nullptr;
  unsigned offset = L.mData;
  for (int b = 0; b < block; ++b)
    if (present[b]) offset += b < kTexCoords ? Pad4(bytes[b], L.padded) : bytes[b];
  return InObjects(material, offset + bytes[block]) ? material + offset : nullptr;
}

// The pointer leads straight into the tile and may be unaligned, since layout 0 is packed. When
// the block is absent or cut short, *out is left as it was.
int cDC3FileDataAccess::GetMaterialIndexes(const uint8_t* material, unsigned short flags, const uint16_t** out) const {
  const uint8_t* p = BlockOf(material, flags, kIndexes);
  if (p) *out = reinterpret_cast<const uint16_t*>(p);
  return p != nullptr;
}

int cDC3FileDataAccess::GetMaterialVertexes(const uint8_t* material, unsigned short flags, const int16_t** out) const {
  const uint8_t* p = BlockOf(material, flags, kVertexes);
  if (p) *out = reinterpret_cast<const int16_t*>(p);
  return p != nullptr;
}

int cDC3FileDataAccess::GetMaterialNormals(const uint8_t* material, unsigned short flags, const int8_t** out) const {
  const uint8_t* p = BlockOf(material, flags, kNormals);
  if (p) *out = reinterpret_cast<const int8_t*>(p);
  return p != nullptr;
}

int cDC3FileDataAccess::GetMaterialTexCoords(const uint8_t* material, unsigned short flags,
                                             const int16_t** out) const {
  const uint8_t* p = BlockOf(material, flags, kTexCoords);
  if (p) *out = reinterpret_cast<const int16_t*>(p);
  return p != nullptr;
}

int cDC3FileDataAccess::GetMaterialColors(const uint8_t* material, unsigned short flags, const uint32_t** out) const {
  const uint8_t* p = BlockOf(material, flags, kColours);
  if (p) *out = reinterpret_cast<const uint32_t*>(p);
  return p != nullptr;
}

// A texture reference is a byte offset into the tile's texture block, so it has meaning only while
// that tile is current.
int cDC3FileDataAccess::GetTexture(unsigned textureRef, unsigned* flag, unsigned* width, unsigned* height,
                                   unsigned* value1, unsigned* value2, const void** pixels) const {
  if (!Usable() || m_tile < 0) return 0;
  const Layout& L = LayoutOf(GetLayout());
  const uint64_t size = m_textures.getCount();
  // The fixed part must fit before the size and code are read from it; the pixels are checked
  // afterwards.
  if (uint64_t(textureRef) + L.tPixels > size) return 0;
  const uint8_t* t = m_textures.getAll(nullptr) + textureRef;
  const unsigned code = L.tCodeWidth == 1 ? t[4] : U16(t + 4);
  if (code != 2 && code != 3) return 0;
  // Made in 64 bits because two 16-bit sides times 4 can pass 32 bits. A 64 by 32 texture takes
  // 4096 bytes with code 3 and 8192 with code 2.
  const uint64_t bytes = uint64_t(U16(t)) * U16(t + 2) * PixelBytes(code);
  if (uint64_t(textureRef) + L.tPixels + bytes > size) return 0;
  if (flag) *flag = code == 2 ? 1 : 0;
  if (width) *width = U16(t);
  if (height) *height = U16(t + 2);
  if (value1) *value1 = U32(t + L.tValue1);
  if (value2) *value2 = U32(t + L.tValue2);
  if (pixels) *pixels = t + L.tPixels;
  return 1;
}
