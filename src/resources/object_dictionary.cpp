// VxDictionary: loading (typed attributes, the flags in binary digits),
// the cache image, lookups, value lists and code sets.
#include "resources/object_dictionary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "foundation/checksums/standard_crc32.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/text/string_proc.h"
#include "resources/exact_name.h"

namespace {

// Turns dictionary XML, or a checksummed binary copy of it, into one typed document and answers
// lookups and tree walks on it. Both ways in check the tree, derive the marks and end in
// finishLoad, which drops whatever was built on the previous document. Entries are plain record
// indexes: elementOf and attrOf let a caller pass any record of an element, and the walks build on
// them. Value lists keep pointers to the document's text, and code sets are rebuilt on request, so
// neither outlives the next successful load.
const vxchar* const kDoc = u"XML";
// Value lists map values to slots; a hostile "val" must not size a huge table.
const vxlong kMaxListValue = 0xFFFF;

const vxulong kTrailerTag = 0x4B435842;  // the bytes "BXCK"

// Low byte first, whatever the byte order of the machine: 0x4B435842 goes out as 42 58 43 4B,
// which reads "BXCK" in the file.
void putU32(unsigned char* p, vxulong v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Only the top byte needs the cast: shifted as a plain int, a value of 0x80 or more would run into
// the sign bit.
vxulong getU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<vxulong>(p[3]) << 24);
}

// "flags" are written in binary digits without a prefix ("10000" is 16).
vxulong binaryDigits(const vxchar* text) {
  const vxchar* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) p += 2;
  vxulong v = 0;
  // Stops at the first character that is not a binary digit, and text without digits gives 0.
  // "1010000" runs through 1, 2, 5, 10, 20, 40 to 80, which is VX_MARK_DRAW with VX_MARK_SEARCH.
  for (; *p == '0' || *p == '1'; ++p) v = (v << 1) | static_cast<vxulong>(*p - '0');
  return v;
}

}  // namespace

VxDictionary::VxDictionary()
    : m_snapshot(0),
      m_union(0),
      m_restored(false),
      m_detectable(),
      m_detectableCount(0),
      m_allSearch(1),
      m_allDraw(1),
      m_allDetect(1) {}

VxDictionary::~VxDictionary() { clearLists(); }

// The tables are owned through raw pointers. Slots freed by RemoveListItemSet hold null, which
// delete accepts. Every slot number handed out earlier is void afterwards.
void VxDictionary::clearLists() {
  for (ListTable* t : m_lists) delete t;
  m_lists.clear();
}

int VxDictionary::LoadFromXml(const vxchar* text) {
  m_xml.reset();
  m_restored = false;
  const int loaded = VxFailOnNoMemory("load a dictionary", [&] {
    int line = 0;
    if (!text || !m_xml.addFromText(text, kDoc, &line)) {
      trace("dictionary text does not parse (line %d)", line);
      return 0;
    }
    // The flags are typed as integers first and then given their binary value.
    vx_vector<int> flags;
    // The positions and the binary values are collected while the flags are still text; once
    // convertDec has run, "10000" would be the number ten thousand and its digits would be gone.
    for (unsigned i = 0; i < m_xml.getRecordsNumber(); ++i)
      if (VxSameName(m_xml.getItemName(static_cast<int>(i)), u"flags") && m_xml.getItemValue(static_cast<int>(i)))
        flags.push_back(static_cast<int>(i));
    vx_vector<vxulong> values;
    for (int i : flags) values.push_back(binaryDigits(m_xml.getItemValue(i)));
    const vxchar* names[] = {u"code", u"type", u"val", u"sclmaxtex", u"flags"};
    if (!m_xml.convertDec(5, names)) return 0;
    // Puts the binary values over the decimal ones. This comes before sort(), so that the document
    // is sorted on its final typed values.
    for (size_t k = 0; k < flags.size(); ++k) {
      VX_VARIANT v;
      v.type = VX_TYPE_INT;
      v.v.l = static_cast<vxlong>(values[k]);
      m_xml.setItemValue(flags[k], &v);
    }
    return m_xml.sort() && m_xml.moveToOneBlock() ? 1 : 0;
  });
  // Marks are derived by recursive walks: a tree they cannot walk is refused.
  if (!loaded || !treeIsSound()) {
    if (loaded) trace("dictionary tree is deeper than the walks allow or not a tree");
    m_xml.reset();
    return 0;
  }
  InitMarks();
  return finishLoad();
}

// Runs after InitMarks on both loading paths, so the snapshot already includes the derived marks
// and IsChanged reports only later changes.
int VxDictionary::finishLoad() {
  clearLists();
  m_codes.clear();
  TakeSnapshot();
  return 1;
}

// The image alone cannot tell a flipped byte in a name, a flags word or the
// sort index from the real thing, so the whole copy is read and checked
// against its trailer before the image checks run.
int VxDictionary::RestoreFromFile(const vxchar* path) {
  m_restored = false;
  m_xml.reset();
  vx_vector<unsigned char> bytes;
  const int read = VxFailOnNoMemory("read a dictionary copy", [&] {
    cBinaryFile f;
    if (!path || !f.openW(path)) return 0;
    const long length = f.getLength();
    if (length < 0 || length > 0x7FFFFFFF) return 0;
    bytes.resize(static_cast<size_t>(length));
    // An empty file counts as read here; RestoreFromCopy then refuses it as shorter than a
    // trailer.
    return length == 0 || (f.positFromBeg(0) && f.readTestLength(bytes.data(), static_cast<unsigned>(length))) ? 1 : 0;
  });
  if (read && RestoreFromCopy(bytes.data(), bytes.size())) return 1;
  // No copy at all is the first start, which the catalog reports itself.
  if (path && VxProbeFile(path) != VxFileState::missing) trace(u"dictionary copy '%s' is not restored", path);
  return 0;
}

int VxDictionary::RestoreFromCopy(const unsigned char* data, size_t size) {
  m_restored = false;
  m_xml.reset();
  // Must precede the subtraction, which would wrap round for fewer than 8 bytes. In a copy of 108
  // bytes the image is 100 long, the checksum stands at 100 and the tag at 104.
  if (!data || size < kTrailerSize) return 0;
  const size_t image = size - kTrailerSize;
  // The tag is compared first because it costs nothing, and the size is bounded before the cast,
  // so the checksum is never taken over a shortened length.
  if (getU32(data + image + 4) != kTrailerTag || image > 0xFFFFFFFFu ||
      getU32(data + image) != PTQ2_Crc32(data, static_cast<vxulong>(image))) {
    trace("dictionary copy does not match its checksum");
    return 0;
  }
  return RestoreFromImage(data, image);
}

int VxDictionary::RestoreFromImage(const unsigned char* data, size_t size) {
  m_restored = false;
  return finishRestore(m_xml.restoreImage(data, size, true));
}

// A copy restores only with a category tree the marks can be derived on.
int VxDictionary::finishRestore(int restored) {
  if (!restored) return 0;
  if (!treeIsSound() || !InitMarks()) {
    trace("dictionary copy holds no sound category tree");
    m_xml.reset();
    return 0;
  }
  // Set only once the tree and the marks are good, so a refused copy leaves an empty document that
  // does not count as restored.
  m_restored = true;
  return finishLoad();
}

// Returns 0 without a path or with an empty document. It does not touch the restored flag or the
// snapshot; MarkStored does that.
int VxDictionary::StoreToFile() {
  const vxchar* path = m_cachePath.getPathU();
  if (!path || !m_xml.getRecordsNumber()) return 0;
  return VxFailOnNoMemory("store a dictionary copy", [&] {
    vx_vector<unsigned char> bytes;
    // Leaves room for the trailer, so that the total still fits the 32-bit length given to
    // write().
    if (!m_xml.storeImage(&bytes) || bytes.size() > 0xFFFFFFFFu - kTrailerSize) return 0;
    const size_t image = bytes.size();
    bytes.resize(image + kTrailerSize);
    // The buffer has already grown by the trailer, so the checksum is limited to the image bytes,
    // the same range RestoreFromCopy checks.
    putU32(bytes.data() + image, PTQ2_Crc32(bytes.data(), static_cast<vxulong>(image)));
    putU32(bytes.data() + image + 4, kTrailerTag);
    cBinaryFile f;
    if (!f.createW(path, true)) return 0;
    if (!f.write(bytes.data(), static_cast<unsigned>(bytes.size()))) {
      f.abort();
      return 0;
    }
    // A failure while closing counts as a failed store too.
    return f.close();
  });
}

void VxDictionary::SetRestorePath(const vxchar* path) { m_cachePath.setFileNameU(path); }

// The element that holds record ind: its first record.
int VxDictionary::elementOf(int ind) const {
  // An element's records lie side by side and its last one carries kLastBit, so the walk goes back
  // until the record before is such a last one. With elements at records 0-2 and 3-5, index 5
  // gives 3. An index without a record gives -1.
  if (!m_xml.getRec(ind)) return -1;
  while (ind > 0 && !(m_xml.getRec(ind - 1)->value & cXml::kLastBit)) --ind;
  return ind;
}

// Forward from ind, then back within the same element.
int VxDictionary::attrOf(int ind, const vxchar* name) const {
  if (!m_xml.getRec(ind) || !name) return -1;
  // If a name occurs twice in an element, the one at or after ind wins; only then is the nearest
  // one before ind taken.
  for (int i = ind; i >= 0; i = m_xml.getNextItemInd(i))
    if (VxSameName(m_xml.getItemName(i), name)) return i;
  const int first = elementOf(ind);
  for (int i = ind - 1; i >= first; --i)
    if (VxSameName(m_xml.getItemName(i), name)) return i;
  return -1;
}

const vxchar* VxDictionary::textOf(int ind, const vxchar* name) const {
  return m_xml.getItemValue(attrOf(ind, name));
}

// -1 stands for a missing attribute and for one that is not an integer, so a stored -1 cannot be
// told from them. Status marks are read by GetStatusMarksByInd instead, which gives 0 in those
// cases.
int VxDictionary::numberOf(int ind, const vxchar* name) const {
  VX_VARIANT v;
  if (!m_xml.getItemValue(attrOf(ind, name), &v) || v.type != VX_TYPE_INT) return -1;
  return v.v.l;
}

namespace {

// Codes are integers after loading, so the key has to be typed the same way to match.
VX_VARIANT codeKey(unsigned short code) {
  VX_VARIANT v;
  v.type = VX_TYPE_INT;
  v.v.l = code;
  return v;
}

// Holds the caller's pointer, not a copy; the text must last until the lookup is done.
VX_VARIANT acronKey(const vxchar* acron) {
  VX_VARIANT v;
  v.type = VX_TYPE_TEXT;
  v.v.s = acron;
  return v;
}

}  // namespace

// Objects are found by their first attribute (findIndFirst); categories and
// attribute definitions by the matching attribute itself.
int VxDictionary::GetIndByObjCode(unsigned short code) const {
  const VX_VARIANT v = codeKey(code);
  return m_xml.findIndFirst(kDoc, u"obj", u"code", &v);
}

int VxDictionary::GetIndByObjAcron(const vxchar* acron) const {
  const VX_VARIANT v = acronKey(acron);
  return acron ? m_xml.findIndFirst(kDoc, u"obj", u"acron", &v) : -1;
}

int VxDictionary::GetIndByCatAcron(const vxchar* acron) const {
  const VX_VARIANT v = acronKey(acron);
  return acron ? m_xml.findInd(kDoc, u"category", u"acron", &v) : -1;
}

int VxDictionary::GetIndByAttrCode(unsigned short code) const {
  const VX_VARIANT v = codeKey(code);
  return m_xml.findInd(kDoc, u"attrDef", u"code", &v);
}

int VxDictionary::GetIndByAttrAcron(const vxchar* acron) const {
  const VX_VARIANT v = acronKey(acron);
  return acron ? m_xml.findInd(kDoc, u"attrDef", u"acron", &v) : -1;
}

// 65535 means no code. Larger numbers keep their low 16 bits, so 65537 would come out as 1.
unsigned short VxDictionary::GetCodeByInd(int ind) const {
  const int code = numberOf(ind, u"code");
  return code < 0 ? 65535 : static_cast<unsigned short>(code);
}

int VxDictionary::GetCodeAttrLabel() const {
  // attrLabel is not among the names LoadFromXml converts, so it is still text and is parsed here.
  const int i = m_xml.findInd(kDoc, u"header", u"attrLabel", nullptr);
  const vxchar* text = m_xml.getItemValue(i);
  return text ? cStrProc::TokenToLongU(text, nullptr) : -1;
}

bool VxDictionary::GetValue(int ind, const vxchar* name, VX_VARIANT* value, int* attrInd) const {
  const int i = attrOf(ind, name);
  // Written even when nothing is found (-1) or when value is null and the result is false.
  if (attrInd) *attrInd = i;
  return value && m_xml.getItemValue(i, value) != 0;
}

const vxchar* VxDictionary::GetValue(int ind, const vxchar* name, int* attrInd) const {
  const int i = attrOf(ind, name);
  if (attrInd) *attrInd = i;
  return m_xml.getItemValue(i);
}

int VxDictionary::GetValueInd(int ind, const vxchar* name) const { return attrOf(ind, name); }

// Gives -1 without a list, otherwise the number of values, or max + 1 when there are more than
// max. "3,7;12" with max 2 stores 3 and 7 and returns 3. With a null out the values are only
// counted.
int VxDictionary::GetListValuesByInd(int ind, int max, int* out) const {
  const vxchar* p = GetValueByInd(ind);
  if (!p) return -1;
  int n = 0;
  for (;;) {
    // Reached again only after a separator, so a list of exactly max values still returns its true
    // count.
    if (n == max) return max + 1;
    const vxchar* end = p;
    const vxlong v = cStrProc::TokenToLongU(p, &end);
    if (out) out[n] = v;
    ++n;
    const vxchar* sep = cStrProc::FindFirstCharSetU(end, u",;|");
    if (!sep) return n;
    p = sep + 1;
  }
}

vxulong VxDictionary::GetStatusMarks(int ind, int* flagsAttr) const {
  const int i = attrOf(ind, u"flags");
  if (flagsAttr) *flagsAttr = i;
  return GetStatusMarksByInd(i);
}

vxulong VxDictionary::GetStatusMarksByInd(int flagsAttr) const {
  VX_VARIANT v;
  if (!m_xml.getItemValue(flagsAttr, &v) || v.type != VX_TYPE_INT) return 0;
  // Unsigned, because VX_MARK_USED is the top bit and the marks are tested as a bit mask.
  return static_cast<vxulong>(v.v.l);
}

bool VxDictionary::named(int ind, const vxchar* tag) const { return VxSameName(m_xml.getTagName(ind), tag); }

bool VxDictionary::IsObject(int ind) const { return named(ind, u"obj"); }
bool VxDictionary::IsCategory(int ind) const { return named(ind, u"category"); }

int VxDictionary::GetIndChild(int ind) const { return m_xml.getChildTagInd(elementOf(ind)); }

// A category directly under "objects" has no parent category and gives -1.
int VxDictionary::GetIndParentCat(int ind) const {
  const int p = m_xml.getParentTagInd(elementOf(ind));
  return IsCategory(p) ? p : -1;
}

bool VxDictionary::usable(int ind, bool usedOnly) const { return !usedOnly || IsUsed(ind); }

int VxDictionary::objectsElement() const { return m_xml.findIndFirst(kDoc, u"objects", nullptr, nullptr); }

// The element of ind itself is the first candidate, then those that follow it on the same level.
int VxDictionary::firstTagged(int ind, const vxchar* tag, bool usedOnly) const {
  for (int i = elementOf(ind); i >= 0; i = m_xml.getNextTagInd(i))
    if (named(i, tag) && usable(i, usedOnly)) return i;
  return -1;
}

int VxDictionary::GetIndFirstCat(bool usedOnly) const {
  return GetIndFirstCat(m_xml.getChildTagInd(objectsElement()), usedOnly);
}
int VxDictionary::GetIndFirstCat(int ind, bool usedOnly) const { return firstTagged(ind, u"category", usedOnly); }
// The next element of that tag after ind's element. The result always lies
// after ind: in a damaged image the element an index belongs to (found from
// the last-record marks) can lie before an earlier step of the walk, and a
// walk that went back could go round for ever.
int VxDictionary::nextTagged(int ind, const vxchar* tag, bool usedOnly) const {
  const int next = firstTagged(m_xml.getNextTagInd(elementOf(ind)), tag, usedOnly);
  return next > ind ? next : -1;
}

int VxDictionary::GetIndNextCat(int ind, bool usedOnly) const { return nextTagged(ind, u"category", usedOnly); }
// Starts at the given element and does not descend: to list a category's objects, pass GetIndChild
// of it. GetIndFirstAttrObj does that step itself.
int VxDictionary::GetIndFirstObj(int ind, bool usedOnly) const { return firstTagged(ind, u"obj", usedOnly); }
int VxDictionary::GetIndNextObj(int ind, bool usedOnly) const { return nextTagged(ind, u"obj", usedOnly); }
int VxDictionary::GetIndFirstAttrObj(int ind) const { return firstTagged(GetIndChild(ind), u"attr", false); }
int VxDictionary::GetIndNextAttrObj(int ind) const { return nextTagged(ind, u"attr", false); }

int VxDictionary::CrtListItemSet(const vxchar* attr) {
  if (!attr) return -1;
  VX_VARIANT key;
  key.type = VX_TYPE_TEXT;
  key.v.s = attr;
  // The search lands on the matching attribute; the children are reached from the element's first
  // record.
  const int list = elementOf(m_xml.findInd(kDoc, u"list", u"attr", &key));
  if (list < 0) return -1;
  int slot = -1;
  const int made = VxFailOnNoMemory("make a value list", [&] {
    ListTable* table = new ListTable();
    try {
      for (int c = m_xml.getChildTagInd(list); c >= 0; c = m_xml.getNextTagInd(c)) {
        const int v = numberOf(c, u"val");
        if (v < 0 || v > kMaxListValue) continue;
        // Values are used as positions, so gaps become empty items: values 3 and 7 make a table of
        // 8 with six empty places. A repeated value keeps its last item.
        if (table->size() <= static_cast<size_t>(v)) table->resize(v + 1, ListItem{nullptr, nullptr});
        (*table)[v] = ListItem{textOf(c, u"acron"), textOf(c, u"name")};
      }
      // A freed slot is used again before the vector grows, which leaves the numbers of the other
      // slots as they are.
      auto empty = std::find(m_lists.begin(), m_lists.end(), nullptr);
      if (empty == m_lists.end()) empty = m_lists.insert(m_lists.end(), nullptr);
      *empty = table;
      slot = static_cast<int>(empty - m_lists.begin());
    } catch (...) {
      // Until it is stored in m_lists the table belongs to this function alone, so it is freed
      // here before the exception goes on to VxFailOnNoMemory.
      delete table;
      throw;
    }
    return 1;
  });
  return made ? slot : -1;
}

// Null for an unknown or freed slot, for a value outside the table and for a gap in it.
const vxchar* VxDictionary::GetItemNameByItenVal(int slot, int value) const {
  if (slot < 0 || static_cast<size_t>(slot) >= m_lists.size() || !m_lists[slot]) return nullptr;
  const ListTable& t = *m_lists[slot];
  return value >= 0 && static_cast<size_t>(value) < t.size() ? t[value].name : nullptr;
}

const vxchar* VxDictionary::GetItemAcronByItenVal(int slot, int value) const {
  if (slot < 0 || static_cast<size_t>(slot) >= m_lists.size() || !m_lists[slot]) return nullptr;
  const ListTable& t = *m_lists[slot];
  return value >= 0 && static_cast<size_t>(value) < t.size() ? t[value].acron : nullptr;
}

void VxDictionary::RemoveListItemSet(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= m_lists.size()) return;
  delete m_lists[slot];
  // The slot stays in place as null, since erasing it would renumber the lists after it.
  m_lists[slot] = nullptr;
}

int VxDictionary::CreateCodesSetByMark(VX_MARK_DICT_ITEM mark, unsigned short** codes) {
  m_codes.clear();
  const int made = VxFailOnNoMemory("make a code set", [&] {
    collectCodes(objectsElement(), mark, 0);
    // IsInCreatedSet searches by halving and needs the codes in ascending order.
    std::sort(m_codes.begin(), m_codes.end());
    return 1;
  });
  if (!made) m_codes.clear();
  // The array belongs to the dictionary and lasts until the next code set or load. If memory ran
  // out the set is empty, never partial.
  if (codes) *codes = m_codes.p_arr();
  return static_cast<int>(m_codes.size());
}

bool VxDictionary::IsInCreatedSet(unsigned short code) const {
  return std::binary_search(m_codes.begin(), m_codes.end(), code);
}

int VxDictionary::GetListDetectableObj(int** indexes) {
  m_detectableCount = 0;
  collectDetectable(objectsElement(), 0);
  // Hands out the member array itself, which the next call overwrites.
  if (indexes) *indexes = m_detectable;
  return m_detectableCount;
}
