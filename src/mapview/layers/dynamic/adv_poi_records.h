// The records of advertising POIs: cAdvPoiInfo, one advertiser's label,
// title, daily interval, pictures with their masks and attributes, and
// cAdvPoiAttrs with the binary attribute block the server sends and the
// cache keeps. Map view layer.
#pragma once

#include <cstdint>
#include <array>
#include <memory>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap.h"
#include "resources/object_attribute.h"

struct VxBmpDelete {
  void operator()(BMP* bmp) const { DeleteBmp(bmp); }
};
typedef std::unique_ptr<BMP, VxBmpDelete> VxOwnedBmp;

// The attributes own the texts their text-valued entries point into, so
// they are never copied.
class cAdvPoiAttrs {
 public:
  static constexpr unsigned kHeaderSize = 12;
  static constexpr unsigned kRecordSize = 24;
  static constexpr uint16_t kVersion = 2;

  cAdvPoiAttrs() = default;
  cAdvPoiAttrs(const cAdvPoiAttrs&) = delete;
  cAdvPoiAttrs& operator=(const cAdvPoiAttrs&) = delete;

  void ToBinary(vx_vector<unsigned char>& out) const;
  // 1 when the block is whole and consistent; on 0 the list is empty.
  int FromBinary(const unsigned char* data, unsigned size);
  const VX_ATTRIBUTE* GetAttrs(unsigned& count) const;
  void Clear();

 private:
  bool ReadBlock(const unsigned char* data, unsigned size);

  vx_vector<VX_ATTRIBUTE> m_attrs;
  // The padding of each record as the block held it.
  vx_vector<std::array<unsigned char, 10>> m_padding;
  vx_vector<VXString> m_texts;
};

class cAdvPoiInfo {
 public:
  static constexpr uint16_t kNoMinute = 65535;
  static constexpr uint8_t kNoExtra = 255;
  static constexpr uint32_t kNoChange = 0xFFFFFFFF;

  cAdvPoiInfo() = default;
  // Texts, numbers and the changed flag; no pictures, no attributes.
  cAdvPoiInfo(const cAdvPoiInfo& o);
  cAdvPoiInfo& operator=(const cAdvPoiInfo&) = delete;

  void Clear();
  bool CheckValid(bool withPictures);
  void SetChangeIdx(unsigned index);
  // localTime is a day number; its time of day is compared in minutes.
  bool IsInTimeInterval(double localTime) const;
  int GetBmpInfo(const vxchar** name, BMP** bitmap) const;
  // 0-3: that picture; larger: the first of 3, 2, 1, 0 there is.
  int GetBmpByIdx(unsigned index, const vxchar** name, BMP** bitmap) const;

  bool valid = false;
  VXString label;
  VXString title;
  uint16_t firstMinute = kNoMinute;
  uint16_t lastMinute = kNoMinute;
  uint8_t extra = kNoExtra;
  VxOwnedBmp pictures[4];
  VxOwnedBmp masks[4];
  VxOwnedBmp infoPicture;
  cAdvPoiAttrs attrs;
  uint32_t changeIndex = kNoChange;
  bool changed = false;
};
