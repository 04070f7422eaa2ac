// VxBmpContainer: named pictures loaded on demand from the language pack
// archive and handed out by a small handle. The POI container picks its
// icon set by icon size, the picture container by the screen's pixel
// count; a set change drops every picture. Map view layer; engine thread.
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/palette_type.h"

class VxDataReader;

// One picture: the bitmap (owned) and two words kept 0.
struct VX_BMP_RECORD {
  BMP* bmp;
  uint32_t reserved[2];
};

class VxBmpContainer : public VxOwnNewDelete {
 public:
  VxBmpContainer();
  ~VxBmpContainer();
  VxBmpContainer(const VxBmpContainer&) = delete;
  VxBmpContainer& operator=(const VxBmpContainer&) = delete;

  int Init(VxDataReader* reader, VX_PALETTE_TYPE palette, const vxchar* folder1, const vxchar* folder2,
           int* changed);
  int InitByRes(VxDataReader* reader, VX_PALETTE_TYPE palette, double size, int adjust, int* changed);
  int InitBySize(VxDataReader* reader, VX_PALETTE_TYPE palette, const tagSIZE& screen, int* changed);

  VX_BMP_RECORD* GetBmpByName(const vxchar* name, unsigned int* handle);
  VX_BMP_RECORD* GetBmpByHandle(unsigned int handle);
  VX_BMP_RECORD* GetBmpByData(const vxchar* name, unsigned char* data, unsigned int size, unsigned int* handle);
  VX_BMP_RECORD* CreateByData(unsigned char* data, unsigned int size, unsigned int* handle);
  VX_BMP_RECORD* LoadFromLangPack(const vxchar* name, unsigned int* handle);

  void Reset();
  void ResetAllPictBmps();
  void ResetAllMaskBmps();

  int GetSizeLevel() const { return m_level; }
  VX_PALETTE_TYPE GetPalette() const { return m_palette; }
  const VXString& GetFirstFolder() const { return m_folder1; }
  uint32_t GetMemoryTotal() const { return m_memory; }

 private:
  VX_BMP_RECORD* addPicture(BMP* bmp, unsigned int* handle);
  bool extract(const VXString& folder, const vxchar* name, cMemStruct* out);
  void applyMask(BMP* bmp, const vxchar* name);

  VX_PALETTE_TYPE m_palette = VX_PALETTE_NONE;
  int m_level = 0;
  cMemStruct m_pictures;  // VX_BMP_RECORD; the handle is the index
  vx_vector<BMP*> m_masks;
  cIndStr m_names;        // picture name -> handle
  VXString m_folder1, m_folder2;
  VxDataReader* m_reader = nullptr;
  uint32_t m_memory = 0;
};
