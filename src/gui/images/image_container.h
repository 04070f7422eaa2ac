// CImageContainer: the program's store of interface images from the language
// pack: the registry of archive entries by lower-case key, the decoded
// bitmaps handed out, the cache of serialised bitmaps in screen-sized blocks,
// and the menu-item lookup over them. Also the archive readers and the image
// folder for the screen size. GUI layer; engine thread only.
#pragma once

#include <cstdint>

#include "foundation/containers/data_cache.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "unzip.h"

// One registered archive image; a position of two zero words is none.
struct IMAGE_INFO {
  VXString name;
  unz_file_pos imagePos{0, 0};
  unz_file_pos maskPos{0, 0};
};

class CImageContainer {
 public:
  struct c_get_menu_item_image_params {
    const vxchar* name = nullptr;
    const vxchar* item = nullptr;
    const vxchar* menu = nullptr;
    bool selected = false;
    const vxchar* maskName = nullptr;
    unsigned int maskMode = 0;
  };

  CImageContainer();
  ~CImageContainer();
  CImageContainer(const CImageContainer&) = delete;
  CImageContainer& operator=(const CImageContainer&) = delete;

  static int GetScreenBufferSize();

  void AddImageInfo(const vxchar* name, unz_file_pos& pos);
  void AddImageMask(const vxchar* name, unz_file_pos& pos);
  void AddImageInfo(const vxchar* name, unz_file_pos& pos, unz_file_pos& mask);
  void AddImage(const vxchar* name, BMP* bmp);
  void AddImageInfo(const vxchar* name, VXBmp* bmp);
  void AddImageInfo(const vxchar* name, BMP* bmp);

  // Never null: an entry that cannot be read gives an empty bitmap, kept.
  VXBmp* GetImageByName(const vxchar* name);
  VXBmp* LoadBmp(const vxchar* key, unsigned int maskMode);
  VXBmp* LoadMaskBmp(const vxchar* key);

  IMAGE_INFO* _internal_get_info(const vxchar* key);
  VXBmp* _internal_get_image(const vxchar* key);
  VXBmp* GetCachedBmp(const vxchar* key);
  // bmp is deleted in every case; the result is the copy in the cache.
  VXBmp* PutCachedBmp(VXBmp* bmp, const vxchar* key);

  int CollectImages(const vxchar* prefix, vx_vector<VXString>* out);
  void ResetCache(bool force);
  void ClearMapBitmaps(bool force);
  void ClearImageInfo();

  // Menu-item images: keys from "@" ids, items, pressed states, folders and
  // "|" masks.
  VXBmp* GetMenuItemImage(const c_get_menu_item_image_params& params);
  VXBmp* GetMenuItemImage(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected);
  VXBmp* GetMenuItemImage2(const vxchar* name, const vxchar* maskName, unsigned int maskMode);
  void RemoveMenuItemImage(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected);
  VXString _internal_get_name(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected,
                              VXString* maskOut);

  bool IsLowMemory() const { return m_lowMemory; }
  size_t CacheBlockCount() const { return m_blocks.size(); }
  // Decoded bitmaps held by name.
  size_t BitmapCount() const { return m_bitmaps.size(); }
  const vx_map<VXString, IMAGE_INFO>& Registry() const { return m_registry; }

 private:
  IMAGE_INFO& Record(const vxchar* name);
  void Store(const VXString& key, VXBmp* bmp);
  // img, or an owned copy stored under key in its place when img lies in a
  // cache block, which has no room for a mask of its own; null on failure.
  VXBmp* Owned(const VXString& key, VXBmp* img);
  void DeleteMapBitmaps();
  VXBmp* LookUpMenuItemImage(const c_get_menu_item_image_params& params);

  vx_map<VXString, IMAGE_INFO> m_registry;
  vx_map<VXString, VXBmp*> m_bitmaps;
  vx_vector<cDataCache*> m_blocks;
  // Bitmaps replaced in the map: a caller may still draw one, so they live
  // until the map is cleared, which ends every handed-out pointer anyway.
  vx_vector<VXBmp*> m_replaced;
  bool m_lowMemory = false;
};

CImageContainer* GetImageContainer();

// The physical memory in bytes that a new container judges the device by;
// null goes back to the platform's query. For tests.
void VxSetImageMemoryQuery(uint64_t (*query)());

// Whole entries of the open language-pack archive, from chkMalloc (freed with
// chkFree); null on any failure, also for an empty entry or one announcing
// more than 64 MiB.
void* OpenFile(const vxchar* path, unsigned int& size);
void* OpenFile(unz_file_pos& pos, unsigned int& size);
BMP* LoadFromDisk(const vxchar* name, unz_file_pos& pos);

// Registers every bitmap of the open archive under its key ("folder:name",
// "general" images by name alone, "_mask" companions as masks, only the
// "day" folder GetCurPaletteName chooses); the number registered.
int RegisterPackImages(CImageContainer* images);

VXString GetCurPaletteName();
tagRECT GetDefRect();
VXString GetMapName(const vxchar* name, const vxchar* item, const vxchar* menu, bool selected);
