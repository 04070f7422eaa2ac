// VxTextMeasures: the sizes the device record's label measuring found, kept
// by what decides them (the font and face measured in, their scale and
// spacing, the height and the halo and italic allowance) and the text, so
// that a name offered again and again in a frame is laid out once.
// Device layer; engine thread only.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

struct VIEWPORT;

class VxTextMeasures {
 public:
  // What AATextExtentEx gives for the text in the viewport's current font:
  // its size and allowance, false when it measures nothing. Texts with
  // style tags are measured each time (the tags change the viewport's face
  // as they are read), as is everything while memory is short.
  bool Extent(VIEWPORT* vp, const vxchar* chars, int length, tagSIZE* extent, tagSIZE* extra);
  // Everything kept dropped and its memory given back.
  void Clear();

 private:
  struct Key {
    const void* font;
    const void* advances;
    int32_t scaledEm, extraAdvance, italic, halo;
    double height;
    bool operator==(const Key& o) const {
      return font == o.font && advances == o.advances && scaledEm == o.scaledEm && extraAdvance == o.extraAdvance &&
             italic == o.italic && halo == o.halo && height == o.height;
    }
  };
  struct Entry {
    uint64_t hash = 0;
    Key key{};
    uint32_t textAt = 0, textLength = 0;  // 0 marks a free slot
    tagSIZE extent{0, 0}, extra{0, 0};
  };

  // Every slot freed, the memory kept.
  void forget();
  Entry* find(const Key& key, uint64_t hash, const vxchar* chars, uint32_t n);
  void keep(Entry* slot, const Key& key, uint64_t hash, const vxchar* chars, uint32_t n, const tagSIZE& extent,
            const tagSIZE& extra);

  vx_vector<Entry> m_slots;
  vx_vector<vxchar> m_texts;
  uint32_t m_used = 0;
};
