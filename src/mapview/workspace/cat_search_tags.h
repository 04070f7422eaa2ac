// VxCatSearchTags: the words ("tags") of the current language by which the
// POI search finds categories and object kinds of the "GeneralPOI"
// dictionary; typed text switches the dictionary's search marks, and the
// next letters of the search keyboard come from the tags; the POI search
// of an index reads them through VxPoiSearchTags. Map view layer.
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "search/search_index.h"

class VxDictionary;

class VxCatSearchTags : public VxOwnNewDelete, public VxPoiSearchTags {
 public:
  VxCatSearchTags();

  void Initialize(VxDictionary* dictionary);
  // The comma-separated tags of the category (or, failing that, the object)
  // with this acronym; 0 when neither exists or memory runs out.
  int AddCatTags(const vxchar* acron, const vxchar* tags);
  void ProcessCatTags();
  // Switches the search mark of every entry a tag matches; the position in
  // text after a tag matched as a whole word, else 0.
  int ApplyCatTags(const vxchar* text) override;
  const vxchar* GetTag(unsigned int entry) override;
  int ModifyFirstLetters(cMemStruct* letters);
  int ModifyLetters(const vxchar* typed, cMemStruct* letters);

  unsigned GetTagsNumber() const { return m_tags.getCount(); }

 private:
  struct Tag {
    uint32_t entry;   // dictionary entry index
    uint32_t text;    // offset of the text in the pool
    uint32_t object;  // 1 object, 0 category
  };
  const vxchar* textOf(const Tag& t) const;
  const Tag* tag(unsigned i) const;
  static bool insertLetter(cMemStruct* letters, vxchar c, bool* atEnd);

  VxDictionary* m_dictionary = nullptr;
  cMemStruct m_tags;  // Tag
  cMemStruct m_pool;  // zero-terminated 16-bit tag texts
};
