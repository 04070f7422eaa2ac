// VxResources: the archive and its catalogue, parameter reading with
// clamping, loose XML files, and the dictionary and presentation caches.
#include "resources/resource_catalog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"
#include "resources/exact_name.h"

namespace {

// The document name under which open() files the parsed catalogue. Each catalogue lookup passes it
// again, so loading and searching have to use the same name.
const vxchar* const kCatalogueDoc = u"Ressources Catalog";
const char* const kCatalogueEntry = "ResCatalog.xml";

// A loose document handed out as an opaque pointer.
class VxLooseXml : public cXml, public VxOwnNewDelete {};

// The range is tested before the cast because converting a double outside the range of unsigned is
// undefined. Negative values and NaN fail both tests and stay 0, which min then raises: with min
// 10 and max 100, -5 gives 10 and 1e12 gives 100.
unsigned clampUnsigned(double v, unsigned min, unsigned max) {
  unsigned u = 0;
  if (v >= 4294967295.0)
    u = 0xFFFFFFFFu;
  else if (v > 0)
    u = static_cast<unsigned>(v);
  const unsigned r = u > min ? u : min;
  // max is applied last, so it wins if the limits cross: min 10 with max 5 returns 5 for every
  // input.
  return max <= r ? max : r;
}

// NaN fails v >= min and so becomes min; as in the unsigned version, max has the last word.
double clampDouble(double v, double min, double max) {
  const double r = v >= min ? v : min;
  return r <= max ? r : max;
}

// The record of (document, topic, key) whose names match exactly.
int findExact(const cXml* xml, const vxchar* doc, const vxchar* topic, const vxchar* key) {
  // A null topic or key counts as not found. The index findInd returns is accepted only after its
  // tag and item names are compared with the request once more.
  if (!xml || !topic || !key) return -1;
  const int i = xml->findInd(doc, topic, key, nullptr);
  return VxSameName(xml->getTagName(i), topic) && VxSameName(xml->getItemName(i), key) ? i : -1;
}

// The archive name of a cached file becomes a name in the write folder:
// folders are dropped, so an entry name cannot point the cache elsewhere.
bool cacheName(const vxchar* fileName, VXString* out) {
  // Example: "maps/city.v2.xml" loses its folder at the last separator, then its last extension,
  // and becomes "city.v2.bxml". Either kind of slash counts as a separator.
  VXString name(fileName);
  const int cut = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
  if (cut >= 0) name.erase(0, static_cast<size_t>(cut) + 1);
  // Nothing usable is left of a name that ends in a separator or is only dots. The result is then
  // false, *out is untouched, and loadDictionary works without a disk copy.
  if (name.empty() || name == u"." || name == u"..") return false;
  const int dot = name.ReverseFind(u'.');
  // The test is > 0 so that a name whose only dot comes first, such as ".xml", is not cut down to
  // nothing.
  if (dot > 0) name.erase(static_cast<size_t>(dot));
  *out = name + u".bxml";
  return true;
}

}  // namespace

VxResources::VxResources() : m_initialized(0), m_dictionaries(16, 256), m_presentations(16, 256) {
  m_dictionaries.m_exact = 1;
  m_presentations.m_exact = 1;
}

VxResources::~VxResources() {
  m_archive.Close();
  dropCaches(true);
}

// Deletes every cached dictionary and presentation, so pointers handed out by GetDictionary and
// GetPresentation are dead afterwards. With storeDictionaries set, each dictionary is written
// before it is deleted, and the result of that write is ignored.
void VxResources::dropCaches(bool storeDictionaries) {
  for (VxDictionary* d : m_dictList) {
    if (storeDictionaries) d->StoreToFile();
    delete d;
  }
  for (VxPresentation* p : m_presList) delete p;
  m_dictList.clear();
  m_presList.clear();
  // The name tables hold positions in the two lists, so they have to be emptied together with
  // them; a name left behind would index past the end of its list.
  m_dictionaries.resetAll();
  m_presentations.resetAll();
}

int VxResources::Initialize(const vxchar* archivePath, const vxchar* readFolder, const vxchar* writeFolder) {
  // Cleared before any work, so that after a failed call GetDictionary and GetPresentation return
  // 0 rather than use a half-opened catalogue.
  m_initialized = 0;
  m_archive.Close();
  m_catalogue.reset();
  const int opened = VxFailOnNoMemory("open the resources", [&] { return open(archivePath, readFolder, writeFolder); });
  if (!opened) {
    m_catalogue.reset();
    m_archive.Close();
    return 0;
  }
  // The two tables receive this object, so they are set up only once open() has filled the
  // catalogue.
  m_absolute.Initialize(this, u"speed_color_table_absolute");
  m_relative.Initialize(this, u"speed_color_table_relative");
  m_initialized = 1;
  return 1;
}

int VxResources::open(const vxchar* archivePath, const vxchar* readFolder, const vxchar* writeFolder) {
  m_readFolder.setFileNameU(readFolder, 1);
  m_writeFolder.setFileNameU(writeFolder, 1);
  // The name is converted only for the trace messages and guards against a null path, which is
  // reported as "is not named".
  const std::string name = archivePath ? VxPathToSystem(archivePath) : std::string();
  if (!archivePath || !m_archive.Open(archivePath)) {
    trace("resource archive '%s' %s", name.c_str(), archivePath ? VxFileProblem(archivePath).c_str() : "is not named");
    return 0;
  }
  cMemStruct text(2, 4096);
  int line = 0;
  if (!m_archive.Extract(0, kCatalogueEntry, 0, 0, &text, true, nullptr)) {
    trace("resource archive '%s' holds no readable '%s'", name.c_str(), kCatalogueEntry);
    return 0;
  }
  if (!m_catalogue.addFromText(reinterpret_cast<const vxchar*>(text.getAll(nullptr)), kCatalogueDoc, &line)) {
    trace("resource catalogue '%s' of '%s' does not parse (line %d)", kCatalogueEntry, name.c_str(), line);
    return 0;
  }
  // Our document converts only before it is sorted and compacted.
  const vxchar* colours[] = {u"DayColorBkg", u"NightColorBkg"};
  // The steps are chained, so a failure in any one of them makes the whole opening fail.
  return m_catalogue.convertHex(2, colours) && m_catalogue.sort() && m_catalogue.moveToOneBlock() ? 1 : 0;
}

int VxResources::findValue(const vxchar* topic, const vxchar* key) const {
  return findExact(&m_catalogue, kCatalogueDoc, topic, key);
}

int VxResources::GetDigitParam(const vxchar* topic, const vxchar* key, double* out) {
  const vxchar* text = m_catalogue.getItemValue(findValue(topic, key));
  if (!text || !out) return 0;
  // Only a lower-case "0x" prefix selects hexadecimal: "0x10" gives 16. Any other text goes to the
  // decimal parser.
  if (text[0] == u'0' && text[1] == u'x')
    *out = static_cast<double>(cStrProc::HexTokenToLongU(text, nullptr));
  else
    *out = cStrProc::TokenToDoubleU(text, nullptr);
  return 1;
}

int VxResources::GetParam(const vxchar* topic, const vxchar* key, unsigned int def, unsigned int min,
                          unsigned int max, unsigned int* out) {
  // The default is stored first, so *out is set even when the result is 0. It is stored as given:
  // min and max apply only to a value that was read.
  double v = 0;
  if (out) *out = def;
  if (!out || !GetDigitParam(topic, key, &v)) return 0;
  *out = clampUnsigned(v, min, max);
  return 1;
}

int VxResources::GetParam(const vxchar* topic, const vxchar* key, double def, double min, double max,
                          double* out) {
  double v = 0;
  if (out) *out = def;
  if (!out || !GetDigitParam(topic, key, &v)) return 0;
  *out = clampDouble(v, min, max);
  return 1;
}

int VxResources::GetStringParam(const vxchar* topic, const vxchar* key, const vxchar** out) {
  const vxchar* text = m_catalogue.getItemValue(findValue(topic, key));
  if (out) *out = text;
  return text ? 1 : 0;
}

int VxResources::GetDoubleValue(cXml* xml, const vxchar* topic, const vxchar* key, double* out) {
  VX_VARIANT v;
  // The stored type must already be double; an integer or text item is refused, not converted, and
  // *out stays as it was. The search uses the catalogue's document name even though the caller
  // supplies the document.
  if (!out || !xml || !xml->getItemValue(findExact(xml, kCatalogueDoc, topic, key), &v) || v.type != VX_TYPE_DBL)
    return 0;
  *out = v.v.d;
  return 1;
}

int VxResources::GetUintValue(cXml* xml, const vxchar* topic, const vxchar* key, unsigned int* out) {
  VX_VARIANT v;
  // Only items held as integers pass. In the catalogue the two colours are put through convertHex
  // while opening, before GetColors reads them here.
  if (!out || !xml || !xml->getItemValue(findExact(xml, kCatalogueDoc, topic, key), &v) || v.type != VX_TYPE_INT)
    return 0;
  *out = static_cast<unsigned>(v.v.l);
  return 1;
}

int VxResources::GetColors(unsigned int* day, unsigned int* night) {
  // Night is read only if day succeeded, so on failure *day may already have been written.
  return GetUintValue(&m_catalogue, u"colors", u"DayColorBkg", day) &&
                 GetUintValue(&m_catalogue, u"colors", u"NightColorBkg", night)
             ? 1
             : 0;
}

int VxResources::GetOverviewMap(const vxchar** fileName) {
  const vxchar* name = m_catalogue.getItemValue(m_catalogue.findIndFirst(kCatalogueDoc, u"overviewMap", u"FileName", nullptr));
  if (fileName) *fileName = name;
  return name ? 1 : 0;
}

// Walks the items of one topic. Start with a negative *iterator and repeat while the result is 1;
// the iterator then holds the index of the item just returned.
int VxResources::GetNextNameValue(int* iterator, const vxchar* topic, const vxchar** name, const vxchar** value) {
  int i = -1;
  if (iterator && topic) {
    i = *iterator < 0 ? m_catalogue.findIndFirst(kCatalogueDoc, topic, nullptr, nullptr)
                      : m_catalogue.getNextItemInd(*iterator);
    // Stepping on may lead into another topic, and the tag check turns that into the end of the
    // walk.
    if (i >= 0 && !VxSameName(m_catalogue.getTagName(i), topic)) i = -1;
  }
  if (name) *name = i >= 0 ? m_catalogue.getItemName(i) : nullptr;
  if (value) *value = i >= 0 ? m_catalogue.getItemValue(i) : nullptr;
  // At the end the iterator keeps its last value while name and value are set to null, so another
  // call finds the end again instead of starting over.
  if (i < 0) return 0;
  *iterator = i;
  return 1;
}

void* VxResources::OpenXml(const vxchar* fileName, const vxchar* documentName) {
  if (!fileName || !documentName) return nullptr;
  // Declared outside the lambda so that the document can still be deleted below when loading fails
  // after it was allocated.
  VxLooseXml* xml = nullptr;
  const int opened = VxFailOnNoMemory("open an xml file", [&] {
    xml = new VxLooseXml();
    // The write folder is tried first, so a file there takes precedence over one of the same name
    // in the read folder.
    for (cBinaryFile* folder : {&m_writeFolder, &m_readFolder}) {
      const vxchar* base = folder->getPathU();
      if (!base) continue;
      const VXString path = VXString(base) + fileName;
      int line = 0;
      // Clears what a failed attempt in the previous folder may have left, so the two files cannot
      // mix.
      xml->reset();
      if (xml->addFromFile(path.c_str(), documentName, &line) && xml->sort()) return 1;
    }
    return 0;
  });
  if (opened) return xml;
  delete xml;
  return nullptr;
}

// Takes only pointers from OpenXml, or null. The cast must name VxLooseXml, the type that was
// turned into void*; GetXmlParam casts the same way before using the cXml base.
void VxResources::CloseXml(void* xml) { delete static_cast<VxLooseXml*>(xml); }

int VxResources::GetDigitParamInt(cXml* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key,
                                  double* out) {
  // Unlike GetDigitParam, there is no hexadecimal branch: the text always goes to the decimal
  // parser.
  const vxchar* text = xml ? xml->getItemValue(findExact(xml, documentName, topic, key)) : nullptr;
  if (!text || !out) return 0;
  *out = cStrProc::TokenToDoubleU(text, nullptr);
  return 1;
}

void VxResources::GetXmlParam(void* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key,
                              unsigned int def, unsigned int min, unsigned int max, unsigned int* out) {
  double v = 0;
  if (!out) return;
  *out = def;
  if (GetDigitParamInt(static_cast<VxLooseXml*>(xml), documentName, topic, key, &v)) *out = clampUnsigned(v, min, max);
}

void VxResources::GetXmlParam(void* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key,
                              double def, double min, double max, double* out) {
  double v = 0;
  if (!out) return;
  *out = def;
  if (GetDigitParamInt(static_cast<VxLooseXml*>(xml), documentName, topic, key, &v)) *out = clampDouble(v, min, max);
}

// The "FileName" of the element `element` whose "Topic" is name: after the
// topic for dictionaries, anywhere in the element for presentations.
const vxchar* VxResources::fileNameOf(const vxchar* element, const vxchar* name, bool afterTopic) const {
  VX_VARIANT key;
  key.type = VX_TYPE_TEXT;
  key.v.s = name;
  // The search result is checked again, because both the element and its Topic value must match
  // exactly before a file name is taken from it.
  int i = m_catalogue.findInd(kCatalogueDoc, element, u"Topic", &key);
  if (i < 0 || !VxSameName(m_catalogue.getItemValue(i), name) || !VxSameName(m_catalogue.getTagName(i), element))
    return nullptr;
  // Goes back to the start of the element so that a FileName placed before Topic is found too.
  // Without this step the walk begins at Topic and sees only what follows.
  if (!afterTopic) i = m_catalogue.findIndFirst(kCatalogueDoc, element, u"Topic", &key);
  for (; i >= 0; i = m_catalogue.getNextItemInd(i))
    if (VxSameName(m_catalogue.getItemName(i), u"FileName")) return m_catalogue.getItemValue(i);
  return nullptr;
}

// Entry names are 8-bit in code page 1251, at most 255 characters.
int VxResources::extract(const vxchar* fileName, cMemStruct* text, uint32_t* stamp) {
  char name[256];
  if (!fileName || Wide2Char(1251, 0, fileName, -1, name, sizeof name) < 0) return 0;
  if (m_archive.Extract(0, name, 0, 0, text, true, stamp)) return 1;
  trace("resource entry '%s' cannot be read", name);
  return 0;
}

VxDictionary* VxResources::loadDictionary(const vxchar* fileName) {
  cMemStruct text(2, 4096);
  uint32_t stamp = 0;
  if (!extract(fileName, &text, &stamp)) return nullptr;
  std::unique_ptr<VxDictionary> parsed(new VxDictionary());
  // The archive entry is read and parsed even when a disk copy exists: its stamp decides whether
  // the copy is current, and the parsed object is the fallback if it is not.
  if (!parsed->LoadFromXml(reinterpret_cast<const vxchar*>(text.getAll(nullptr)))) return nullptr;
  VXString name;
  const vxchar* write = m_writeFolder.getPathU();
  VXString cachePath = write && cacheName(fileName, &name) ? VXString(write) + name : VXString();
  if (!cachePath.empty()) {
    // Restoring also clears away an unfinished save of the copy.
    const bool absent = VxProbeFile(cachePath.c_str()) == VxFileState::missing;
    std::unique_ptr<VxDictionary> cached(new VxDictionary());
    // A copy with another stamp was made from a different entry, so it is dropped and the archive
    // version stays in use.
    if (cached->RestoreFromFile(cachePath.c_str()) && cached->GetStamp() == stamp) {
      cached->CleanUsedObjs();
      parsed = std::move(cached);
    } else if (absent) {
      trace("building the object dictionary cache '%s'", VxPathToSystem(cachePath.c_str()).c_str());
    }
  }
  // A dictionary parsed from the archive carries the entry's stamp, so the
  // copy it stores is recognised next time.
  if (!parsed->IsRestored()) parsed->SetStamp(stamp);
  // Taken once the final object is chosen and stamped, whichever source it came from.
  parsed->TakeSnapshot();
  parsed->SetRestorePath(cachePath.empty() ? nullptr : cachePath.c_str());
  return parsed.release();
}

int VxResources::GetDictionary(const vxchar* name, VxDictionary** out) {
  if (out) *out = nullptr;
  if (!m_initialized || !name || !out) return 0;
  const vxchar* fileName = fileNameOf(u"dictionary", name, true);
  if (!fileName) return 0;
  // The cache is keyed by file name, not by the requested name, so two names that lead to the same
  // file share one object. The caller does not own it; dropCaches deletes it.
  const int cached = m_dictionaries.findStrW(fileName, nullptr, nullptr);
  if (cached >= 0) {
    *out = m_dictList[cached];
    return 1;
  }
  VxDictionary* made = nullptr;
  const int added = VxFailOnNoMemory("load a dictionary", [&] {
    std::unique_ptr<VxDictionary> d(loadDictionary(fileName));
    if (!d) return 0;
    m_dictList.push_back(d.get());
    // The table stores the position just filled, so the first dictionary is 0 and the second 1. A
    // lookup uses that number directly as an index, which is why the list may grow only at its end
    // and a failed insertion is popped again.
    if (m_dictionaries.addSortedStrW(fileName, static_cast<unsigned>(m_dictList.size() - 1)) < 0) {
      m_dictList.pop_back();
      return 0;
    }
    // Ownership passes to the list only after both insertions succeeded; until then the unique_ptr
    // frees the object on an early return.
    made = d.release();
    return 1;
  });
  *out = made;
  return added;
}

// Follows the same scheme as GetDictionary, but always parses the archive entry and keeps no disk
// copy, so no stamp is requested. The second argument is ignored.
int VxResources::GetPresentation(const vxchar* name, const vxchar*, VxPresentation** out) {
  if (out) *out = nullptr;
  if (!m_initialized || !name || !out) return 0;
  const vxchar* fileName = fileNameOf(u"presentation", name, false);
  if (!fileName) return 0;
  const int cached = m_presentations.findStrW(fileName, nullptr, nullptr);
  if (cached >= 0) {
    *out = m_presList[cached];
    return 1;
  }
  VxPresentation* made = nullptr;
  const int added = VxFailOnNoMemory("load a presentation", [&] {
    cMemStruct text(2, 4096);
    if (!extract(fileName, &text, nullptr)) return 0;
    std::unique_ptr<VxPresentation> p(new VxPresentation());
    if (!p->LoadFromXml(reinterpret_cast<const vxchar*>(text.getAll(nullptr)))) return 0;
    m_presList.push_back(p.get());
    if (m_presentations.addSortedStrW(fileName, static_cast<unsigned>(m_presList.size() - 1)) < 0) {
      m_presList.pop_back();
      return 0;
    }
    made = p.release();
    return 1;
  });
  *out = made;
  return added;
}

void VxResources::SaveState() {
  // Writes dictionaries that did not come from a disk copy or have changed since. MarkStored runs
  // only after a successful write, so a failed one does not mark the dictionary as stored.
  for (VxDictionary* d : m_dictList)
    if ((!d->IsRestored() || d->IsChanged()) && d->StoreToFile()) d->MarkStored();
}

void VxResources::ResetPresCache() {
  // Only the compiled draw records are dropped. The presentations stay in the list, so pointers to
  // them remain valid.
  for (VxPresentation* p : m_presList) p->ResetCache();
}
