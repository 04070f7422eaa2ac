/*
 * Finds pictures by name, handle or supplied data, and loads the named ones from an archive when
 * they are first asked for. An Init call must come first for archive loading, since it sets the
 * reader, the palette and the two folders searched. GetBmpByName goes from the name index to the
 * record array, and on a miss through extraction, decoding, storing and masking. A handle is an
 * index into that array, so the name index and the array are emptied together.
 */
#include "mapview/stores/bmp_container.h"

#include <new>

#include "datafiles/data_reader.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_case.h"
#include "foundation/text/text_convert.h"
#include "graphics/bitmaps/bitmap_file.h"

namespace {

const unsigned kNone = 0xFFFFFFFF;

int iconLevel(double v) { return v < 13.0 ? 0 : (v < 23.0 ? 1 : (v < 32.0 ? 2 : 3)); }

bool sameFolder(const VXString& a, const vxchar* b) {
  const size_t n = std::char_traits<char16_t>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (VXCharUpper(a[i]) != VXCharUpper(b[i])) return false;
  return true;
}

// The mask number a picture name carries from its seventh character on (0: none).
unsigned maskNumber(const vxchar* name, VXString* digits) {
  if (std::char_traits<char16_t>::length(name) <= 6) return 0;
  // A name such as "abcdef007.bmp" gives the number 7 but the digits "007": the number picks the
  // cache slot, the digits keep their leading zeros for the mask's file name. The limit stops
  // after nine digits, before n could overflow.
  unsigned n = 0;
  for (const vxchar* p = name + 6; *p >= u'0' && *p <= u'9' && n < 100000000; ++p) {
    n = n * 10 + unsigned(*p - u'0');
    digits->push_back(*p);
  }
  return n;
}

}  // namespace

VxBmpContainer::VxBmpContainer() : m_pictures(sizeof(VX_BMP_RECORD), 64), m_names(256, 1024) {}

VxBmpContainer::~VxBmpContainer() { Reset(); }

int VxBmpContainer::Init(VxDataReader* reader, VX_PALETTE_TYPE palette, const vxchar* folder1,
                         const vxchar* folder2, int* changed) {
  const bool paletteChanged = palette != m_palette;
  m_palette = palette;
  // With the palette and folder1 unchanged, letter case aside, the loaded pictures stay, and so do
  // the earlier reader and folder2. A null folder1 always reloads.
  if (!paletteChanged && folder1 && sameFolder(m_folder1, folder1)) {
    if (changed) *changed = 0;
    return 1;
  }
  if (changed) *changed = 1;
  Reset();
  m_reader = reader;
  try {
    m_folder1 = folder1 ? folder1 : u"";
    m_folder2 = folder2 ? folder2 : u"";
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // Half-set names must not survive: with both empty, a later call with a non-empty folder1
    // differs from the stored one and sets up again.
    m_folder1.clear();
    m_folder2.clear();
  }
  return 1;
}

int VxBmpContainer::InitByRes(VxDataReader* reader, VX_PALETTE_TYPE palette, double size, int adjust,
                              int* changed) {
  static const vxchar* const kFolders[] = {u"poi_24/", u"poi_32/", u"poi_48/", u"poi_64/"};
  int n = iconLevel(size) + adjust;
  // The adjustment can leave the table, so it is clamped: size 40 with adjust 1 gives 3 + 1 = 4,
  // which becomes 3, "poi_64/".
  n = n < 0 ? 0 : (n > 3 ? 3 : n);
  Init(reader, palette, kFolders[n], u"Textures/", changed);
  m_level = n;
  return 1;
}

int VxBmpContainer::InitBySize(VxDataReader* reader, VX_PALETTE_TYPE palette, const tagSIZE& screen,
                               int* changed) {
  // The product is taken in 64 bits so that large sides cannot overflow it. A screen of 800 by 480
  // has 384000 pixels, which selects "day_2x/" and level 2.
  const int64_t p = int64_t(screen.cx) * screen.cy;
  const vxchar* folder = u"day/";
  int level = 0;
  if (p >= 1800001) folder = u"day_4x/", level = 3;
  else if (p >= 503501) folder = u"day_3x/", level = 3;
  else if (p >= 296101) folder = u"day_2x/", level = 2;
  else if (p >= 108101) folder = u"day_1.5x/", level = 1;
  Init(reader, palette, folder, u"Textures/", changed);
  m_level = level;
  return 1;
}

void VxBmpContainer::ResetAllPictBmps() {
  VX_BMP_RECORD* r = reinterpret_cast<VX_BMP_RECORD*>(m_pictures.getAll(nullptr));
  // The records hold plain pointers, so the bitmaps are deleted while the array still lists them.
  for (unsigned i = 0; i < m_pictures.getCount(); ++i) DeleteBmp(r[i].bmp);
  m_pictures.reset();
  m_names.resetAll();
  m_memory = 0;
}

void VxBmpContainer::ResetAllMaskBmps() {
  for (BMP* m : m_masks) DeleteBmp(m);
  m_masks.clear();
}

void VxBmpContainer::Reset() {
  ResetAllPictBmps();
  ResetAllMaskBmps();
}

VX_BMP_RECORD* VxBmpContainer::GetBmpByHandle(unsigned int handle) {
  // Handles from before a reset can lie beyond the present count, so the range is checked before
  // the array is read.
  if (handle == kNone || handle >= m_pictures.getCount()) return nullptr;
  VX_BMP_RECORD* r = reinterpret_cast<VX_BMP_RECORD*>(m_pictures.getByIndex(handle, nullptr));
  return r->bmp ? r : nullptr;
}

VX_BMP_RECORD* VxBmpContainer::addPicture(BMP* bmp, unsigned int* handle) {
  const VX_BMP_RECORD rec{bmp, {0, 0}};
  unsigned at = 0;
  if (!m_pictures.addOne(&at, &rec)) {
    // The bitmap belongs to this method from the call on, even on failure, so callers must not
    // delete it after a null result.
    DeleteBmp(bmp);
    return nullptr;
  }
  if (handle) *handle = at;
  return reinterpret_cast<VX_BMP_RECORD*>(m_pictures.getByIndex(at, nullptr));
}

// The archive entry folder + name, its name converted to 8 bits with code page 1251.
bool VxBmpContainer::extract(const VXString& folder, const vxchar* name, cMemStruct* out) {
  const VXString full = folder + name;
  char entry[512];
  if (Wide2Char(1251, 0, full.c_str(), -1, entry, sizeof entry) < 0) return false;
  // Emptied first, so a second try with another folder starts without bytes from the first.
  out->reset();
  return m_reader->Extract(0, entry, 0, 0, out, false, nullptr) && out->getCount() > 0;
}

// A mask is loaded once and shared by every picture whose name carries its
// number; a missing mask is remembered as an empty bitmap.
void VxBmpContainer::applyMask(BMP* bmp, const vxchar* name) {
  VXString digits;
  const unsigned n = maskNumber(name, &digits);
  // The number is also the index in m_masks, so this bound limits how far a picture name can grow
  // that table.
  if (!n || n > 65535) return;
  if (n < m_masks.size() && m_masks[n]) {
    if (GetBmpWidth(m_masks[n]) > 0) {
      AddMaskFromBmp(bmp, m_masks[n], 0);
      m_memory += uint32_t(GetBmpMemorySize(bmp));
    }
    return;
  }
  cMemStruct bytes(1, 4096);
  const VXString maskName = VXString(u"mask") + digits + u".bmp";
  BMP* mask = extract(m_folder1, maskName.c_str(), &bytes)
                  ? LoadMemBmp(maskName.c_str(), bytes.getAll(nullptr), bytes.getCount())
                  : nullptr;
  // The change is made once, before the mask is cached. It stays right for the palette because
  // Init drops the masks when the palette changes.
  if (mask && m_palette > VX_PALETTE_DAY) ChangeColorLevel256(mask, 0.3);
  if (!mask) mask = CreateBmp();
  if (!mask) return;
  if (m_masks.size() <= n) m_masks.resize(n + 1, nullptr);
  m_masks[n] = mask;
  if (GetBmpWidth(mask) > 0) {
    AddMaskFromBmp(bmp, mask, 0);
    m_memory += uint32_t(GetBmpMemorySize(bmp));
  }
}

VX_BMP_RECORD* VxBmpContainer::LoadFromLangPack(const vxchar* name, unsigned int* handle) {
  if (handle) *handle = kNone;
  if (!m_reader || !name) return nullptr;
  try {
    cMemStruct bytes(1, 4096);
    // folder2 is tried only when folder1 yields no bytes; an entry that is found but cannot be
    // decoded ends the search. The name index is neither read nor updated here, so repeated direct
    // calls add separate pictures.
    if (!extract(m_folder1, name, &bytes) && !extract(m_folder2, name, &bytes)) return nullptr;
    BMP* bmp = LoadMemBmp(name, bytes.getAll(nullptr), bytes.getCount());
    if (!bmp) return nullptr;
    VX_BMP_RECORD* rec = addPicture(bmp, handle);
    if (!rec) {
      if (handle) *handle = kNone;
      return nullptr;
    }
    applyMask(rec->bmp, name);
    return rec;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

VX_BMP_RECORD* VxBmpContainer::GetBmpByName(const vxchar* name, unsigned int* handle) {
  if (handle) *handle = kNone;
  if (!name) return nullptr;
  unsigned tableIndex = 0;
  const int known = m_names.findStrW(name, nullptr, &tableIndex);
  if (known >= 0 && GetBmpByHandle(unsigned(known))) {
    if (handle) *handle = unsigned(known);
    return GetBmpByHandle(unsigned(known));
  }
  unsigned h = kNone;
  VX_BMP_RECORD* rec = LoadFromLangPack(name, &h);
  if (!rec) return nullptr;
  // A name already indexed, but whose handle no longer leads to a bitmap, gets the new handle in
  // its existing entry. Failed loads are not recorded, so the next request for that name searches
  // the archive again.
  if (known >= 0) m_names.setCookieByTablePos(tableIndex, h);
  else m_names.addSortedStrW(name, h);
  if (handle) *handle = h;
  return rec;
}

VX_BMP_RECORD* VxBmpContainer::CreateByData(unsigned char* data, unsigned int size, unsigned int* handle) {
  if (handle) *handle = kNone;
  BMP* bmp = data ? LoadMemBmp(u"", data, size) : nullptr;
  return bmp ? addPicture(bmp, handle) : nullptr;
}

VX_BMP_RECORD* VxBmpContainer::GetBmpByData(const vxchar* name, unsigned char* data, unsigned int size,
                                            unsigned int* handle) {
  if (handle) *handle = kNone;
  if (!name) return nullptr;
  const int known = m_names.findStrW(name, nullptr, nullptr);
  // A name that already has a bitmap wins: the data passed in is then ignored, even if it differs.
  if (known >= 0 && GetBmpByHandle(unsigned(known))) {
    if (handle) *handle = unsigned(known);
    return GetBmpByHandle(unsigned(known));
  }
  unsigned h = kNone;
  VX_BMP_RECORD* rec = CreateByData(data, size, &h);
  if (rec) m_names.addSortedStrW(name, h);
  if (handle) *handle = rec ? h : kNone;
  return rec;
}
