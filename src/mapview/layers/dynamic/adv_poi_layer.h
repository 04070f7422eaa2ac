// VxDrawAdvDinPoi: the advertising layer. Advertisers' points by code and
// key from the server's square block, drawn with each code's picture and
// label while its record is valid and its daily interval holds; the record
// store with its disk cache "AdvPoiCache/" (adv_poi_store.cpp), through
// which the last codes' records are drawn at start before the server
// answers. Map view layer.
#pragma once

#include <cstdint>

#include "device/record/draw_params.h"
#include "mapview/layers/dynamic/adv_poi_records.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "platform/command_interface.h"

class VxPresentation;

// One point prepared for drawing.
struct cDrawDinObj {
  tagPOINT pos{0, 0};
  VXString text;
  uint8_t isNew = 0;
};

// The cache folder under a write folder (none: ""), created with its
// parents; always 1.
int GetCacheFolder(const vxchar* writeFolder, VXString& path);
// A picture with its bottom centre at the element's anchor.
void FillPictureParam(tagPOINT* point, BMP* picture, VX_PICTURE_DRAW_PARAMS* params);

class VxDrawAdvDinPoi : public VxDrawDinPoi {
 public:
  static constexpr unsigned kGroupSize = 16;
  static constexpr unsigned kPointSize = 8;
  static constexpr unsigned kListRecordSize = 16;
  static constexpr uint32_t kInfVersion = 3;
  static constexpr unsigned kInfHeaderSize = 28;
  // Server texts are cut here so their unit count, terminator included,
  // fits the cache file's 16-bit field.
  static constexpr size_t kMaxTextUnits = 65534;

  // writeFolder: where "AdvPoiCache/" lies; null or empty: no cache.
  explicit VxDrawAdvDinPoi(VxResources* resources, const vxchar* writeFolder = nullptr);
  ~VxDrawAdvDinPoi() override = default;

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  virtual void PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* frame, bool flag);
  // Replaces the points by groups of 16 bytes sharing out 8-byte points.
  int AddSquareFromBinary(const unsigned char* groups, unsigned groupCount, const unsigned char* points,
                          unsigned pointCount) override;
  // count records of two doubles (latitude, longitude) for one code.
  int AddFromBinary(unsigned code, const unsigned char* data, unsigned count, unsigned size,
                    bool replace) override;
  // Null without a catalog or a current map.
  const vxchar* GetCurrMapName(VX_VIEW_SETTINGS* settings);

  // ---- the record store ----
  // A null argument leaves its item as it is.
  void SetAdvPoiInfo(unsigned code, unsigned changeIndex, const vxchar* label, const vxchar* title,
                     int* firstMinute, int* lastMinute, int* extraByte);
  void SetAdvPoiInfo(unsigned code, unsigned index, const unsigned char* picture, unsigned pictureSize,
                     const unsigned char* mask, unsigned maskSize);
  void SetBmpInfo(unsigned code, const unsigned char* data, unsigned size);
  void SetAttrs(unsigned code, const unsigned char* data, unsigned size);
  // The list stays valid until the next call.
  int GetUsedCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count);
  // Never creates a record.
  cAdvPoiInfo* GetAdvPoiInfo(unsigned code);

  // ---- the cache; the callers hold the lock ----
  int LoadLastPoi();
  int SaveLastCodes();
  void UpdateLastCodes();
  int LoadPoiToCache(unsigned code);
  int SavePoiToCache(unsigned code);
  int SaveBmpToCache(unsigned code, unsigned index, bool mask, const unsigned char* data, unsigned size,
                     VXString& path);

  // Views for the callers and tests.
  const vx_vector<uint32_t>& LastCodes() const { return m_lastCodes; }
  const vx_map<uint32_t, vx_vector<cDrawDinObj>>& Icons() const { return m_icons; }
  void SetOverlap(bool on) { m_overlap = on; }
  int TextMargin() const { return m_textMargin; }
  uint32_t LabelFill() const { return m_labelFill; }
  uint32_t LabelBorder() const { return m_labelBorder; }
  unsigned BoxFlags() const { return m_boxFlags; }
  unsigned PictureBoxFlag() const { return m_pictureBox; }
  void SetPictureBox(unsigned on) { m_pictureBox = on; }

 private:
  cAdvPoiInfo& Record(unsigned code);
  void RenewLastCodes();
  VXString CachePath(const char* name) const;
  VXString CachePath(unsigned code, const char* suffix) const;
  bool LoadPictures(unsigned code, cAdvPoiInfo& info);
  bool ReadInf(unsigned code, const vx_vector<unsigned char>& bytes, cAdvPoiInfo& info);
  void SetPicture(unsigned code, unsigned index, bool mask, const unsigned char* data, unsigned size,
                  VxOwnedBmp& slot);
  void DrawCode(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint32_t code, const vx_vector<cDrawDinObj>& items,
                cMaskMap& mask, int obj, int elem, unsigned pictureIndex, const vxchar* mapName);
  bool DrawObject(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDinObj& item, BMP* picture,
                  cMaskMap& mask, int obj, int firstElem);

  VXString m_writeFolder;
  vx_map<uint32_t, vx_vector<cDrawDinObj>> m_icons;
  double m_scale = 0.0;
  VxPresentation* m_pres = nullptr;
  bool m_overlap = true;
  tagSIZE m_pictureSize{0, 0};
  uint32_t m_symbolColour1 = 0xFFFFFFFF, m_symbolColour2 = 0xFFFFFFFF;
  uint32_t m_labelFill = 0xFFFFFF, m_labelBorder = 0x808080;
  // Bit 0: a border around each text; bit 1: a filled box behind it.
  unsigned m_boxFlags = 1;
  // A filled and bordered box behind each picture.
  unsigned m_pictureBox = 0;
  int m_textMargin = 0;
  vx_map<uint32_t, cAdvPoiInfo> m_infos;
  vx_vector<VXMS_ADV_DIN_POI_CODE> m_usedCodes;
  vx_vector<uint32_t> m_lastCodes;
};
