// cRoadPicsContainer: the junction drawings of a map's road picture file,
// each record applying to a pair of keys and an open range of values; the
// image of the current record is loaded on demand. Map data layer.
#pragma once

#include "graphics/bitmaps/bitmap.h"
#include "mapdata/pictures/picture_file.h"

class VxProjection;

const unsigned kRoadPictRecordSize = 32;

// One stored road picture record.
struct VX_ROAD_PICT_RECORD {
  uint32_t imageOffset;
  uint32_t imageSize;
  uint32_t key1;
  uint32_t key2;
  uint32_t upper;
  uint32_t lower;
};

class cRoadPicsContainer : public cPicsFile {
 public:
  cRoadPicsContainer();
  ~cRoadPicsContainer() override;

  // The third argument is not used.
  void Init(VxMapCatalog* catalog, VxProjection* proj, const vxchar*);
  int InitByMap(uint32_t map) { return initByMap(map, kRoadPicsProperty); }
  // 0 when disabled or the map has no road picture file; 2 when the current
  // record still applies or one that applies becomes current; 1 when none
  // applies (and none is current). Bounds are exclusive.
  int GetPictureState(uint32_t map, uint32_t value, uint32_t key1, uint32_t key2);
  // Loads the current record's image unless it is the loaded one; with no
  // current record the loaded image is dropped and 0 given.
  int InitBmp();
  // InitBmp, then the loaded bitmap (null when none).
  BMP* GetCurrBmpHandle();
  void RemovePicture();
  void SetEnabled(int on) { m_enabled = on ? 1 : 0; }
  uint32_t GetLargestUpperBound() const { return m_largestUpper; }
  // The current record's index; 0xFFFFFFFF when none is current.
  uint32_t GetCurrentRecord() const { return m_current; }
  uint32_t GetRecordsNumber() const { return m_records.getCount(); }

  void Reset() override;
  int Load() override;

 protected:
  VX_ROAD_PICT_RECORD record(uint32_t i) const;
  bool applies(uint32_t i, uint32_t value, uint32_t key1, uint32_t key2) const;

  VxProjection* m_proj = nullptr;
  uint32_t m_current = 0xFFFFFFFF;
  uint32_t m_loaded = 0xFFFFFFFF;
  BMP* m_bmp = nullptr;
  cMemStruct m_records;
  cMemStruct m_bytes;  // read with the file, not used
  int m_enabled = 1;
  uint32_t m_largestUpper = 1500;
};
