// VxDictionary: one family of map objects as a tree of categories and
// objects with codes, names and per-user marks (draw, search, detect, used),
// attribute definitions and value lists; loaded from XML or from its ".bxml"
// binary copy, which keeps the marks. Resources layer; engine thread only.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/vx_types.h"
#include "foundation/xml/xml_document.h"

// The mark bits of an entry's flags word.
enum VX_MARK_DICT_ITEM : vxulong {
  VX_MARK_DETECTABLE = 0x00000001,
  VX_MARK_DRAW = 0x00000010,
  VX_MARK_DETECT = 0x00000020,
  VX_MARK_SEARCH = 0x00000040,
  VX_MARK_DETECT2 = 0x00000080,
  VX_MARK_DRAW_MIXED = 0x10000000,
  VX_MARK_DETECT_MIXED = 0x20000000,
  VX_MARK_SEARCH_MIXED = 0x40000000,
  VX_MARK_DETECT2_MIXED = 0x01000000,
  VX_MARK_USED = 0x80000000,
};

// Entries are addressed by the document index of any of their attributes
// (-1 = none).
class VxDictionary : public VxOwnNewDelete {
 public:
  static const int kMaxDetectable = 16;

  VxDictionary();
  ~VxDictionary();
  VxDictionary(const VxDictionary&) = delete;
  VxDictionary& operator=(const VxDictionary&) = delete;

  // Loading and the cache file. The file is the document's image followed by
  // a trailer (its standard CRC-32, then the bytes "BXCK"); a copy whose
  // trailer is missing or does not match is refused, so it is rebuilt from
  // the archive.
  static constexpr size_t kTrailerSize = 8;
  int LoadFromXml(const vxchar* text);
  int RestoreFromFile(const vxchar* path);
  // The same from the bytes of a whole cache file.
  int RestoreFromCopy(const unsigned char* data, size_t size);
  // The same from the image alone, the trailer already checked (the fuzz
  // target's entry).
  int RestoreFromImage(const unsigned char* data, size_t size);
  int StoreToFile();
  void SetRestorePath(const vxchar* path);
  vxulong GetXmlCrc() const { return m_xml.computeCrc(); }
  // The document itself: the category search tags keep, in each element's
  // user data, the tag that matched it.
  cXml* GetXml() { return &m_xml; }
  // The archive entry stamp kept inside the document and its image.
  vxulong GetStamp() const { return m_xml.m_ownerStamp; }
  void SetStamp(vxulong stamp) { m_xml.m_ownerStamp = stamp; }
  // The change counter against the snapshot taken when handed out.
  void TakeSnapshot() { m_snapshot = m_xml.m_changes; }
  bool IsChanged() const { return m_xml.m_changes != m_snapshot; }
  // Every value change so far, marks included.
  vxulong GetChangeCount() const { return m_xml.m_changes; }
  // Restored from the cache file, or stored to it since it was handed out.
  bool IsRestored() const { return m_restored; }
  void MarkStored() {
    m_restored = true;
    TakeSnapshot();
  }

  // Lookups.
  int GetIndByObjCode(unsigned short code) const;
  int GetIndByObjAcron(const vxchar* acron) const;
  int GetIndByCatAcron(const vxchar* acron) const;
  int GetIndByAttrCode(unsigned short code) const;
  int GetIndByAttrAcron(const vxchar* acron) const;
  unsigned short GetCodeByInd(int ind) const;
  const vxchar* GetAcronByInd(int ind) const { return textOf(ind, u"acron"); }
  const vxchar* GetNameByInd(int ind) const { return textOf(ind, u"name"); }
  const vxchar* GetAttrFormatByInd(int ind) const { return textOf(ind, u"format"); }
  const vxchar* GetValueByInd(int ind) const { return textOf(ind, u"vals"); }
  int GetAttrTypeByInd(int ind) const { return numberOf(ind, u"type"); }
  int GetMaxScaleTextureByInd(int ind) const { return numberOf(ind, u"sclmaxtex"); }
  int GetAttrFlagsByInd(int ind) const { return numberOf(ind, u"flags"); }
  int GetAttrTypeByCode(unsigned short code) const { return GetAttrTypeByInd(GetIndByAttrCode(code)); }
  int GetCodeAttrLabel() const;
  bool GetValue(int ind, const vxchar* name, VX_VARIANT* value, int* attrInd) const;
  const vxchar* GetValue(int ind, const vxchar* name, int* attrInd) const;
  int GetValueInd(int ind, const vxchar* name) const;
  int GetListValuesByInd(int ind, int max, int* out) const;
  vxulong GetStatusMarks(int ind, int* flagsAttr = nullptr) const;
  vxulong GetStatusMarksByInd(int flagsAttr) const;
  bool IsUsed(int ind) const { return (GetStatusMarks(ind, nullptr) & VX_MARK_USED) != 0; }

  // The tree.
  bool IsObject(int ind) const;
  bool IsCategory(int ind) const;
  int GetIndChild(int ind) const;
  int GetIndParentCat(int ind) const;
  int GetIndFirstCat(bool usedOnly) const;
  int GetIndFirstCat(int ind, bool usedOnly) const;
  int GetIndNextCat(int ind, bool usedOnly) const;
  int GetIndFirstObj(int ind, bool usedOnly) const;
  int GetIndNextObj(int ind, bool usedOnly) const;
  int GetIndFirstAttrObj(int ind) const;
  int GetIndNextAttrObj(int ind) const;

  // Value lists: slots of tables from a value to its acronym and name.
  int CrtListItemSet(const vxchar* attr);
  const vxchar* GetItemNameByItenVal(int slot, int value) const;
  const vxchar* GetItemAcronByItenVal(int slot, int value) const;
  void RemoveListItemSet(int slot);

  // Code sets.
  int CreateCodesSetByMark(VX_MARK_DICT_ITEM mark, unsigned short** codes);
  bool IsInCreatedSet(unsigned short code) const;
  int GetListDetectableObj(int** indexes);

  // Marks.
  int SetMark(int ind, int mask, int value);
  int SetMarkGen(int ind, int mask, int bits);
  void SetMarks(int ind, int mask, int bits);
  void SetMarks(int mask, int bits);
  void CleanUsedObjs();
  void AddUsedObjs(unsigned int count, const unsigned short* codes);
  int SwitchOnDraw(int ind, bool on);
  int SwitchOnSearch(int ind, bool on);
  int SwitchOnDetect(int ind, bool on, bool second);
  void SwitchAllOnDraw(bool on);
  void SwitchAllOnSearch(bool on);
  void SwitchAllOnDetect(bool on, bool second);
  int SwitchOn(int ind, bool on, int mark, int mixed, bool usedOnly);
  void SwitchOnCat(int cat, bool on, int mark, int mixed);
  void SwitchAllOn(bool on, int mark, int mixed);
  bool IsAllOnDraw() const { return m_allDraw != 0; }
  bool IsAllOnSearch() const { return m_allSearch != 0; }
  bool IsAllOnDetect() const { return m_allDetect != 0; }
  vxulong GetFlagsUnion() const { return m_union; }

  int InitMarks();
  void InitMarks(int first, int inherited);
  int AdjustMarks(int mark, int mixed, bool usedOnly);
  int AdjustMarks(int cat, int mark, int mixed, bool usedOnly);

 private:
  struct ListItem {
    const vxchar* acron;
    const vxchar* name;
  };
  typedef vx_vector<ListItem> ListTable;

  int elementOf(int ind) const;
  int attrOf(int ind, const vxchar* name) const;
  const vxchar* textOf(int ind, const vxchar* name) const;
  int numberOf(int ind, const vxchar* name) const;
  bool named(int ind, const vxchar* tag) const;
  bool usable(int ind, bool usedOnly) const;
  int objectsElement() const;
  int nextTagged(int ind, const vxchar* tag, bool usedOnly) const;
  int firstTagged(int ind, const vxchar* tag, bool usedOnly) const;
  int finishLoad();
  int finishRestore(int restored);
  bool treeIsSound() const;
  void initMarksAt(int first, int inherited, int depth);
  int adjustAt(int cat, int mark, int mixed, bool usedOnly, int depth);
  void setMarksBelow(int ind, int mask, int bits, int depth);
  void collectCodes(int cat, vxulong mark, int depth);
  void collectDetectable(int cat, int depth);
  void clearLists();

  cXml m_xml;
  cBinaryFile m_cachePath;
  vxulong m_snapshot;
  vxulong m_union;
  bool m_restored;
  int m_detectable[kMaxDetectable];
  int m_detectableCount;
  unsigned char m_allSearch;
  unsigned char m_allDraw;
  unsigned char m_allDetect;
  vx_vector<ListTable*> m_lists;
  vx_vector<unsigned short> m_codes;
};
