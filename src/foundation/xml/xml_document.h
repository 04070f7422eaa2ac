// cXml: one or more XML texts held as a flat array of 20-byte records with
// interned names and pooled values, a strict small parser, number conversion,
// a sorted lookup index and the "MXXV" binary image. Foundation layer.
#pragma once
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/vx_types.h"

// One record; its in-memory layout is the image layout (little-endian hosts).
// Its 16-bit names and links hold a document of up to 65,535 records with
// name pools of 64 Ki units, all an image can hold; a larger document keeps
// its names and links in a 32-bit side table instead (see cXml::isWide).
struct VX_XML_REC {
  vxulong value;     // bits 0-29 position, bit 30 converted, bit 31 last record
  uint16_t source;   // position in the source-name pool
  uint16_t tag;      // position in the tag-name pool
  uint16_t item;     // position in the item-name pool, 0xFFFF: no attribute
  uint16_t parent;   // record index, 0xFFFF: none
  uint16_t child;    // first child element, 0xFFFF: none
  uint16_t sibling;  // next sibling element, 0xFFFF: none
  vxulong user;      // owner's word
};
static_assert(sizeof(VX_XML_REC) == 20, "records are stored as 20 bytes");

enum VX_TYPE_VALUE : vxulong { VX_TYPE_NONE = 0, VX_TYPE_INT = 1, VX_TYPE_DBL = 3, VX_TYPE_TEXT = 4 };

struct VX_VARIANT {
  vxulong type;
  union {
    vxlong l;
    double d;
    const vxchar* s;
    const char* a;  // 8-bit text (map properties)
    void* p;        // a handle
  } v;
};

class cXmlImageSource;

class cXml {
 public:
  enum VX_TYPE_CONV { CONV_DEC = 1, CONV_HEX = 2, CONV_BIN = 3, CONV_DBL = 4 };
  static const vxulong kNoValue = 0xFFFFFFFFu;
  static const vxulong kLastBit = 0x80000000u;
  static const vxulong kConvBit = 0x40000000u;
  static const vxulong kPosMask = 0x3FFFFFFFu;
  static const uint16_t kNone = 0xFFFF;
  // "None" in the 32-bit names and links of a wide document.
  static const uint32_t kNoLink = 0xFFFFFFFFu;
  // Record indexes stay non-negative ints.
  static const unsigned kMaxRecords = 0x7FFFFFFFu;
  static const unsigned kHeaderSize = 104;
  static const unsigned kSections = 9;

  cXml();
  ~cXml();
  cXml(const cXml&) = delete;
  cXml& operator=(const cXml&) = delete;

  void reset();
  int addFromText(const vxchar* text, const vxchar* source, int* line);
  // Whether the last text given to addFromText ended inside an element or a
  // tag: accepted by the parse (the end of text is success in every state),
  // but a caller that needs a whole document refuses it.
  bool lastTextEndedInside() const { return m_endedInside; }
  int addFromFile(const vxchar* path, const vxchar* source, int* line);
  int sort();
  int convertDec(int n, const vxchar** names) { return convert(CONV_DEC, n, names); }
  int convertHex(int n, const vxchar** names) { return convert(CONV_HEX, n, names); }
  int convertBin(int n, const vxchar** names) { return convert(CONV_BIN, n, names); }
  int convertDbl(int n, const vxchar** names) { return convert(CONV_DBL, n, names); }
  int convert(VX_TYPE_CONV kind, int n, const vxchar** names);
  int moveToOneBlock();
  vxulong computeCrc() const;

  // Image: the file forms go through the byte forms below.
  int store(const vxchar* path);
  int restore(const vxchar* path);
  int restoreAsOneBlock(const vxchar* path);
  int storeImage(vx_vector<unsigned char>* out) const;
  int restoreImage(const unsigned char* data, size_t size, bool asOneBlock);

  // Navigation: -1 or null for a bad index.
  int getFirstTagInd() const { return m_recs.getCount() ? 0 : -1; }
  int getChildTagInd(int i) const;
  int getParentTagInd(int i) const;
  int getNextTagInd(int i) const;
  int getNextItemInd(int i) const;
  int getPrevItemInd(int i) const;
  const vxchar* getTagName(int i) const;
  const vxchar* getItemName(int i) const;
  const vxchar* getXmlName(int i) const;
  const vxchar* getItemValue(int i) const;
  const vxchar* getItemText(int i) const;
  int goToChildTag(int tag, int n, const vxchar* name) const;
  int getChildTagsNumber(int tag, const vxchar* name) const;
  int pickUpTagInd(int i, const vxchar* name, bool* testFirst) const;
  int pickUpItemVal(int i, const vxchar* name, VX_TYPE_VALUE type, VX_VARIANT* v) const;
  int getItemValue(int i, VX_VARIANT* v) const;
  int setItemValue(int i, VX_VARIANT* v);
  vxulong GetUserData(int i) const;
  int SetUserData(int i, unsigned v);
  void ResetAllUserData();
  int findInd(const vxchar* source, const vxchar* tag, const vxchar* item, const VX_VARIANT* value) const;
  int findIndFirst(const vxchar* source, const vxchar* tag, const vxchar* item, const VX_VARIANT* value) const;

  unsigned getRecordsNumber() const { return m_recs.getCount(); }
  const VX_XML_REC* getRec(int i) const;
  // A document beyond what 16-bit record indexes and name positions hold:
  // it is parsed, sorted and searched as any other, but has no image (store
  // refuses it), as the image format keeps 16-bit records.
  bool isWide() const { return m_wide; }

  vxlong m_lastTop;
  vxulong m_ownerStamp;
  vxulong m_changes;
  vxulong m_sorted;
  vxulong m_converted;
  vxulong m_loaded;

 private:
  bool m_endedInside = false;
  friend class cXmlParser;
  friend struct cXmlRecOrder;
  friend int CmpSortXlmRecW(const cXml* doc, const void* a, const void* b);
  friend int CmpSearchXlmRecExW(void* doc, const void* key, const void* entry);
  // The names and links of a record of a wide document (kNoLink for none).
  struct Links {
    uint32_t source, tag, item, parent, child, sibling;
  };
  VX_XML_REC* rec(unsigned i) const { return reinterpret_cast<VX_XML_REC*>(m_recs.getByIndex(i, nullptr)); }
  Links* links(unsigned i) const { return reinterpret_cast<Links*>(m_links.getByIndex(i, nullptr)); }
  static uint32_t wideOf(uint16_t v) { return v == kNone ? kNoLink : v; }
  uint32_t sourceOf(unsigned i) const { return m_wide ? links(i)->source : rec(i)->source; }
  uint32_t tagOf(unsigned i) const { return m_wide ? links(i)->tag : wideOf(rec(i)->tag); }
  uint32_t itemOf(unsigned i) const { return m_wide ? links(i)->item : wideOf(rec(i)->item); }
  uint32_t parentOf(unsigned i) const { return m_wide ? links(i)->parent : wideOf(rec(i)->parent); }
  uint32_t childOf(unsigned i) const { return m_wide ? links(i)->child : wideOf(rec(i)->child); }
  uint32_t siblingOf(unsigned i) const { return m_wide ? links(i)->sibling : wideOf(rec(i)->sibling); }
  // The sort-index entry at p (16 or 32 bits, as the document is).
  unsigned entryAt(const void* p) const {
    return m_wide ? *static_cast<const uint32_t*>(p) : *static_cast<const uint16_t*>(p);
  }
  const cMemStruct& sortIndex() const { return m_wide ? m_sortWide : m_sortIndex; }
  // Moves every record's names and links into the side table; 0 without memory.
  int widen();
  const vxchar* nameIn(const cIndStr& index, uint32_t pos) const;
  const vxchar* valueText(const VX_XML_REC* r) const;
  const unsigned char* convertedAt(const VX_XML_REC* r) const;
  cMemStruct* section(unsigned k);
  const cMemStruct* section(unsigned k) const { return const_cast<cXml*>(this)->section(k); }
  void fillHeader(unsigned char* h, const VX_FILE_SECTION* s) const;
  bool imageIsConsistent() const;
  bool recordIsConsistent(unsigned i) const;
  int restoreFrom(cXmlImageSource& src, bool asOneBlock);
  int restoreSections(cXmlImageSource& src, bool asOneBlock);
  int restoreFile(const vxchar* path, bool asOneBlock);
  int storeFile(const vxchar* path);
  int addFromFileText(const vxchar* path, const vxchar* source, int* line);
  int storeImageInto(vx_vector<unsigned char>* out) const;
  bool loadSections(cXmlImageSource& src, const VX_FILE_SECTION* s, bool asOneBlock);

  cMemStruct m_recs;
  cIndStr m_tags;
  cIndStr m_items;
  cMemStruct m_values;
  cMemStruct m_sources;
  cMemStruct m_sortIndex;
  cMemStruct m_convValues;
  cMemStruct m_block;
  bool m_wide = false;
  cMemStruct m_links;     // Links per record, while wide
  cMemStruct m_sortWide;  // the 32-bit sort index, while wide
};

// Order of two sort-index entries of doc: source, tag, attribute, value.
int CmpSortXlmRecW(const cXml* doc, const void* a, const void* b);
// A packed key (see findInd) against one sort-index entry of doc.
int CmpSearchXlmRecExW(void* doc, const void* key, const void* entry);
// The same two comparisons for the document last sorted or searched (sort
// and findInd set it; engine thread only); a destroyed document is let go.
int CmpSortXlmRecW(const void* a, const void* b);
int CmpSearchXlmRecW(const void* key, const void* entry);
