// The registry, the bitmap map and the cache of serialised bitmaps.
#include "gui/images/image_container.h"

#include <new>

#include "foundation/text/text_convert.h"
#include "foundation/text/wide_runtime.h"
#include "platform/memory_info.h"
#include "platform/screen_info.h"

namespace {

// Keeps interface images in three stores: a registry of archive positions, a map of bitmaps it
// owns, and blocks of serialised bitmaps. LoadBmp and LoadMaskBmp ask the blocks first, then
// decode from the archive through the registry and pass the result to PutCachedBmp, which hands
// back the copy in a block. Clearing the map or the blocks ends the pointers handed out from them,
// so callers must fetch their images again afterwards.
const uint64_t kLowMemoryBytes = 40000000;

uint64_t PlatformMemory() {
  unsigned total = 0, used = 0;
  // An unknown figure is not taken for a small device.
  return GetAvailableMemory(&total, &used) ? total : UINT64_MAX;
}

uint64_t (*g_memoryQuery)() = PlatformMemory;

// The cache's 8-bit name of a key (code page 1251, as the blocks index it).
vx_vector<char> CacheName(const vxchar* key) {
  const int units = static_cast<int>(vxwcslen(key));
  // The length passed below leaves out the terminator, so the zero fill is what ends the name. Ten
  // units get 31 bytes.
  vx_vector<char> name(static_cast<size_t>(units) * 3 + 1, 0);
  wide2str(1251, key, units, name.data(), static_cast<int>(name.size()));
  return name;
}

// A new owning wrapper of bmp; bmp is freed when the wrapper cannot be made.
VXBmp* Wrap(BMP* bmp) {
  VXBmp* out = nullptr;
  try {
    out = new VXBmp();
  } catch (const std::bad_alloc&) {
    DeleteBmp(bmp);
    throw;
  }
  // The new wrapper's own bitmap is released before bmp takes its place.
  DeleteBmp(out->m_bmp);
  out->m_bmp = bmp;
  return out;
}

// Whether memory ran out while it lived: a picture that could not be read
// or masked for want of memory must not be cached as the image, since the
// cache outlives the moment.
class NoMemoryWatch {
 public:
  // The flag is cleared so that Failed reports just this span. The destructor sets it again if it
  // was set before, so an earlier failure is not lost.
  NoMemoryWatch() : m_before(jIsNoMemory()) { jSetNoMemory(false); }
  ~NoMemoryWatch() {
    if (m_before) jSetNoMemory(true);
  }
  bool Failed() const { return jIsNoMemory(); }

 private:
  bool m_before;
};

}  // namespace

void VxSetImageMemoryQuery(uint64_t (*query)()) { g_memoryQuery = query ? query : PlatformMemory; }

CImageContainer* GetImageContainer() {
  static CImageContainer container;
  return &container;
}

// Memory is judged once, here. A query set later affects only containers built after it, not the
// singleton already made.
CImageContainer::CImageContainer() : m_lowMemory(g_memoryQuery() < kLowMemoryBytes) {}

// What ClearImageInfo and a forced reset leave, without asking the screen's
// size: the singleton may outlive the screen information at exit.
CImageContainer::~CImageContainer() {
  DeleteMapBitmaps();
  m_registry.clear();
  ResetCache(true);
}

int CImageContainer::GetScreenBufferSize() {
  IScreenInfo* screen = GetIScreenInfo();
  // Rounds the width up to an even number: 479 becomes 480 and 480 stays. A 480 by 800 screen
  // gives (384000 + 176) * 2 = 768352 bytes. The 64-bit product lets the result be capped instead
  // of overflowing.
  const int64_t w = (screen->GetFullScreenWidth() + 1) & ~1;
  const int64_t h = screen->GetFullScreenHeight();
  const int64_t bytes = (h * w + 176) * 2;
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
}

// Finds or creates the record, so an image and its mask may be registered in either order. A
// position not yet given stays zero, which the archive reader refuses. The name keeps the spelling
// of the latest registration, while the key is lower-case.
IMAGE_INFO& CImageContainer::Record(const vxchar* name) {
  const VXString text(name ? name : u"");
  IMAGE_INFO& info = m_registry[text.LowerCase()];
  info.name = text;
  return info;
}

void CImageContainer::AddImageInfo(const vxchar* name, unz_file_pos& pos) { Record(name).imagePos = pos; }

void CImageContainer::AddImageMask(const vxchar* name, unz_file_pos& pos) { Record(name).maskPos = pos; }

void CImageContainer::AddImageInfo(const vxchar* name, unz_file_pos& pos, unz_file_pos& mask) {
  IMAGE_INFO& info = Record(name);
  info.imagePos = pos;
  info.maskPos = mask;
}

void CImageContainer::Store(const VXString& key, VXBmp* bmp) {
  try {
    VXBmp*& slot = m_bitmaps[key];
    // The old bitmap is parked before the slot changes, so a failed push_back leaves the map as it
    // was. Storing the same pointer again must not park it, or clearing would delete it twice.
    if (slot != nullptr && slot != bmp) m_replaced.push_back(slot);
    slot = bmp;
  } catch (const std::bad_alloc&) {
    // The map took it over; where it could not, nobody else holds it.
    bmp->Delete();
    throw;
  }
}

VXBmp* CImageContainer::Owned(const VXString& key, VXBmp* img) {
  if (!img->m_borrowed) return img;
  BMP* copy = nullptr;
  // A failed copy returns before the map is touched, so the borrowed image stays where it was.
  if (CopyBmp(&copy, img->m_bmp) != 1) return nullptr;
  VXBmp* own = Wrap(copy);
  Store(key, own);
  return own;
}

void CImageContainer::AddImage(const vxchar* name, BMP* bmp) {
  const VXString key = VXString(name ? name : u"").LowerCase();
  auto it = m_bitmaps.find(key);
  // The first image under a name wins here, and the caller keeps bmp since a copy is stored. The
  // AddImageInfo overloads for bitmaps instead take bmp over and replace what was there.
  if (it != m_bitmaps.end() && it->second != nullptr) return;
  BMP* copy = nullptr;
  if (CopyBmp(&copy, bmp) != 1) return;
  Store(key, Wrap(copy));
}

void CImageContainer::AddImageInfo(const vxchar* name, VXBmp* bmp) {
  Store(VXString(name ? name : u"").LowerCase(), bmp);
}

void CImageContainer::AddImageInfo(const vxchar* name, BMP* bmp) {
  Store(VXString(name ? name : u"").LowerCase(), Wrap(bmp));
}

// The key is looked up as given, without lower-casing, though Record files under lower case.
// Running out of memory looks the same as an absent key.
IMAGE_INFO* CImageContainer::_internal_get_info(const vxchar* key) {
  try {
    auto it = m_registry.find(VXString(key ? key : u""));
    return it == m_registry.end() ? nullptr : &it->second;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

VXBmp* CImageContainer::_internal_get_image(const vxchar* key) {
  try {
    auto it = m_bitmaps.find(VXString(key ? key : u""));
    return it == m_bitmaps.end() ? nullptr : it->second;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A null key finds nothing. The result lies in a block and is valid only until ResetCache frees
// that block.
VXBmp* CImageContainer::GetCachedBmp(const vxchar* key) {
  if (key == nullptr) return nullptr;
  try {
    const vx_vector<char> name = CacheName(key);
    for (cDataCache* block : m_blocks) {
      unsigned size = 0;
      if (unsigned char* data = block->getData(name.data(), &size)) {
        return VXBmp::ReadFromMemory(data, static_cast<int>(size));
      }
    }
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

VXBmp* CImageContainer::PutCachedBmp(VXBmp* bmp, const vxchar* key) {
  if (bmp == nullptr) return nullptr;
  VXBmp* result = nullptr;
  try {
    const int n = bmp->GetMemorySize();
    const vx_vector<char> name = CacheName(key ? key : u"");
    unsigned char* room = nullptr;
    for (cDataCache* block : m_blocks) {
      if ((room = block->getBuffForData(name.data(), static_cast<unsigned>(n))) != nullptr) break;
    }
    if (room == nullptr) {
      // Reserving first means push_back cannot throw and lose the new block.
      m_blocks.reserve(m_blocks.size() + 1);
      cDataCache* block = new cDataCache(static_cast<unsigned>(GetScreenBufferSize()), cDataCache::VX_CACHE_FIXED);
      m_blocks.push_back(block);
      // If even a new block has no room for the image, the result is null; the block stays in the
      // list for later images.
      room = block->getBuffForData(name.data(), static_cast<unsigned>(n));
    }
    if (room != nullptr && bmp->WriteToMemory(room, n)) result = VXBmp::ReadFromMemory(room, n);
  } catch (const std::bad_alloc&) {
    result = nullptr;
  }
  // Reached after a failed allocation too, so the caller must not use bmp again, whatever comes
  // back.
  bmp->Delete();
  return result;
}

int CImageContainer::CollectImages(const vxchar* prefix, vx_vector<VXString>* out) {
  if (prefix == nullptr || out == nullptr) return 0;
  out->clear();
  const VXString lower = VXString(prefix).LowerCase();
  const size_t n = lower.size();
  for (const auto& entry : m_registry) {
    // What is collected is the lower-case registry key, not the name as it was registered.
    if (entry.first.size() >= n && entry.first.Left(static_cast<int>(n)).LowerCase() == lower) out->push_back(entry.first);
  }
  return static_cast<int>(out->size());
}

void CImageContainer::ResetCache(bool force) {
  if (!force) {
    // Without force, the newest block decides for all: if its count times element size reaches the
    // screen buffer size, every block is kept, otherwise every block is freed.
    if (m_blocks.empty()) return;
    const cDataCache* newest = m_blocks.back();
    const uint64_t bytes = uint64_t(newest->getCount()) * newest->getElemSize();
    if (bytes >= static_cast<uint64_t>(GetScreenBufferSize())) return;
  }
  for (cDataCache* block : m_blocks) {
    block->resetCache();
    delete block;
  }
  m_blocks.clear();
}

void CImageContainer::DeleteMapBitmaps() {
  for (auto& entry : m_bitmaps) {
    if (entry.second != nullptr) entry.second->Delete();
  }
  m_bitmaps.clear();
  for (VXBmp* bmp : m_replaced) bmp->Delete();
  m_replaced.clear();
}

void CImageContainer::ClearMapBitmaps(bool force) {
  // Bitmaps go before blocks, because a wrapper in the map may be borrowed from a block.
  DeleteMapBitmaps();
  ResetCache(m_lowMemory || force);
}

// Blocks that pass the unforced test survive this, and LoadBmp still answers from them although
// the registry is empty.
void CImageContainer::ClearImageInfo() {
  DeleteMapBitmaps();
  m_registry.clear();
  ResetCache(m_lowMemory);
}

// maskMode counts only when the image is decoded; a cached copy comes back as it was first masked.
VXBmp* CImageContainer::LoadBmp(const vxchar* key, unsigned int maskMode) {
  if (VXBmp* cached = GetCachedBmp(key)) return cached;
  IMAGE_INFO* info = _internal_get_info(key);
  if (info == nullptr) return nullptr;
  VXBmp* bmp = nullptr;
  NoMemoryWatch memory;
  try {
    if (BMP* decoded = LoadFromDisk(key, info->imagePos)) {
      bmp = Wrap(decoded);
      SetBmpTransparentColor(bmp->m_bmp, 255, 0, 255);
      // A record without a mask has a zero position, so this gives null and the image keeps just
      // its transparent colour.
      if (BMP* mask = LoadFromDisk(key, info->maskPos)) {
        AddMaskFromBmp(bmp->m_bmp, mask, maskMode);
        DeleteBmp(mask);
      }
    } else {
      // An entry that cannot be read is cached as an empty bitmap, so later calls do not go back
      // to the archive while it stays cached.
      bmp = new VXBmp();
    }
  } catch (const std::bad_alloc&) {
    if (bmp != nullptr) bmp->Delete();
    return nullptr;
  }
  // Nothing is cached in this case, so the next call decodes again.
  if (memory.Failed()) {
    bmp->Delete();
    return nullptr;
  }
  return PutCachedBmp(bmp, key);
}

VXBmp* CImageContainer::LoadMaskBmp(const vxchar* key) {
  VXString cacheName;
  try {
    // The suffix keeps the mask apart from the picture cached under the plain key.
    cacheName = VXString(key ? key : u"") + u"_mask";
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (VXBmp* cached = GetCachedBmp(cacheName.c_str())) return cached;
  VXBmp* bmp = nullptr;
  NoMemoryWatch memory;
  try {
    IMAGE_INFO* info = _internal_get_info(key);
    BMP* decoded = nullptr;
    if (info != nullptr) {
      // An image without a companion serves as its own mask from now on.
      if (info->maskPos.pos_in_zip_directory == 0) info->maskPos = info->imagePos;
      decoded = LoadFromDisk(key, info->maskPos);
    }
    // Unlike LoadBmp, an unregistered key also ends here, with an empty bitmap that is cached.
    bmp = decoded ? Wrap(decoded) : new VXBmp();
  } catch (const std::bad_alloc&) {
    // Nothing is left to free: Wrap releases the decoded bitmap itself when it throws.
    return nullptr;
  }
  if (memory.Failed()) {
    bmp->Delete();
    return nullptr;
  }
  return PutCachedBmp(bmp, cacheName.c_str());
}

// Chooses by area, so turning the screen keeps the folder. 480 by 800 is 384000, above 296100 and
// within 503500, hence "day_2x"; 1080 by 1920 is 2073600, hence "day_4x".
VXString GetCurPaletteName() {
  const tagRECT r = GetDefRect();
  const int64_t area = int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
  if (area <= 108100) return VXString(u"day");
  if (area <= 296100) return VXString(u"day_1.5x");
  if (area <= 503500) return VXString(u"day_2x");
  if (area <= 1800000) return VXString(u"day_3x");
  return VXString(u"day_4x");
}

tagRECT GetDefRect() {
  IScreenInfo* screen = GetIScreenInfo();
  return tagRECT{0, 0, screen->GetFullScreenWidth(), screen->GetFullScreenHeight()};
}
