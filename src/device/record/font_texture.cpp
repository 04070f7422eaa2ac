// The text-texture slots and the cache policy that picks one for a label.
#include "device/record/font_texture.h"

#include "device/record/dev_record.h"
#include "foundation/text/wide_runtime.h"

// Null gets the same substitute here as in Take, so a label stored from null is found again by
// null. The length is checked before the characters, so a prefix of the stored text does not
// match.
bool VxFontTextureItem::Compare(const vxchar* chars, double s, int b, int i, unsigned long c,
                                unsigned long halo) const {
  // Size must be equal to the last bit. The colours are narrowed as Take narrows them, since
  // unsigned long may be wider than the stored 32 bits.
  if (!inUse || size != s || bold != b || italic != i || colour != uint32_t(c) || haloColour != uint32_t(halo))
    return false;
  const vxchar* other = chars ? chars : u"";
  return text.size() == vxwcslen(other) && text.compare(0, text.size(), other) == 0;
}

void VxFontTextureItem::Take(const vxchar* chars, double s, int b, int i, unsigned long c, unsigned long halo) {
  text = chars ? chars : u"";
  size = s;
  bold = b;
  italic = i;
  colour = uint32_t(c);
  haloColour = uint32_t(halo);
  // The name belonged to the label being replaced; left in place, it would pass for the new
  // label's texture.
  textureName.clear();
  hits = requests = 1;
  inUse = 1;
}

// With hits at 0 the ratio is 0, so a forgotten slot is the first to be reused; requests stays at
// 1 because HitRatio divides by it.
void VxFontTextureItem::Forget() {
  inUse = 0;
  textureName.clear();
  hits = 0;
  requests = 1;
}

int VxDevRecord::GetFontTextureItem(const vxchar* chars, double size, int bold, int italic, unsigned long colour,
                                    unsigned long haloColour, int* isNew) {
  int found = -1;
  // The loop runs on after a match because every lookup must age every slot: a label taken at 1/1
  // and then passed over three times stands at 1/4.
  for (int k = 0; k < kFontTextureSlots; ++k) {
    VxFontTextureItem& slot = m_fontTextures[k];
    ++slot.requests;
    if (slot.Compare(chars, size, bold, italic, colour, haloColour)) {
      ++slot.hits;
      found = k;
    }
  }
  if (found >= 0) {
    if (isNew) *isNew = 0;
    return found;
  }
  // A miss has just raised requests everywhere, so even the slot taken by the previous call is
  // down to 1/2 and can be chosen. On equal ratios the lower index wins.
  int victim = -1;
  double lowest = 1.0;
  for (int k = 0; k < kFontTextureSlots; ++k) {
    const double ratio = m_fontTextures[k].HitRatio();
    if (ratio < lowest) lowest = ratio, victim = k;
  }
  if (victim < 0) return -1;
  m_fontTextures[victim].Take(chars, size, bold, italic, colour, haloColour);
  if (isNew) *isNew = 1;
  return victim;
}

void VxDevRecord::ClearOpenGLData() {
  for (int k = 0; k < kFontTextureSlots; ++k) m_fontTextures[k].Forget();
}
