// VxDictionary: the marks of the category tree. A category's mark is derived
// from the entries below it; switching writes the entries and derives again.
// The walks recurse by category, so a loaded tree is checked first: a cache
// image links its records as it likes, and only a tree walks in bounded time.
#include "resources/object_dictionary.h"

namespace {

// Deeper category nesting than this is refused at load.
const int kMaxDepth = 64;

const vxulong kAllMixed = 0x71000000;  // the four mixed bits

// What entries take from their category: the marks the category holds
// whole. A mixed category passes on none of that mark (else a restore would
// switch back on what the user switched off below it), and the used bit is
// derived from the entries, never handed down.
vxulong handedDown(vxulong flags) {
  const vxulong pairs[4][2] = {{VX_MARK_DRAW, VX_MARK_DRAW_MIXED},
                               {VX_MARK_DETECT, VX_MARK_DETECT_MIXED},
                               {VX_MARK_SEARCH, VX_MARK_SEARCH_MIXED},
                               {VX_MARK_DETECT2, VX_MARK_DETECT2_MIXED}};
  // For example, a category with the draw mark and its mixed bit plus a whole detect mark hands
  // down detect alone.
  vxulong out = flags & ~(kAllMixed | VX_MARK_USED);
  for (const auto& p : pairs)
    if (flags & p[1]) out &= ~p[0];
  return out;
}

}  // namespace

// Every element below "objects" is reached once, no deeper than kMaxDepth.
bool VxDictionary::treeIsSound() const {
  // A sound tree cannot have more elements than the image has records, so passing this count means
  // that the links run in a circle.
  const unsigned limit = m_xml.getRecordsNumber();
  unsigned visits = 0;
  struct Walk {
    const cXml& xml;
    unsigned limit;
    unsigned* visits;
    bool run(int parent, int depth) const {
      if (depth > kMaxDepth) return false;
      for (int c = xml.getChildTagInd(parent); c >= 0; c = xml.getNextTagInd(c)) {
        // The parent check refuses an element linked into a second category's list, which the
        // count alone might let through.
        if (++*visits > limit || xml.getParentTagInd(c) != parent) return false;
        if (!run(c, depth + 1)) return false;
      }
      return true;
    }
  };
  const int objects = objectsElement();
  // An element on level 64 below "objects" passes and one on level 65 fails. A dictionary without
  // that element counts as sound.
  return objects < 0 || Walk{m_xml, limit, &visits}.run(objects, 0);
}

// Changes only the bits in mask; bits of value outside it are dropped. With flags 8, mask 3 and
// value 5 the result is 9. Returns 0 if the marks attribute cannot be read as an integer, and 1
// without writing if nothing changes.
int VxDictionary::SetMark(int ind, int mask, int value) {
  int attr = -1;
  const vxulong flags = GetStatusMarks(ind, &attr);
  VX_VARIANT v;
  if (!m_xml.getItemValue(attr, &v) || v.type != VX_TYPE_INT) return 0;
  v.v.l = static_cast<vxlong>((flags & ~static_cast<vxulong>(mask)) | (static_cast<vxulong>(value) & mask));
  if (static_cast<vxulong>(v.v.l) == flags) return 1;
  return m_xml.setItemValue(attr, &v);
}

// Unlike SetMark, it does not mask the new bits: flags 8, mask 3 and bits 5 give 13. Callers must
// pass only the bits they mean to set; a mask of -1 replaces the whole word.
int VxDictionary::SetMarkGen(int ind, int mask, int bits) {
  int attr = -1;
  const vxulong flags = GetStatusMarks(ind, &attr);
  VX_VARIANT v;
  if (!m_xml.getItemValue(attr, &v) || v.type != VX_TYPE_INT) return 0;
  v.v.l = static_cast<vxlong>((flags & ~static_cast<vxulong>(mask)) | static_cast<vxulong>(bits));
  if (static_cast<vxulong>(v.v.l) == flags) return 1;
  return m_xml.setItemValue(attr, &v);
}

// Writes the entries and subcategories below ind but not ind itself, so a caller that wants the
// category marked too must do that separately.
void VxDictionary::setMarksBelow(int ind, int mask, int bits, int depth) {
  if (depth > kMaxDepth) return;
  for (int c = GetIndChild(ind); c >= 0; c = m_xml.getNextTagInd(c)) {
    if (IsObject(c)) SetMarkGen(c, mask, bits);
    if (!IsCategory(c)) continue;
    SetMarkGen(c, mask, bits);
    setMarksBelow(c, mask, bits, depth + 1);
  }
}

void VxDictionary::SetMarks(int ind, int mask, int bits) { setMarksBelow(elementOf(ind), mask, bits, 0); }

void VxDictionary::SetMarks(int mask, int bits) { setMarksBelow(objectsElement(), mask, bits, 0); }

void VxDictionary::CleanUsedObjs() { SetMarks(static_cast<int>(VX_MARK_USED), 0); }

// Adds to the used marks already set; call CleanUsedObjs first to replace them. Codes without an
// element are skipped, and a null list still derives the categories again.
void VxDictionary::AddUsedObjs(unsigned int count, const unsigned short* codes) {
  for (unsigned i = 0; codes && i < count; ++i) {
    const int ind = GetIndByObjCode(codes[i]);
    if (ind >= 0) SetMarkGen(ind, static_cast<int>(VX_MARK_USED), static_cast<int>(VX_MARK_USED));
  }
  // Passing the used bit as both mark and mixed turns the derivation into "something below is
  // used": if one entry of three is used, the category gets the bit.
  AdjustMarks(static_cast<int>(VX_MARK_USED), static_cast<int>(VX_MARK_USED), false);
}

// Hands the marks down first and derives the categories afterwards. The order matters, because
// deriving overwrites the category marks that the first step reads.
int VxDictionary::InitMarks() {
  m_union = 0;
  const int first = m_xml.getChildTagInd(objectsElement());
  if (first < 0 || !IsCategory(first) || m_xml.getRec(first)->value == cXml::kNoValue) return 0;
  for (int c = first; c >= 0; c = m_xml.getNextTagInd(c)) {
    if (!IsCategory(c) || m_xml.getChildTagInd(c) < 0) continue;
    InitMarks(m_xml.getChildTagInd(c), static_cast<int>(GetStatusMarks(c, nullptr)));
  }
  AdjustMarks(VX_MARK_DRAW, VX_MARK_DRAW_MIXED, false);
  AdjustMarks(VX_MARK_DETECT, VX_MARK_DETECT_MIXED, false);
  AdjustMarks(VX_MARK_SEARCH, VX_MARK_SEARCH_MIXED, false);
  AdjustMarks(VX_MARK_DETECT2, VX_MARK_DETECT2_MIXED, false);
  return 1;
}

void VxDictionary::InitMarks(int first, int inherited) { initMarksAt(first, inherited, 0); }

// Objects take the inherited marks without mixed bits; categories add theirs.
void VxDictionary::initMarksAt(int first, int inherited, int depth) {
  // With nothing inherited the whole branch is left as it is, including the marks its
  // subcategories could have handed down.
  if (first < 0 || inherited == 0 || depth > kMaxDepth) return;
  const vxulong in = static_cast<vxulong>(inherited);
  for (int c = elementOf(first); c >= 0; c = m_xml.getNextTagInd(c)) {
    const vxulong own = GetStatusMarks(c, nullptr);
    if (IsObject(c)) {
      SetMarkGen(c, -1, static_cast<int>((own & ~kAllMixed) | handedDown(in)));
    } else if (IsCategory(c)) {
      SetMarkGen(c, -1, static_cast<int>(own | handedDown(in)));
      // The subcategory's own mixed bits travel along, so handedDown blocks that mark one level
      // further down, even when the parent held it whole.
      initMarksAt(m_xml.getChildTagInd(c), static_cast<int>(own | handedDown(in)), depth + 1);
    }
  }
}

// Derives the whole tree. The two bits are cleared from m_union first, so that the walk can
// collect them afresh. The result for the "objects" element is returned but not stored; -1 reports
// a failure.
int VxDictionary::AdjustMarks(int mark, int mixed, bool usedOnly) {
  m_union &= ~static_cast<vxulong>(mark | mixed);
  return adjustAt(objectsElement(), mark, mixed, usedOnly, 0);
}

// Derives only below cat and returns its value without writing it to cat. m_union is not cleared
// here, so it can only gain bits.
int VxDictionary::AdjustMarks(int cat, int mark, int mixed, bool usedOnly) {
  return adjustAt(elementOf(cat), mark, mixed, usedOnly, 0);
}

int VxDictionary::adjustAt(int cat, int mark, int mixed, bool usedOnly, int depth) {
  if (cat < 0 || depth > kMaxDepth) return -1;
  bool seen = false;
  int value = 0;
  for (int c = GetIndFirstObj(GetIndChild(cat), usedOnly); c >= 0; c = GetIndNextObj(c, usedOnly)) {
    const vxulong flags = GetStatusMarks(c, nullptr);
    m_union |= flags;
    const int bit = static_cast<int>(flags & static_cast<vxulong>(mark));
    // Two entries that differ settle the matter, so the remaining ones need no look.
    if (seen && bit != value) {
      value = mixed;
      break;
    }
    value = bit;
    seen = true;
  }
  for (int s = GetIndFirstCat(GetIndChild(cat), usedOnly); s >= 0; s = GetIndNextCat(s, usedOnly)) {
    const int sub = adjustAt(s, mark, mixed, usedOnly, depth + 1);
    if (sub == -1 || !SetMarkGen(s, mark | mixed, sub)) return -1;
    // Once the mixed bit is in value it stays: a later subcategory either equals value, and so is
    // mixed too, or differs and gives mixed again. If the entries are all on and a subcategory is
    // off, the result is mark | mixed. Having nothing below leaves 0.
    value = seen && value != sub ? (mark | mixed) : sub;
    seen = true;
  }
  return value;
}

int VxDictionary::SwitchOn(int ind, bool on, int mark, int mixed, bool usedOnly) {
  const int e = elementOf(ind);
  if (IsObject(e)) {
    SetMarkGen(e, mark | mixed, on ? mark : 0);
  } else if (IsCategory(e)) {
    // The category is written here because SwitchOnCat reaches only what lies below it.
    SetMarkGen(e, mark | mixed, on ? mark : 0);
    SwitchOnCat(e, on, mark, mixed);
  } else {
    return 0;
  }
  // Derives from the top of the tree, since a change in one entry can turn each category above it
  // mixed or whole.
  AdjustMarks(mark, mixed, usedOnly);
  return 1;
}

void VxDictionary::SwitchOnCat(int cat, bool on, int mark, int mixed) {
  SetMarks(cat, mark | mixed, on ? (mark | mixed) : 0);
}

// With one value written everywhere nothing can be mixed, so m_union is set directly and no
// derivation is needed.
void VxDictionary::SwitchAllOn(bool on, int mark, int mixed) {
  m_union &= ~static_cast<vxulong>(mark | mixed);
  if (on) m_union |= static_cast<vxulong>(mark);
  SetMarks(mark | mixed, on ? mark : 0);
}

// Switching anything off ends the "all on" state, but switching a single item on does not restore
// it; only SwitchAllOnDraw sets it.
int VxDictionary::SwitchOnDraw(int ind, bool on) {
  if (!on) m_allDraw = 0;
  return SwitchOn(ind, on, VX_MARK_DRAW, VX_MARK_DRAW_MIXED, false);
}

int VxDictionary::SwitchOnSearch(int ind, bool on) {
  if (!on) m_allSearch = 0;
  return SwitchOn(ind, on, VX_MARK_SEARCH, VX_MARK_SEARCH_MIXED, true);
}

int VxDictionary::SwitchOnDetect(int ind, bool on, bool second) {
  if (!on) m_allDetect = 0;
  return second ? SwitchOn(ind, on, VX_MARK_DETECT2, VX_MARK_DETECT2_MIXED, false)
                : SwitchOn(ind, on, VX_MARK_DETECT, VX_MARK_DETECT_MIXED, false);
}

void VxDictionary::SwitchAllOnDraw(bool on) {
  SwitchAllOn(on, VX_MARK_DRAW, VX_MARK_DRAW_MIXED);
  m_allDraw = on;
}

void VxDictionary::SwitchAllOnSearch(bool on) {
  SwitchAllOn(on, VX_MARK_SEARCH, VX_MARK_SEARCH_MIXED);
  m_allSearch = on;
}

// Both detect marks share m_allDetect, so it reflects the latest call, whichever mark that call
// changed.
void VxDictionary::SwitchAllOnDetect(bool on, bool second) {
  if (second)
    SwitchAllOn(on, VX_MARK_DETECT2, VX_MARK_DETECT2_MIXED);
  else
    SwitchAllOn(on, VX_MARK_DETECT, VX_MARK_DETECT_MIXED);
  m_allDetect = on;
}

// Appends to m_codes without clearing it, in document order. The code 65535 stands for no code and
// is left out.
void VxDictionary::collectCodes(int cat, vxulong mark, int depth) {
  if (depth > kMaxDepth) return;
  for (int c = GetIndChild(cat); c >= 0; c = m_xml.getNextTagInd(c)) {
    if (IsCategory(c)) collectCodes(c, mark, depth + 1);
    if (!IsObject(c) || !(GetStatusMarks(c, nullptr) & mark)) continue;
    const unsigned short code = GetCodeByInd(c);
    if (code != 65535) m_codes.push_back(code);
  }
}

// Objects of a category before its subcategories.
void VxDictionary::collectDetectable(int cat, int depth) {
  if (cat < 0 || depth > kMaxDepth) return;
  for (int c = GetIndFirstObj(GetIndChild(cat), false); c >= 0 && m_detectableCount < kMaxDetectable;
       c = GetIndNextObj(c, false))
    if (GetStatusMarks(c, nullptr) & VX_MARK_DETECTABLE) m_detectable[m_detectableCount++] = c;
  // Stores element indices, not codes, and adds to m_detectableCount without resetting it. Once
  // kMaxDetectable is reached the walk goes on through the subcategories but stores nothing more.
  for (int s = GetIndFirstCat(GetIndChild(cat), false); s >= 0; s = GetIndNextCat(s, false))
    collectDetectable(s, depth + 1);
}
