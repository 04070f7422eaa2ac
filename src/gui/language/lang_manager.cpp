/*
 * Turns text ids into shown text, using one string table per code page. The buffer form of
 * GetString does the lookup, and the other ways to get a text go through it. SetDefaultCP decides
 * which language's tables are in memory, and can read them only after that language's document has
 * been registered.
 */
#include "gui/language/lang_manager.h"

#include "foundation/text/wide_runtime.h"
#include "gui/xml/layout_document.h"

namespace {

// Ids may name other ids; a chain that comes back round to an id met before
// (other than directly to itself) would never end, so it is cut after this
// many steps and answers as a missing id: the default, or the last id.
const int kMaxChain = 16;

// With size 10, a text of 12 units gives 9 and the terminator; size 0 copies everything, so buf
// must be large enough.
void BoundedCopy(vxchar* buf, unsigned size, const vxchar* text) {
  size_t n = vxwcslen(text);
  if (size != 0 && n > size - 1) n = size - 1;
  for (size_t i = 0; i < n; ++i) buf[i] = text[i];
  buf[n] = 0;
}

const vxchar* StripAt(const vxchar* id) { return id[0] == u'@' ? id + 1 : id; }

}  // namespace

CLangManager* GetLangManager() {
  static CLangManager manager;
  return &manager;
}

VXString LiteralLangText(const VXString& text) {
  return !text.empty() && text[0] == u'@' ? VXString(u"@") + text : text;
}

VXString GetTranslateString(const vxchar* id, unsigned cp, const vxchar* def) {
  return GetLangManager()->GetString(id, cp, def);
}

// The fallback creates an empty table 0 when there is none, so a plain lookup can add a table that
// GetVecCodes then lists.
CLangManager::StringTable& CLangManager::LookupTable(unsigned cp) {
  if (cp == 0) cp = m_curCP;
  auto it = m_tables.find(cp);
  if (it != m_tables.end()) return it->second;
  return m_tables[0];
}

void CLangManager::GetString(vxchar* buf, unsigned size, const vxchar* id, unsigned cp,
                             const vxchar* def) {
  buf[0] = 0;
  if (id == nullptr || id[0] == 0) return;
  if (id[0] != u'@') return BoundedCopy(buf, size, id);
  if (id[1] == u'@') return BoundedCopy(buf, size, id + 1);
  const StringTable& table = LookupTable(cp);
  VXString key(id + 1);
  // With A holding "@B" and B holding "Go", "@A" shows "Go". If B is missing or empty, def is
  // shown, or "B" without a def.
  for (int step = 0; step < kMaxChain; ++step) {
    auto it = table.find(key);
    if (it == table.end() || it->second.empty()) break;
    const VXString& text = it->second;
    if (text[0] != u'@' || text[1] == u'@') return BoundedCopy(buf, size, StripAt(text.c_str()));
    if (VXString::CompareNoCase(text.c_str() + 1, key.c_str()) == 0) break;
    key = VXString(text.c_str() + 1);
  }
  BoundedCopy(buf, size, def != nullptr ? def : key.c_str());
}

void CLangManager::GetStringNoSafe(vxchar* buf, const vxchar* id, unsigned cp, const vxchar* def) {
  GetString(buf, 0, id, cp, def);
}

VXString CLangManager::GetString(const vxchar* id, unsigned cp, const vxchar* def) {
  vxchar buf[255];
  GetString(buf, 255, id, cp, def);
  return VXString(buf);
}

void CLangManager::AddString(const vxchar* id, const vxchar* text) {
  if (id == nullptr) return;
  VXString key(StripAt(id));
  VXString value(text != nullptr ? text : u"");
  for (auto& table : m_tables) table.second[key] = value;
}

void CLangManager::AddString(const vxchar* id, const vxchar* text, unsigned cp) {
  if (id == nullptr) return;
  m_tables[cp][VXString(StripAt(id))] = VXString(text != nullptr ? text : u"");
}

vx_vector<unsigned> CLangManager::GetVecCodes() const {
  vx_vector<unsigned> codes;
  for (const auto& table : m_tables) codes.push_back(table.first);
  return codes;
}

// The code page is set first because GetCurLangDoc reads it. Without a document for cp the old
// tables stay; with one they are all dropped, texts from AddString included.
unsigned CLangManager::SetDefaultCP(unsigned cp) {
  unsigned old = m_curCP;
  m_curCP = cp;
  if (m_tables.count(cp) == 0) {
    if (VXXMLDocument* doc = GetCurLangDoc()) {
      m_tables.clear();
      InitStringTables(doc);
    }
  }
  return old;
}

VXString GetMenuSubTitle(const vxchar* parent, const vxchar* item) {
  VXString title;
  if (parent != nullptr && parent[0] != 0) title = VXString(parent) + u" \u203A ";
  // The item comes without an "@" of its own; one that begins with "@" becomes an "@@" id and
  // shows literally.
  VXString id(u"@");
  if (item != nullptr) id += item;
  vxchar text[256];
  GetLangManager()->GetString(text, 256, id.c_str());
  if (text[0] != 0) {
    title += text;
  } else if (item != nullptr) {
    title += item;
  }
  return title;
}
