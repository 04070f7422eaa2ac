// CLangManager: the language pack's documents, their registry by kind and
// name, the languages they offer and their string tables.
#include <memory>

#include "foundation/text/wide_runtime.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"
#include "mapview/workspace/cat_search_tags.h"
#include "platform/platform_services.h"

namespace {

// The kinds a document is registered under; no other kind is ever found.
const vxchar* const kKinds[] = {u"menu", u"layout", u"Keyboard", u"langname"};

// Every element of that name under the root, in document order, walked by
// sibling steps (one move per element, not a search from the first).
template <class Visit>
void ForEachTopElement(VXXMLDocument* doc, const vxchar* name, Visit visit) {
  // The visitor reads the element the document's cursor stands on and must leave the cursor there,
  // as the next step goes on from it. The walk doesn't restore the position, so callers bracket it
  // with Push and Pop.
  doc->ToRoot();
  const int32_t root = *doc->GetCurrentNode();
  doc->SetCurrentNode(&root);
  int32_t count = 0;
  doc->ItemCount(name, &count);
  for (int32_t i = 0; i < count && doc->Navigate(name, i) == 0; ++i) visit();
}

}  // namespace

CLangManager::~CLangManager() { ResetManager(); }

long CLangManager::InitFromXMLFile(const vxchar* path, bool checkCP) {
  std::unique_ptr<VXXMLDocument> doc(new VXXMLDocument);
  if (doc->Load(path, true) != 0) return 0;
  if (checkCP) {
    unsigned cp = 0;
    GetCP(doc.get(), cp);
    // 0xFFFFFFFF is GetCP's answer for a document that names no language; such a document is kept
    // whatever the current code page is.
    if (cp != 0xFFFFFFFFu && cp != m_curCP) return 0;
  }
  // The manager becomes the owner here, before release gives the pointer up; ResetManager deletes
  // it.
  m_documents.push_back(doc.get());
  InitFromXML(doc.release());
  return 0;
}

// Doesn't add doc to m_documents, so a caller passing its own document keeps ownership and has to
// call UnRegisterDoc before deleting it, since the registry holds plain pointers. String tables
// aren't read here either; SetDefaultCP does that for the chosen language.
long CLangManager::InitFromXML(VXXMLDocument* doc) {
  if (doc == nullptr) return 0;
  InitLangList(doc);
  InitTransliteration(doc);
  doc->Push();
  for (const vxchar* kind : kKinds) RegisterElements(doc, kind);
  doc->Pop();
  return 0;
}

void CLangManager::RegisterElements(VXXMLDocument* doc, const vxchar* kind) {
  ForEachTopElement(doc, kind, [&] {
    VXString name = doc->GetPropertyStr(u"name", u"");
    // Elements without a name are not registered. For a kind and name met twice, the later
    // document replaces the earlier one.
    if (!name.empty()) m_registry[VXString(kind)][name] = doc;
  });
}

long CLangManager::InitLangList(VXXMLDocument* doc) {
  if (doc == nullptr) return 0x80004003L;
  doc->Push();
  ForEachTopElement(doc, u"langname", [&] {
    SLangNameInfo info;
    info.codePage = static_cast<unsigned>(doc->GetPropertyLong(u"id", 0));
    info.extFont = doc->GetPropertyLong(u"extfont", 0) == 1;
    info.name = doc->GetPropertyStr(u"name", u"");
    info.tip = doc->GetPropertyStr(u"tip", u"");
    info.image = doc->GetPropertyStr(u"image", u"");
    info.shortName = doc->GetPropertyStr(u"sname", u"");
    m_languages.push_back(info);
  });
  doc->Pop();
  return 0;
}

long CLangManager::InitTransliteration(VXXMLDocument* doc) {
  if (doc == nullptr) return 0;
  doc->Push();
  if (doc->Navigate(u"\\\\translit", 0) == 0) {
    int32_t count = 0;
    doc->ItemCount(u"item", &count);
    for (int32_t i = 0; i < count && doc->Navigate(u"item", i) == 0; ++i) {
      const VXString name = doc->GetPropertyStr(u"name", u"");
      // Only the first unit of the name is the key, while the value may be of any length, even
      // empty.
      m_translit[name.empty() ? vxchar(0) : name[0]] = doc->GetPropertyStr(u"value", u"");
    }
  }
  doc->Pop();
  return 0;
}

// Units without an entry are copied unchanged. With a mapped to xy, "ab" comes out as "xyb"; an
// empty replacement drops the unit.
bool CLangManager::Transliterate(const vxchar* src, int len, vxchar* dst, const vxchar*) const {
  if (src == nullptr || dst == nullptr) return false;
  if (len < 0) len = static_cast<int>(vxwcslen(src));
  vxchar* out = dst;
  for (int i = 0; i < len; ++i) {
    auto it = m_translit.find(src[i]);
    if (it == m_translit.end()) {
      *out++ = src[i];
      continue;
    }
    for (vxchar c : it->second) *out++ = c;
  }
  *out = 0;
  return true;
}

bool CLangManager::InitPOITags(VxCatSearchTags* tags, const vxchar* topic) {
  if (tags == nullptr || topic == nullptr) return false;
  VXXMLDocument* doc = GetCurLangDoc();
  if (doc == nullptr) return false;
  doc->Push();
  VXString path;
  // A topic of food gives the path \\poitags:topic=food.
  path.Format(u"\\\\poitags:topic=%s", topic);
  if (doc->Navigate(path.c_str(), 0) == 0) {
    int32_t count = 0;
    doc->ItemCount(u"tag", &count);
    for (int32_t i = 0; i < count && doc->Navigate(u"tag", i) == 0; ++i) {
      const VXString acron = doc->GetPropertyStr(u"acron", u"");
      const VXString value = doc->GetPropertyStr(u"value", u"");
      if (!acron.empty() && !value.empty()) tags->AddCatTags(acron.c_str(), value.c_str());
    }
  }
  doc->Pop();
  return true;
}

long CLangManager::GetCP(VXXMLDocument* doc, unsigned& cp) {
  cp = 0xFFFFFFFFu;
  if (doc == nullptr) return 0x80004003L;
  doc->Push();
  doc->ToRoot();
  if (doc->Navigate(u"langname", 0) == 0)
    cp = doc->GetPropertyContainer()->GetPropertyDWORD(u"id", 0xFFFFFFFFu);
  doc->Pop();
  return 0;
}

long CLangManager::InitStringTables(VXXMLDocument* doc) {
  if (doc == nullptr) return 0;
  doc->Push();
  if (doc->Navigate(u"\\\\stringtable", 0) != 0) {
    doc->Pop();
    return 0;
  }
  // Copied by value, since walking a table's strings moves the cursor down and each round must
  // start again from this node.
  const int32_t stringtable = *doc->GetCurrentNode();
  int32_t tables = 0;
  doc->ItemCount(u"table", &tables);
  for (int32_t t = 0; t < tables; ++t) {
    doc->SetCurrentNode(&stringtable);
    if (doc->Navigate(u"table", t) != 0) break;
    // A table without langid goes under 0, the table LookupTable falls back to. Tables sharing a
    // langid merge, later strings winning.
    StringTable& table = m_tables[static_cast<unsigned>(doc->GetPropertyLong(u"langid", 0))];
    int32_t strings = 0;
    doc->ItemCount(u"string", &strings);
    for (int32_t i = 0; i < strings && doc->Navigate(u"string", i) == 0; ++i) {
      CPropertyContainer* props = doc->GetPropertyContainer();
      // A string without a value is stored empty, which GetString treats as a missing id.
      if (VXString* name = props->GetPropertyPSTR(u"name")) table[*name] = props->GetPropertySTR(u"value", u"");
    }
  }
  doc->Pop();
  return 0;
}

VXXMLDocument* CLangManager::GetContainer(const vxchar* kind, const vxchar* name) {
  if (kind == nullptr || kind[0] == 0 || name == nullptr || name[0] == 0) return nullptr;
  auto byKind = m_registry.find(VXString(kind));
  if (byKind == m_registry.end()) return nullptr;
  auto it = byKind->second.find(VXString(name));
  if (it == byKind->second.end() || it->second == nullptr) return nullptr;
  VXXMLDocument* doc = it->second;
  if (!doc->IsValid()) doc->Restore();
  return doc;
}

vx_vector<VXString> CLangManager::GetNames(const vxchar* kind) const {
  vx_vector<VXString> names;
  auto byKind = m_registry.find(VXString(kind ? kind : u""));
  if (byKind == m_registry.end()) return names;
  for (const auto& entry : byKind->second) names.push_back(entry.first);
  return names;
}

// Returns the first match when a code page was listed twice. The pointer leads into m_languages,
// so it lasts only until that list grows or is cleared.
SLangNameInfo* CLangManager::GetCurLangInfo(unsigned cp) {
  for (SLangNameInfo& info : m_languages)
    if (info.codePage == cp) return &info;
  return nullptr;
}

const vxchar* CLangManager::GetLangSName(unsigned cp) {
  SLangNameInfo* info = GetCurLangInfo(cp);
  return info ? info->shortName.c_str() : nullptr;
}

bool CLangManager::IsLangExtFont(unsigned cp) {
  SLangNameInfo* info = GetCurLangInfo(cp);
  return info && info->extFont;
}

// Goes from code page to name to document: the langname element's name is the registry key, so a
// language with an empty name has no document.
VXXMLDocument* CLangManager::GetCurLangDoc() {
  SLangNameInfo* info = GetCurLangInfo(m_curCP);
  return info ? GetContainer(u"langname", info->name.c_str()) : nullptr;
}

// Entries are nulled, not erased: GetContainer answers null for them, yet GetNames still lists the
// names. A document in m_documents stays there, so ResetManager still deletes it.
void CLangManager::UnRegisterDoc(VXXMLDocument* doc) {
  for (auto& kind : m_registry)
    for (auto& entry : kind.second)
      if (entry.second == doc) entry.second = nullptr;
}

void CLangManager::ResetAllDocs() {
  for (VXXMLDocument* doc : m_documents) doc->Reset();
  MemoryGarbageCollector();
  m_releaseAfterUse = true;
}

// Deletes the owned documents, so pointers to them from GetContainer must not be used afterwards.
// The current code page goes back to 0, so a language has to be chosen again through SetDefaultCP.
void CLangManager::ResetManager() {
  m_languages.clear();
  m_tables.clear();
  m_curCP = 0;
  for (VXXMLDocument* doc : m_documents) delete doc;
  m_documents.clear();
  m_registry.clear();
}
