// VxPresentation: typed loading, the presentation-wide defaults, variant
// choice by scale and the compilation of draw elements into cached records.
#include "resources/presentation.h"

#include <cstring>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/runtime/colour.h"
#include "foundation/memory/memory_boundary.h"
#include "resources/exact_name.h"

namespace {

// Loads a presentation into a typed document and compiles its draw elements into fixed records on
// demand. Values are layered: built-in defaults, then the document's defaults, then object-level
// parameters, then the element's own attributes. GetPresIndByObjInd picks a variant by scale and
// resets m_current to the defaults; GetFirstDrawElem and GetNextDrawElem then pass each element
// through FormParams and form. A compiled record stays in m_cache, its byte offset kept in the
// element's user data, so the cache and those offsets have to be cleared together.
const vxchar* const kDoc = u"XML";
const vxulong kUnresolved = 0xFFFFFFFFu;

// Attribute names by id; the first kDefaultCount are the presentation-wide
// defaults, in the order of the default entries.
enum AttrId : uint16_t {
  // The order carries meaning: an id is the position of its name in kNames and of its value in
  // m_defaults, and the four colours must stay next to each other for isColour and applyColour.
  kFontMrk, kFontTxt, kSizeMrk, kSizeTxt, kAngle, kCodeObj, kCodeMrk, kAttrTxt, kAttrPicture,
  kShtMrkX, kShtMrkY, kShtTxtX, kShtTxtY, kColorBkg, kColorFor, kColorBkgNight, kColorForNight,
  kAlign, kItal, kBold, kUnderl, kMarg, kWidth, kScaleRoadOverview, kTexture, kTextureMip,
  kTextureBkg, kTextureMipBkg, kDrawPrior, kColorSpeedCoeff,
  kDefaultCount,
  // Shares its number with kDefaultCount: ids from here on belong to single elements and have no
  // entry in m_defaults.
  kLineType = kDefaultCount, kStr, kPictName, kPictInd, kUnknown
};

// Must follow AttrId one for one, because idOf turns the position found here straight into an id.
const vxchar* const kNames[kUnknown] = {
    u"FontMrk", u"FontTxt", u"SizeMrk", u"SizeTxt", u"Angle", u"CodeObj", u"CodeMrk", u"AttrTxt", u"AttrPicture",
    u"ShtMrkX", u"ShtMrkY", u"ShtTxtX", u"ShtTxtY", u"ColorBkg", u"ColorFor", u"ColorBkgNight", u"ColorForNight",
    u"Align", u"Ital", u"Bold", u"Underl", u"Marg", u"Width", u"ScaleRoadOverview", u"Texture", u"TextureMip",
    u"TextureBkg", u"TextureMipBkg", u"DrawPrior", u"ColorSpeedCoeff", u"LineType", u"Str", u"PictName", u"PictInd"};

// Attributes converted to integers at load. One that is read with setInt but left out here would
// stay text, and setInt would silently skip it.
const vxchar* const kIntNames[] = {u"prior", u"SizeMrk", u"SizeTxt", u"CodeObj", u"CodeMrk", u"ShtMrkX",
                                   u"ShtMrkY", u"ShtTxtX", u"ShtTxtY", u"Angle", u"SclMin", u"SclMax",
                                   u"Align", u"Ital", u"Bold", u"Underl", u"AttrTxt", u"AttrPicture",
                                   u"Marg", u"Width", u"LineType", u"ScaleRoadOverview", u"DrawPrior"};
const vxchar* const kColourNames[] = {u"ColorFor", u"ColorBkg", u"ColorForNight", u"ColorBkgNight"};
const vxchar* const kRealNames[] = {u"ColorSpeedCoeff"};

// Exact match, case included. A missing or foreign name gives kUnknown, which the apply functions
// ignore.
AttrId idOf(const vxchar* name) {
  for (unsigned k = 0; k < kUnknown; ++k)
    if (VxSameName(name, kNames[k])) return static_cast<AttrId>(k);
  return kUnknown;
}

bool isColour(AttrId id) { return id >= kColorBkg && id <= kColorForNight; }

// On another type the target stays untouched, so a field keeps the value it inherited.
bool readInt(const VX_VARIANT& v, vxlong* out) {
  if (v.type != VX_TYPE_INT) return false;
  *out = v.v.l;
  return true;
}

// Stores the document's pointer, not the characters: a record's texts are good only while the
// document is loaded.
bool readText(const VX_VARIANT& v, const vxchar** out) {
  if (v.type != VX_TYPE_TEXT) return false;
  *out = v.v.s;
  return true;
}

template <class Int>
void setInt(const VX_VARIANT& v, Int* field) {
  vxlong l = 0;
  if (readInt(v, &l)) *field = static_cast<Int>(l);
}

template <class Word>
void setColour(const VX_VARIANT& v, Word* field) {
  vxlong l = 0;
  // The components are swapped here and in buildDefaultRecords, on the way into a record;
  // m_defaults keeps the colours as the document has them.
  if (readInt(v, &l)) *field = cColor::SwapRBComponents(static_cast<vxulong>(l));
}

// The four colour fields every coloured record has, in one order.
template <class Record>
bool applyColour(Record* r, AttrId id, const VX_VARIANT& v) {
  // Listed in id order, so the distance from kColorBkg is the index: kColorBkg takes 0 and
  // kColorForNight 3.
  uint32_t* fields[] = {&r->colorBkg, &r->colorFor, &r->colorBkgNight, &r->colorForNight};
  if (!isColour(id)) return false;
  setColour(v, fields[id - kColorBkg]);
  // A colour attribute counts as handled even if its value had the wrong type and changed nothing.
  return true;
}

void applyMarker(VX_MARKER_DRAW_PARAMS* r, AttrId id, const VX_VARIANT& v) {
  // Colours are dealt with first, so the switch only holds what is special to this record.
  if (applyColour(r, id, v)) return;
  switch (id) {
    case kCodeMrk: setInt(v, &r->symbol[0]); break;
    case kSizeMrk: setInt(v, &r->size); break;
    case kShtMrkX: setInt(v, &r->offsetX); break;
    case kShtMrkY: setInt(v, &r->offsetY); break;
    case kMarg: setInt(v, &r->margin); break;
    case kFontMrk: readText(v, &r->fontName); break;
    default: break;
  }
}

void applyText(VX_TEXT_DRAW_PARAMS* r, AttrId id, const VX_VARIANT& v, bool withFixedText) {
  if (applyColour(r, id, v)) return;
  switch (id) {
    case kSizeTxt: setInt(v, &r->size); break;
    case kShtTxtX: setInt(v, &r->offsetX); break;
    case kShtTxtY: setInt(v, &r->offsetY); break;
    case kAlign: setInt(v, &r->align); break;
    case kBold: setInt(v, &r->bold); break;
    case kItal: setInt(v, &r->italic); break;
    case kUnderl: setInt(v, &r->underline); break;
    case kMarg: setInt(v, &r->margin); break;
    case kAttrTxt: setInt(v, &r->attr); break;
    case kFontTxt: readText(v, &r->fontName); break;
    case kStr:
      // Fixed text is taken only from a "txt" element itself. At object level it would spread to
      // every text of the object, so FormObjParams passes false.
      if (withFixedText) readText(v, &r->str);
      break;
    default: break;
  }
}

void applyPicture(VX_PICTURE_DRAW_PARAMS* r, AttrId id, const VX_VARIANT& v) {
  switch (id) {
    case kPictName: readText(v, &r->name); break;
    // The picture index is not in kIntNames, so it stays text and is read as such.
    case kPictInd: readText(v, &r->index); break;
    case kShtMrkX: setInt(v, &r->offsetX); break;
    case kShtMrkY: setInt(v, &r->offsetY); break;
    case kMarg: setInt(v, &r->margin); break;
    default: break;
  }
}

void applyLine(VX_LINE_DRAW_PARAMS* r, AttrId id, const VX_VARIANT& v) {
  if (applyColour(r, id, v)) return;
  switch (id) {
    case kLineType: setInt(v, &r->lineType); break;
    case kWidth: setInt(v, &r->width); break;
    case kTexture: readText(v, &r->texture); break;
    case kTextureMip: readText(v, &r->textureMip); break;
    case kTextureBkg: readText(v, &r->textureBkg); break;
    case kTextureMipBkg: readText(v, &r->textureMipBkg); break;
    case kDrawPrior: setInt(v, &r->drawPrior); break;
    case kColorSpeedCoeff:
      // convertDbl has made this attribute a double at load, so it is checked here directly and
      // not through setInt.
      if (v.type == VX_TYPE_DBL) r->colorSpeedCoeff = v.v.d;
      break;
    default: break;
  }
}

void applyArea(VX_PRES_AREA_PARAMS* r, AttrId id, const VX_VARIANT& v) {
  switch (id) {
    case kTexture: readText(v, &r->texture); break;
    case kTextureMip: readText(v, &r->textureMip); break;
    // An area has a single colour and takes the foreground one; the other three are ignored.
    case kColorFor: setColour(v, &r->color); break;
    default: break;
  }
}

}  // namespace

VxPresentation::VxPresentation() : m_defaults(), m_default(), m_current(), m_working(), m_lowest(0), m_highest(0) {}

int VxPresentation::LoadFromXml(const vxchar* text) {
  m_xml.reset();
  // Records hold pointers into the old document and are found through its user data, so they go
  // with it.
  m_cache.clear();
  const int parsed = VxFailOnNoMemory("load a presentation", [&] {
    int line = 0;
    if (!text || !m_xml.addFromText(text, kDoc, &line)) {
      trace("presentation text does not parse (line %d)", line);
      return 0;
    }
    // Conversion comes before sort(), because objects are later looked up by CodeObj as an integer
    // key.
    return m_xml.convertDec(sizeof kIntNames / sizeof *kIntNames, const_cast<const vxchar**>(kIntNames)) &&
                   m_xml.convertHex(4, const_cast<const vxchar**>(kColourNames)) &&
                   m_xml.convertDbl(1, const_cast<const vxchar**>(kRealNames)) && m_xml.sort()
               ? 1
               : 0;
  });
  if (parsed && Init()) return 1;
  m_xml.reset();
  return 0;
}

int VxPresentation::RestoreFromFile(const vxchar* path) {
  m_cache.clear();
  // No conversion and no sort here: the stored copy must already hold typed, sorted values.
  if (m_xml.restoreAsOneBlock(path) && Init()) return 1;
  m_xml.reset();
  return 0;
}

// The order matters: the records are built from m_defaults, and m_current starts as their copy so
// that elements can be formed before a variant has been chosen.
int VxPresentation::Init() {
  if (!findScaleRange()) {
    trace("presentation has no variant with scales");
    return 0;
  }
  const int defaults = m_xml.findIndFirst(kDoc, u"defaults", nullptr, nullptr);
  if (defaults < 0) {
    trace("presentation has no defaults");
    return 0;
  }
  readDefaults(defaults);
  buildDefaultRecords();
  m_current = m_default;
  return 1;
}

// Over the variants of every top-level object (the root's children count as
// top level when the objects sit inside one root element).
bool VxPresentation::findScaleRange() {
  // Starts as an inverted range that the first variant narrows. Variants 1000-50000 and
  // 20000-200000 give 1000-200000.
  m_lowest = 0xFFFFFFFFu;
  m_highest = 0;
  auto scan = [&](int obj) {
    if (!VxSameName(m_xml.getTagName(obj), u"obj")) return;
    for (int v = m_xml.getChildTagInd(obj); v >= 0; v = m_xml.getNextTagInd(v)) {
      if (!VxSameName(m_xml.getTagName(v), u"var")) continue;
      VX_VARIANT s;
      // A missing lower bound counts as 0 and a missing upper one as no limit, so either opens the
      // whole range on its side.
      const unsigned lo = m_xml.pickUpItemVal(v, u"SclMin", VX_TYPE_INT, &s) ? static_cast<unsigned>(s.v.l) : 0;
      const unsigned hi =
          m_xml.pickUpItemVal(v, u"SclMax", VX_TYPE_INT, &s) ? static_cast<unsigned>(s.v.l) : 0xFFFFFFFFu;
      if (lo < m_lowest) m_lowest = lo;
      if (hi > m_highest) m_highest = hi;
    }
  };
  // Both levels are scanned; scan() itself passes over whatever is not an "obj".
  for (int t = m_xml.getFirstTagInd(); t >= 0; t = m_xml.getNextTagInd(t)) {
    scan(t);
    for (int c = m_xml.getChildTagInd(t); c >= 0; c = m_xml.getNextTagInd(c)) scan(c);
  }
  // Fails if no variant was seen, as m_lowest is then still at its starting value.
  return m_lowest != 0xFFFFFFFFu && m_highest != 0;
}

void VxPresentation::readDefaults(int defaults) {
  // Each entry is emptied first and then given a built-in value below. The type set there is also
  // the type a document value must have to replace it.
  for (unsigned k = 0; k < kDefaults; ++k) m_defaults[k] = DefaultEntry{static_cast<uint16_t>(k), {VX_TYPE_NONE, {0}}};
  auto setInt = [&](unsigned id, vxlong l) {
    m_defaults[id].value.type = VX_TYPE_INT;
    m_defaults[id].value.v.l = l;
  };
  for (unsigned id : {kSizeMrk, kSizeTxt}) setInt(id, 20);
  for (unsigned id : {kColorBkg, kColorBkgNight}) setInt(id, 0xFFFFFF);
  for (unsigned id : {kAngle, kCodeObj, kCodeMrk, kAttrTxt, kAttrPicture, kShtMrkX, kShtMrkY, kShtTxtX, kShtTxtY,
                      kColorFor, kColorForNight, kAlign, kItal, kBold, kUnderl, kDrawPrior})
    setInt(id, 0);
  setInt(kMarg, 4);
  setInt(kWidth, 6);
  setInt(kScaleRoadOverview, 500000);
  for (unsigned id : {kFontMrk, kFontTxt, kTexture, kTextureMip, kTextureBkg, kTextureMipBkg}) {
    m_defaults[id].value.type = VX_TYPE_TEXT;
    m_defaults[id].value.v.s = u"";
  }
  m_defaults[kColorSpeedCoeff].value.type = VX_TYPE_DBL;
  m_defaults[kColorSpeedCoeff].value.v.d = 1.0;
  // The document's own defaults go over the built-in ones: an integer SizeTxt of 14 replaces 20,
  // while names without a default entry, such as LineType, are dropped by the id check.
  for (int i = defaults; i >= 0; i = m_xml.getNextItemInd(i)) {
    const AttrId id = idOf(m_xml.getItemName(i));
    VX_VARIANT v;
    // A value of another type than the built-in one is ignored.
    if (id < kDefaultCount && m_xml.getItemValue(i, &v) && v.type == m_defaults[id].value.type)
      m_defaults[id].value = v;
  }
}

// Reads the union without a type check, so the id must be one that readDefaults fills with an
// integer; textEntry needs a text one in the same way.
vxlong VxPresentation::intEntry(unsigned id) const { return m_defaults[id].value.v.l; }
const vxchar* VxPresentation::textEntry(unsigned id) const { return m_defaults[id].value.v.s; }

void VxPresentation::buildDefaultRecords() {
  const vxulong fore = cColor::SwapRBComponents(intEntry(kColorFor));
  // In the same order as the field list in setColours, background before foreground and day before
  // night.
  const uint32_t colours[] = {cColor::SwapRBComponents(intEntry(kColorBkg)), fore,
                              cColor::SwapRBComponents(intEntry(kColorBkgNight)),
                              cColor::SwapRBComponents(intEntry(kColorForNight))};
  auto setColours = [&](auto* r) {
    uint32_t* fields[] = {&r->colorBkg, &r->colorFor, &r->colorBkgNight, &r->colorForNight};
    for (int k = 0; k < 4; ++k) *fields[k] = colours[k];
  };
  Records& d = m_default;
  // Clears every field first, so those without a default, such as the picture's name, do not keep
  // values from an earlier load.
  d = Records();
  VX_MARKER_DRAW_PARAMS& m = d.marker;
  m.symbol[0] = static_cast<vxchar>(intEntry(kCodeMrk));
  m.size = intEntry(kSizeMrk);
  m.angle = intEntry(kAngle);
  m.offsetX = intEntry(kShtMrkX);
  m.offsetY = intEntry(kShtMrkY);
  setColours(&m);
  m.margin = intEntry(kMarg);
  m.fontName = textEntry(kFontMrk);
  VX_PICTURE_DRAW_PARAMS& p = d.picture;
  // Pictures have no offsets of their own and share those of the markers.
  p.offsetX = intEntry(kShtMrkX);
  p.offsetY = intEntry(kShtMrkY);
  p.margin = intEntry(kMarg);
  VX_TEXT_DRAW_PARAMS& t = d.text;
  t.fontName = textEntry(kFontTxt);
  t.size = intEntry(kSizeTxt);
  t.angle = static_cast<double>(intEntry(kAngle));
  t.offsetX = intEntry(kShtTxtX);
  t.offsetY = intEntry(kShtTxtY);
  setColours(&t);
  t.align = static_cast<uint32_t>(intEntry(kAlign));
  t.bold = intEntry(kBold);
  t.italic = intEntry(kItal);
  t.underline = intEntry(kUnderl);
  t.margin = intEntry(kMarg);
  t.attr = static_cast<uint16_t>(intEntry(kAttrTxt));
  VX_LINE_DRAW_PARAMS& l = d.line;
  // LineType has no default entry, so lines start as type 1 until an element names another.
  l.lineType = 1;
  l.overviewScale = static_cast<uint32_t>(intEntry(kScaleRoadOverview));
  setColours(&l);
  l.width = intEntry(kWidth);
  l.colorSpeedCoeff = m_defaults[kColorSpeedCoeff].value.v.d;
  l.texture = textEntry(kTexture);
  l.textureMip = textEntry(kTextureMip);
  l.textureBkg = textEntry(kTextureBkg);
  l.textureMipBkg = textEntry(kTextureMipBkg);
  for (int32_t& h : l.handles) h = -1;
  l.drawPrior = static_cast<uint32_t>(intEntry(kDrawPrior));
  d.area = {4, textEntry(kTexture), textEntry(kTextureMip), kUnresolved, kUnresolved, fore};
}

int VxPresentation::GetObjPresInd(unsigned int scale, unsigned short objCode, unsigned int* prior) const {
  // A quick refusal by the range of the whole presentation. Passing it does not mean that this
  // object has a variant for the scale; GetPresIndByObjInd settles that.
  if (scale != kAnyScale && (scale < m_lowest || scale > m_highest)) return -1;
  VX_VARIANT key;
  key.type = VX_TYPE_INT;
  key.v.l = objCode;
  const int obj = m_xml.findIndFirst(kDoc, u"obj", u"CodeObj", &key);
  // Written only when the object is found, so a caller must not read it after -1.
  if (obj >= 0 && prior) *prior = static_cast<unsigned>(GetPriorByObjInd(obj));
  return obj;
}

int VxPresentation::GetDefObjPresInd(unsigned int scale, unsigned int* prior) const {
  // The fallback object is the one whose code the defaults give as CodeObj, or 0 if they give
  // none.
  return GetObjPresInd(scale, static_cast<unsigned short>(intEntry(kCodeObj)), prior);
}

int VxPresentation::GetPriorByObjInd(int obj) const {
  VX_VARIANT v;
  return m_xml.pickUpItemVal(obj, u"prior", VX_TYPE_INT, &v) ? v.v.l : 0;
}

int VxPresentation::firstVariant(int obj) const {
  const int first = m_xml.getChildTagInd(obj);
  // An object may open with a "par" element holding its object-level parameters, which is not a
  // variant and is stepped over.
  return VxSameName(m_xml.getTagName(first), u"par") ? m_xml.getNextTagInd(first) : first;
}

int VxPresentation::GetPresIndByObjInd(int obj, unsigned int scale, unsigned int, VX_ATTRIBUTE*,
                                       unsigned int* minScale, unsigned int* maxScale) {
  // Object-level parameters of the previous object were written into m_current, and without this
  // reset they would leak into the next one. Call this before forming an object's elements.
  m_current = m_default;
  unsigned lo = 0xFFFFFFFFu, hi = 0;
  int result = -1;
  bool matched = false;
  for (int v = firstVariant(obj); v >= 0; v = m_xml.getNextTagInd(v)) {
    VX_VARIANT a, b;
    // A variant lacking either bound is left out of both the choice and the reported range.
    if (!m_xml.pickUpItemVal(v, u"SclMin", VX_TYPE_INT, &a) || !m_xml.pickUpItemVal(v, u"SclMax", VX_TYPE_INT, &b))
      continue;
    const unsigned vMin = static_cast<unsigned>(a.v.l), vMax = static_cast<unsigned>(b.v.l);
    if (vMin < lo) lo = vMin;
    if (vMax > hi) hi = vMax;
    // The first fitting variant wins, but the loop goes on to collect the full range. For variants
    // 1-100 and 50-500 at scale 70 the first is chosen, and 1 and 500 are reported.
    if (!matched && (scale == kAnyScale || (vMin <= scale && scale <= vMax))) {
      // Kept apart from result, because a fitting variant without elements gives -1 and must still
      // stop later ones from being chosen.
      matched = true;
      result = m_xml.getChildTagInd(v);
    }
  }
  // With no usable variant the range stays inverted: 0xFFFFFFFF as the minimum and 0 as the
  // maximum.
  if (minScale) *minScale = lo;
  if (maxScale) *maxScale = hi;
  return result;
}

int VxPresentation::GetPresInd(unsigned int scale, unsigned short objCode, unsigned int attrCount,
                               VX_ATTRIBUTE* attrs, unsigned int* prior, unsigned int* minScale,
                               unsigned int* maxScale) {
  // The priority is set as soon as the object is found, even if none of its variants fits the
  // scale and the result is -1.
  const int obj = GetObjPresInd(scale, objCode, prior);
  return obj < 0 ? -1 : GetPresIndByObjInd(obj, scale, attrCount, attrs, minScale, maxScale);
}

int VxPresentation::GetDefPresInd(unsigned int scale, unsigned int* prior) {
  const int obj = GetDefObjPresInd(scale, prior);
  return obj < 0 ? -1 : GetPresIndByObjInd(obj, scale, 0, nullptr, nullptr, nullptr);
}

bool VxPresentation::GetFirstDrawVarByObjInd(int obj, int* var, int* firstElem) const {
  const int v = firstVariant(obj);
  if (v < 0) return false;
  if (var) *var = v;
  // Is -1 for a variant without elements, although the call succeeds.
  if (firstElem) *firstElem = m_xml.getChildTagInd(v);
  return true;
}

bool VxPresentation::GetNextDrawVarInd(int var, int* nextVar, int* firstElem) const {
  const int v = m_xml.getNextTagInd(var);
  if (v < 0) return false;
  if (nextVar) *nextVar = v;
  if (firstElem) *firstElem = m_xml.getChildTagInd(v);
  return true;
}

// Steps through the attributes of one element: feed nextAttr back in until it no longer names a
// record, which makes the call return false.
bool VxPresentation::GetDrawVarParam(int attr, const vxchar** name, VX_VARIANT* value, int* nextAttr) const {
  if (!m_xml.getRec(attr)) return false;
  if (name) *name = m_xml.getItemName(attr);
  if (value) m_xml.getItemValue(attr, value);
  if (nextAttr) *nextAttr = m_xml.getNextItemInd(attr);
  return true;
}

bool VxPresentation::GetFirstDrawElem(int obj, int var, void** record, int* elem) {
  const int e = m_xml.getChildTagInd(var);
  if (e < 0) return false;
  if (elem) *elem = e;
  // The object's first child is passed as the source of object-level parameters. If that is a
  // variant and not a "par", its SclMin and SclMax have no id and change nothing.
  FormParams(m_xml.getChildTagInd(obj), e, record);
  return true;
}

bool VxPresentation::GetNextDrawElem(int obj, int elem, void** record, int* nextElem) {
  const int e = m_xml.getNextTagInd(elem);
  if (e < 0) return false;
  if (nextElem) *nextElem = e;
  FormParams(m_xml.getChildTagInd(obj), e, record);
  return true;
}

void VxPresentation::FormParams(int objFirstChild, int elem, void** record) {
  const vxchar* tag = m_xml.getTagName(elem);
  if (VxSameName(tag, u"mrk")) return FormMarkerParams(objFirstChild, elem, record);
  if (VxSameName(tag, u"pict")) return FormPictureParams(objFirstChild, elem, record);
  if (VxSameName(tag, u"txt")) return FormTextParams(objFirstChild, elem, record);
  if (VxSameName(tag, u"line")) return FormLineParams(objFirstChild, elem, record);
  if (VxSameName(tag, u"area")) return FormAreaParams(objFirstChild, elem, record);
  // An unknown tag yields a null record while GetFirstDrawElem and GetNextDrawElem still return
  // true, so callers have to test the record.
  if (record) *record = nullptr;
}

template <class Record, class Apply>
void VxPresentation::form(int objFirstChild, int elem, void** record, Record* current, Record* working,
                          bool withObject, Apply apply) {
  void* out = nullptr;
  // An element is compiled once. Later calls return the stored record whatever m_current holds by
  // then, until ResetCache or a new load.
  if (!GetCachedElem(elem, sizeof(Record), &out)) {
    // Written into m_current, not the working copy, so these values also serve the object's later
    // elements. Applying them again for the next element gives the same result.
    if (withObject) FormObjParams(objFirstChild);
    *working = *current;
    // Runs last, so the element's own attributes override everything inherited.
    for (int i = elem; i >= 0; i = m_xml.getNextItemInd(i)) {
      VX_VARIANT v;
      if (m_xml.getItemValue(i, &v)) apply(working, idOf(m_xml.getItemName(i)), v);
    }
    // Null when there was no memory for the cache; the caller then gets a null record.
    out = AddCachedElem(elem, sizeof(Record), working);
  }
  if (record) *record = out;
}

void VxPresentation::FormMarkerParams(int objFirstChild, int elem, void** record) {
  form(objFirstChild, elem, record, &m_current.marker, &m_working.marker, true, applyMarker);
}

void VxPresentation::FormPictureParams(int objFirstChild, int elem, void** record) {
  form(objFirstChild, elem, record, &m_current.picture, &m_working.picture, true, applyPicture);
}

void VxPresentation::FormTextParams(int objFirstChild, int elem, void** record) {
  form(objFirstChild, elem, record, &m_current.text, &m_working.text, true,
       [](VX_TEXT_DRAW_PARAMS* r, AttrId id, const VX_VARIANT& v) { applyText(r, id, v, true); });
}

void VxPresentation::FormLineParams(int objFirstChild, int elem, void** record) {
  form(objFirstChild, elem, record, &m_current.line, &m_working.line, true, applyLine);
}

void VxPresentation::FormAreaParams(int objFirstChild, int elem, void** record) {
  // Passes false because areas take nothing from the object level, which also leaves m_current as
  // it was.
  form(objFirstChild, elem, record, &m_current.area, &m_working.area, false, applyArea);
}

// The object-level element reaches the marker and text records only.
void VxPresentation::FormObjParams(int objFirstChild) {
  // Each attribute is offered to both records, and each takes only what it knows: Marg and the
  // colours land in both, SizeTxt only in the text.
  for (int i = objFirstChild; i >= 0; i = m_xml.getNextItemInd(i)) {
    VX_VARIANT v;
    if (!m_xml.getItemValue(i, &v)) continue;
    const AttrId id = idOf(m_xml.getItemName(i));
    applyMarker(&m_current.marker, id, v);
    applyText(&m_current.text, id, v, false);
  }
}

bool VxPresentation::GetCachedElem(int elem, int size, void** record) {
  const vxulong at = m_xml.GetUserData(elem);
  // 0xFFFFFFFF marks an element without a record. The sum is made in 64 bits so that it cannot
  // wrap: offset 64 with size 40 needs at least 104 bytes in the cache.
  if (at == 0xFFFFFFFFu || size < 0 || uint64_t(at) + size > m_cache.size() * sizeof(uint64_t)) return false;
  // Points into m_cache, whose buffer may move when AddCachedElem enlarges it, so a record should
  // be used before another element is compiled.
  if (record) *record = reinterpret_cast<unsigned char*>(m_cache.data()) + at;
  return true;
}

void* VxPresentation::AddCachedElem(int elem, int size, void* record) {
  if (size <= 0 || !record || !m_xml.getRec(elem)) return nullptr;
  const size_t at = m_cache.size();
  try {
    // Rounded up to whole 8-byte words, which keeps the start of every record aligned for its
    // doubles and pointers: 52 bytes take 7 words, and the next record starts at byte 56.
    m_cache.resize(at + (static_cast<size_t>(size) + 7) / 8, 0);
  } catch (...) {
    // Only a lack of memory is absorbed. The user data has not been set yet, so the element is
    // simply compiled again on the next request.
    VxRethrowUnlessNoMemory();
    trace("no memory to cache a draw element");
    return nullptr;
  }
  unsigned char* p = reinterpret_cast<unsigned char*>(m_cache.data() + at);
  std::memcpy(p, record, static_cast<size_t>(size));
  // The position was counted in words, but GetCachedElem expects bytes.
  m_xml.SetUserData(elem, static_cast<unsigned>(at * sizeof(uint64_t)));
  return p;
}

// Overwrites an existing record in place, so its size must be the one it was cached with. Without
// a cached record nothing happens; the result is 0 either way.
int VxPresentation::StoreChachedElem(int elem, int size, void* record) {
  void* cached = nullptr;
  if (record && GetCachedElem(elem, size, &cached)) std::memcpy(cached, record, static_cast<size_t>(size));
  return 0;
}

void VxPresentation::ResetCache() {
  m_cache.clear();
  // Offsets left behind would point into the records compiled next, and an element could then be
  // given another one's record.
  m_xml.ResetAllUserData();
}
