// cBuildPicsContainer: the landmark pictures of a map's building picture
// file, found by name and chosen by viewing angle, drawn upright from a cache
// of 100 decoded images (about 1 MB of file bytes). Map data layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/pictures/picture_file.h"

const unsigned kPictCacheSlots = 100;
const uint32_t kPictCacheLimit = 1000000;
const uint32_t kPictNotLoaded = 0xFFFFFFFF;

// One queued drawing.
struct VX_BUILD_PICT_DRAW {
  uint32_t handle;
  tagRECT rect;
  double height;
};

// One cache slot: the decoded image, its size in the file and the variant
// (picture handle) it belongs to.
struct VX_PICT_CACHE_SLOT {
  BMP* bitmap;
  uint32_t size;
  uint32_t handle;
};

class cBuildPicsContainer : public cPicsFile {
 public:
  // The second argument is not used.
  cBuildPicsContainer(VxMapCatalog* catalog, const vxchar*);
  ~cBuildPicsContainer() override;

  int InitByMap(uint32_t map) { return initByMap(map, kBuildPicsProperty); }
  // The handle of the variant of the named picture (letter case ignored)
  // for the viewing angle; -1 when disabled, without a file or not found.
  int InitBmp(const vxchar* name, uint32_t map);
  void AddDraw(uint32_t handle, const tagRECT& rect, double height);
  // Every queued drawing in order; the queue stays for its owner to empty.
  void DrawAll(VIEWPORT* vp);
  void ClearDraws() { m_draws.erase(); }
  uint32_t GetDrawsNumber() const { return m_draws.getCount(); }
  // Bottom-aligned on rect: height 0 fills its width, a height above 0 is
  // the picture's height in pixels, centred on rect's left edge. Magenta is
  // transparent; a picture that cannot be had draws nothing.
  void DrawBmp(VIEWPORT* vp, uint32_t handle, const tagRECT& rect, double height);

  void SetViewAngle(int degrees) { m_angle = degrees; }
  void SetEnabled(int on) { m_enabled = on ? 1 : 0; }
  uint32_t GetCachedBytes() const { return m_cached; }
  uint32_t GetPicturesNumber() const { return m_index.getCount(); }

  // Every cached image deleted, every array emptied, the ring back at 0;
  // the file is closed, so the next use loads it again.
  void Reset() override;
  int Load() override;

 private:
  int walkRecords();
  const char* nameOf(uint32_t record) const;
  bool isVariant(uint32_t handle) const;
  int loadImage(uint32_t handle);
  uint32_t GetCacheIndex();
  void emptySlot(uint32_t slot);
  uint32_t variantWord(uint32_t handle, unsigned field) const;
  void setSlotOf(uint32_t handle, uint32_t slot);

  cMemStruct m_run;     // the record run's bytes
  cMemStruct m_names;   // the name pool
  cMemStruct m_index;   // u32 record offsets sorted by name
  cMemStruct m_starts;  // u32 record offsets in file order, to check handles
  cMemStruct m_draws;
  VX_PICT_CACHE_SLOT m_cache[kPictCacheSlots] = {};
  uint32_t m_cached = 0;
  uint32_t m_limit = kPictCacheLimit;
  int m_enabled = 1;
  uint32_t m_evict = 0;
  uint32_t m_next = 0;
  int m_angle = 0;
};
