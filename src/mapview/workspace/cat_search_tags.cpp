/*
 * Stores tag texts end to end in a pool and refers to them from small records that hold a
 * dictionary entry and a text offset. The expected order is Initialize, then AddCatTags for each
 * acronym, then ProcessCatTags to sort, and only then the queries. ApplyCatTags leaves its result
 * in the dictionary: search marks, and in each entry's user data the index of the tag that
 * matched, which GetTag reads back. The letter functions only read the tags and extend the
 * caller's list.
 */
#include "mapview/workspace/cat_search_tags.h"

#include <algorithm>

#include "foundation/text/text_case.h"
#include "resources/object_dictionary.h"

namespace {

bool isSeparator(vxchar c) {
  switch (c) {
    case u' ': case u'\t': case u'#': case u'$': case u'%': case u'@': case u'^': case u'-': case u'|':
    case u'/': case u'(': case u'{': case u'[': case u'.': case u',': case u'\'': case u'\\': case u'"':
    case 0x00AB: case u'\r': case u'\n':
      return true;
    default:
      return false;
  }
}

vxchar upper(vxchar c) { return VXCharUpper(c); }

}  // namespace

VxCatSearchTags::VxCatSearchTags() : m_tags(sizeof(Tag), 512), m_pool(2, 1024) {}

// Both arrays are emptied together, since the records hold offsets into the pool and entry indexes
// of the earlier dictionary.
void VxCatSearchTags::Initialize(VxDictionary* dictionary) {
  m_dictionary = dictionary;
  m_tags.reset();
  m_pool.reset();
}

const vxchar* VxCatSearchTags::textOf(const Tag& t) const {
  return reinterpret_cast<const vxchar*>(m_pool.getByIndex(t.text, nullptr));
}

const VxCatSearchTags::Tag* VxCatSearchTags::tag(unsigned i) const {
  return i < m_tags.getCount() ? reinterpret_cast<const Tag*>(m_tags.getByIndex(i, nullptr)) : nullptr;
}

// A category wins over an object with the same acronym. On a failure part way, the tags already
// added stay.
int VxCatSearchTags::AddCatTags(const vxchar* acron, const vxchar* tags) {
  if (!m_dictionary || !acron || !tags) return 0;
  uint32_t object = 0;
  int entry = m_dictionary->GetIndByCatAcron(acron);
  if (entry < 0) {
    entry = m_dictionary->GetIndByObjAcron(acron);
    object = 1;
  }
  if (entry < 0) return 0;
  for (const vxchar* p = tags;;) {
    const vxchar* end = p;
    while (*end && *end != u',') ++end;
    // The offset is taken before the text is appended. For "cafe, bar" the tags start at 0 and 5,
    // as the terminator takes one place and the space after the comma is skipped.
    const Tag t{uint32_t(entry), m_pool.getCount(), object};
    const vxchar zero = 0;
    if ((end > p && !m_pool.add(unsigned(end - p), nullptr, p)) || !m_pool.addOne(nullptr, &zero) ||
        !m_tags.addOne(nullptr, &t))
      return 0;
    if (!*end) break;
    p = end + 1;
    while (*p && isSeparator(*p)) ++p;
  }
  return 1;
}

// Sorted by tag text, letter case ignored; a stable sort keeps tags that
// compare equal in the order they were added.
void VxCatSearchTags::ProcessCatTags() {
  // Only the records move; the pool stays as it is, so their offsets remain valid. Sorting changes
  // tag indexes, so indexes saved by an earlier ApplyCatTags would then lead GetTag to other tags.
  Tag* first = reinterpret_cast<Tag*>(m_tags.getAll(nullptr));
  if (!first) return;
  auto before = [this](const Tag& a, const Tag& b) {
    const vxchar *x = textOf(a), *y = textOf(b);
    while (*x && upper(*x) == upper(*y)) ++x, ++y;
    return upper(*x) < upper(*y);
  };
  std::stable_sort(first, first + m_tags.getCount(), before);
}

int VxCatSearchTags::ApplyCatTags(const vxchar* text) {
  if (!m_dictionary) return 0;
  cXml* doc = m_dictionary->GetXml();
  // Old marks are cleared before the text is looked at, so an empty text switches everything off.
  doc->ResetAllUserData();
  m_dictionary->SwitchAllOnSearch(false);
  if (!text || !*text) return 0;
  int result = 0;
  for (unsigned i = 0; i < m_tags.getCount(); ++i) {
    const Tag* t = tag(i);
    const vxchar* s = textOf(*t);
    size_t k = 0;
    while (text[k] && s[k] && upper(text[k]) == upper(s[k])) ++k;
    bool match = !text[k];  // the whole text begins the tag
    if (!match && !s[k] && isSeparator(text[k])) {
      match = true;  // the whole tag begins the text, as a word
      while (text[k] && isSeparator(text[k])) ++k;
      // The last whole-tag match sets the result. In sorted order that is the longest: for "car
      // wash 5", the tag "car" gives 4 and then "car wash" gives 9. A text of "cars" does not
      // match "car", as no separator follows.
      result = int(k);
    }
    if (!match) continue;
    m_dictionary->SwitchOnSearch(int(t->entry), true);
    // Several tags can lead to one entry; the first match is kept. An entry left at 0xFFFFFFFF
    // lies past the end of the tags, so GetTag answers null for it.
    if (doc->GetUserData(int(t->entry)) == 0xFFFFFFFF) doc->SetUserData(int(t->entry), i);
  }
  return result;
}

const vxchar* VxCatSearchTags::GetTag(unsigned int entry) {
  if (!m_dictionary) return nullptr;
  const vxulong at = m_dictionary->GetXml()->GetUserData(int(entry));
  const Tag* t = tag(at);
  return t ? textOf(*t) : nullptr;
}

// Inserts c into the sorted, zero-terminated list unless present; once the
// end of the list has been reached, letters are appended one per call.
bool VxCatSearchTags::insertLetter(cMemStruct* letters, vxchar c, bool* atEnd) {
  // The list must already hold its terminator, or this subtraction would wrap around; both callers
  // add one to an empty list.
  const unsigned n = letters->getCount() - 1;  // without the terminator
  vxchar* list = reinterpret_cast<vxchar*>(letters->getAll(nullptr));
  if (*atEnd) return letters->insertByIndex(n, 1, &c) != nullptr;
  unsigned i = 0;
  while (i < n && list[i] < c) ++i;
  if (i == n) {
    *atEnd = true;
    return letters->insertByIndex(n, 1, &c) != nullptr;
  }
  return list[i] == c || letters->insertByIndex(i, 1, &c) != nullptr;
}

int VxCatSearchTags::ModifyFirstLetters(cMemStruct* letters) {
  if (!letters) return 0;
  const vxchar zero = 0;
  if (!letters->getCount() && !letters->addOne(nullptr, &zero)) return 0;
  bool atEnd = letters->getCount() == 1;
  for (unsigned i = 0; i < m_tags.getCount(); ++i) {
    const vxchar* s = textOf(*tag(i));
    // An empty tag has no first letter, and without this test its terminator would be inserted as
    // one.
    if (*s && !insertLetter(letters, upper(*s), &atEnd)) return 0;
  }
  return 1;
}

int VxCatSearchTags::ModifyLetters(const vxchar* typed, cMemStruct* letters) {
  if (!typed || !*typed) return ModifyFirstLetters(letters);
  if (!letters) return 0;
  const vxchar zero = 0;
  if (!letters->getCount() && !letters->addOne(nullptr, &zero)) return 0;
  const size_t n = std::char_traits<char16_t>::length(typed);
  for (unsigned i = 0; i < m_tags.getCount(); ++i) {
    const vxchar* s = textOf(*tag(i));
    size_t k = 0;
    while (k < n && s[k] && upper(s[k]) == upper(typed[k])) ++k;
    // Typing "ba" offers R from the tag "bar"; a tag that is already typed in full has no next
    // letter.
    if (k < n || !s[n]) continue;
    // Starting from false for each tag makes insertLetter search the list, so a letter already
    // there is not added again.
    bool atEnd = false;
    if (!insertLetter(letters, upper(s[n]), &atEnd)) return 0;
  }
  return 1;
}
