// What the POI layer, the POI enumeration and search reach through the
// catalog: a map's resource streams, its search indexes made on first use
// (a failed one marked in the record until the atlas is stored), the POI
// packs of an index, and the side files of the user's POI, traffic signs
// and speed cameras in the document's write folder.
#include <new>

#include "datafiles/file_streams.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/catalog/work_space_link.h"
#include "mapdata/document/map_document.h"
#include "platform/file_time.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"

namespace {
const VX_MAP_PROPERTY kPoi = 66, kSigns = 70, kCams = 72, kStreets = 56, kModels = 92;
// These three must stay consecutive: p - kUserPoi indexes the side searches and the file names, so
// 74 gives 0 and 76 gives 2.
const VX_MAP_PROPERTY kUserPoi = 74, kUserSigns = 75, kUserCams = 76;
// Path buffer length in characters with the terminator, so the longest usable path has 255.
const unsigned kPathMax = 256;

bool IsSideFile(VX_MAP_PROPERTY p) { return p >= kUserPoi && p <= kUserCams; }

// A null folder counts as empty, and an empty one gets no separator, so the bare name results.
VXString Joined(const vxchar* folder, const vxchar* name) {
  VXString p(folder ? folder : u"");
  if (!p.empty() && p.back() != u'/') p += u'/';
  return p + name;
}

// A file opened for reading, or null.
VxStreamBinFile* OpenRead(const VXString& path) {
  VxStreamBinFile* f = nullptr;
  try {
    f = new VxStreamBinFile();
  } catch (...) {
    // Only a lack of memory turns into null here; any other exception goes on to the caller.
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
  // The caller owns the stream returned. One that does not open is deleted here.
  if (f->SetSourceName(path.c_str(), false) && f->Open()) return f;
  delete f;
  return nullptr;
}
}  // namespace

// The folder ends with its separator: resource copies take the place of the
// file name part (a folder given without one would lose its last name).
const vxchar* VxMapCatalog::GetWriteFolder(uint32_t map) {
  // The document's folder is preferred. Without one, the folder of the map file itself is used:
  // "/maps/eu/city.map" gives "/maps/eu/". The result lives in one member, so the next call for
  // any map replaces it.
  if (m_document && m_document->GetWriteFolder()[0]) {
    m_folder = m_document->GetWriteFolder();
    if (m_folder.back() != u'/') m_folder += u'/';
  } else {
    const vxchar* path = GetMapPath(map);
    m_folder = path ? path : u"";
    const size_t slash = m_folder.find_last_of(u'/');
    m_folder.resize(slash == VXString::npos ? 0 : slash + 1);
  }
  // A folder that is too long becomes empty instead of being cut, as a cut path would name some
  // other folder.
  if (m_folder.size() >= kPathMax) m_folder.clear();
  return m_folder.c_str();
}

VxStream* VxMapCatalog::GetVxStream(uint32_t map, VX_MAP_PROPERTY p, int copyWhenSequential, int compareHeaders,
                                    int forWrite, int inMemory) {
  VxCellsCollection* c = GetCollection(map);
  VxStream* s = c ? c->GetVxStream(GetWriteFolder(map), p, copyWhenSequential, compareHeaders, forWrite, inMemory)
                  : nullptr;
  if (!s) return nullptr;
  // Every caller gets the stream at its start, marked with the unique id of the map it came from.
  s->Rewind();
  s->m_ownerTag = int32_t(GetRecord(map)->uniqueId);
  return s;
}

VxStream* VxMapCatalog::GetModelsStream(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  // The stream is kept in the record after the first success. A failure leaves no mark, so the
  // next call tries again.
  if (r && !r->models) r->models = GetVxStream(map, kModels, 1, 0, 0, 1);
  return r ? r->models : nullptr;
}

int VxMapCatalog::RemoveResFile(uint32_t map, VX_MAP_PROPERTY p) {
  VxCellsCollection* c = GetCollection(map);
  // Uses the same folder as GetVxStream, so it looks for the copy where that one was made.
  return c ? c->RemoveResFile(GetWriteFolder(map), p) : 0;
}

// Finds the record's slot for a kind together with the flag that marks its failure. For any other
// property it returns null and leaves the flag output alone.
VxSearch** VxMapCatalog::searchSlot(VX_MAP_RECORD* r, VX_MAP_PROPERTY p, uint32_t* failed) {
  switch (p) {
    case kPoi: *failed = VX_MAP_POI_FAILED; return &r->poiSearch;
    case kSigns: *failed = VX_MAP_SIGNS_FAILED; return &r->signSearch;
    case kCams: *failed = VX_MAP_CAMS_FAILED; return &r->camSearch;
    default: return nullptr;
  }
}

// A map index that will not load is deleted with the damaged copy of its
// resource, and not tried again until the flag is cleared.
VxSearch* VxMapCatalog::GetSearchPtr(VX_MAP_PROPERTY p, uint32_t map) {
  // The user's files belong to no map, so the map number is ignored for them. The result is null
  // when that file was not loaded.
  if (IsSideFile(p)) return m_sideSearch[p - kUserPoi];
  VX_MAP_RECORD* r = GetRecord(map);
  uint32_t failed = 0;
  VxSearch** slot = r ? searchSlot(r, p, &failed) : nullptr;
  // The user's speed-camera file replaces the maps' own cameras.
  if (!slot || (p == kCams && m_sideSearch[kUserCams - kUserPoi])) return nullptr;
  // A failed index has an empty slot, so this one return gives either the finished index or null
  // without another load.
  if (*slot || (r->flags & failed)) return *slot;
  VxSearch* s = VxNewSearch();
  if (!s) return nullptr;
  // The slot is filled only after a successful load, so other methods never meet a half-made
  // index.
  if (InitSearchByRes(map, p, s, 0)) return *slot = s;
  delete s;
  // A failure is marked only when the map has its collection. Without one the load could not even
  // begin, and a later call may still succeed.
  if (r->collection) {
    RemoveResFile(map, p);
    r->flags |= failed;
  }
  return nullptr;
}

// One resource serves two uses: the full search also needs the dictionaries and the map's code
// page, while drawing needs neither. Returns 0 when the map gives no stream.
int VxMapCatalog::InitSearchByRes(uint32_t map, VX_MAP_PROPERTY p, VxSearch* search, int forSearch) {
  VxStream* s = search ? GetVxStream(map, p, 1, 1, 0, 0) : nullptr;
  if (!s) return 0;
  return forSearch ? search->LoadToSearch(m_resources, s, GetRecord(map)->codePage, p, map, 0)
                   : search->LoadToDraw(s, p, map);
}

// Unlike InitSearchByRes, it asks for a writable stream and does not compare headers. The last
// argument tells the index which of the two loads this is.
int VxMapCatalog::InitSearchToolByRes(uint32_t map, VX_MAP_PROPERTY p, VxSearch* search) {
  VxStream* s = search ? GetVxStream(map, p, 1, 0, 1, 0) : nullptr;
  return s ? search->LoadToSearch(m_resources, s, GetRecord(map)->codePage, p, map, 1) : 0;
}

int VxMapCatalog::InitFindStreetSearch(uint32_t map, VxSearch* search) {
  VxStream* s = search ? GetVxStream(map, kStreets, 1, 0, 0, 0) : nullptr;
  return s ? search->LoadToFindStreet(s, map) : 0;
}

VxSearch* VxMapCatalog::GetFindStreetSearch(uint32_t map, uint32_t* flags) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (!r || (r->flags & VX_MAP_STREETS_FAILED)) return nullptr;
  // The flags are handed out before the load, so the caller has them even when this load fails. On
  // the early return above they are not written, so the caller must set its variable first, as
  // streetName does.
  if (flags) *flags = r->flags;
  if (r->streetSearch) return r->streetSearch;
  VxSearch* s = VxNewSearch();
  if (!s) return nullptr;
  if (InitFindStreetSearch(map, s)) return r->streetSearch = s;
  delete s;
  // From now on calls for this map return null at once instead of loading again.
  r->flags |= VX_MAP_STREETS_FAILED;
  return nullptr;
}

// The second name is shown only on maps that allow long street names.
int VxMapCatalog::streetName(uint32_t map, uint32_t i, bool external, const vxchar** name, const vxchar** second) {
  const vxchar* first = nullptr;
  const vxchar* other = nullptr;
  int marker = 0;
  uint32_t flags = 0;
  if (VxSearch* s = GetFindStreetSearch(map, &flags))
    first = external ? s->GetStreetNameByExternalIndex(i, &other, &marker)
                     : s->GetStreetNameBySearchIndex(i, &other, &marker);
  // The flags start at 0, so a map without an index also drops the second name. A nonzero marker
  // drops it even on a map that allows long names.
  if (!(flags & VX_MAP_LONG_STREET_NAME) || marker != 0) other = nullptr;
  if (name) *name = first;
  // A second name is never given without a first. Both outputs are set on failure too, so the
  // caller finds null there.
  if (second) *second = first ? other : nullptr;
  return first ? 1 : 0;
}

int VxMapCatalog::GetStreetNameBySearchIndex(uint32_t map, uint32_t i, const vxchar** name, const vxchar** second) {
  return streetName(map, i, false, name, second);
}

int VxMapCatalog::GetStreetNameByExternalIndex(uint32_t map, uint32_t i, const vxchar** name,
                                               const vxchar** second) {
  return streetName(map, i, true, name, second);
}

// -1 means the map has no street index.
int VxMapCatalog::GetSearchIndexByExternalIndex(uint32_t map, uint32_t i) {
  uint32_t flags = 0;
  VxSearch* s = GetFindStreetSearch(map, &flags);
  return s ? s->GetSearchIndexByExternalIndex(i) : -1;
}

void VxMapCatalog::ResetVisiblePoi(uint32_t map, VX_MAP_PROPERTY p) {
  // Sets the largest value SetVisiblePoi can store. Asking for the index may load it on first use.
  if (VxSearch* s = GetSearchPtr(p, map)) s->m_visibleLimit = 0x7FFFFFFF;
}

void VxMapCatalog::SetVisiblePoi(uint32_t map, VX_MAP_PROPERTY p, uint32_t n) {
  // The top bit is cut off, so the limit stays between 0 and 0x7FFFFFFF: 0x80000005 is stored as
  // 5.
  if (VxSearch* s = GetSearchPtr(p, map)) s->m_visibleLimit = n & 0x7FFFFFFF;
}

// A map's own objects and the user's share one topic, so both follow the same dictionary.
const vxchar* VxMapCatalog::GetTopicNameByMapProp(VX_MAP_PROPERTY p) {
  switch (p) {
    case kPoi: case kUserPoi: return u"GeneralPOI";
    case kSigns: case kUserSigns: return u"TrafficSign";
    case kCams: case kUserCams: return u"Radars";
    default: return nullptr;
  }
}

const vxchar* VxMapCatalog::GetPoiTopicName(VX_MAP_PROPERTY p, uint32_t map) {
  VxSearch* s = GetSearchPtr(p, map);
  return s ? s->GetTopicName() : nullptr;
}

// Like the next methods, it goes through GetSearchPtr: the first call may load the index, and 0
// also covers an index that failed.
int VxMapCatalog::SetPoiObjPackScales(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t min, uint32_t max) {
  VxSearch* s = GetSearchPtr(p, map);
  return s ? s->SetScalesSpaceRecord(pack, min, max) : 0;
}

int VxMapCatalog::GetPoiObjPackScales(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* min, uint32_t* max) {
  VxSearch* s = GetSearchPtr(p, map);
  return s ? s->GetScalesSpaceRecord(pack, min, max) : 0;
}

int VxMapCatalog::GetTileGeoFrame(VX_MAP_PROPERTY p, uint32_t map, uint32_t tile, cFrame* f) {
  VxSearch* s = GetSearchPtr(p, map);
  return s ? s->GetTileGeoFrame(tile, f) : 0;
}

int VxMapCatalog::GetInfoSpaceRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* firstOrdinal,
                                     uint32_t* records, uint32_t* size, uint32_t* firstCode) {
  VxSearch* s = GetSearchPtr(p, map);
  uint32_t codes = 0;
  // The number of codes is fetched only because the index wants a place for it; it is not passed
  // on.
  return s ? s->GetInfoSpaceRecord(pack, firstOrdinal, records, size, firstCode, &codes) : 0;
}

// A portion overwritten since the index last loaded the pack fails the
// cache's header check and is loaded anew.
int VxMapCatalog::InitPoiSpaceRecords(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* count,
                                      uint8_t** records) {
  VxSearch* s = GetSearchPtr(p, map);
  if (!s || !count || !records) return 0;
  // The index remembers where it last put the pack, and the cache decides whether that place still
  // holds it. Both must agree before the records are used again.
  uint32_t at = 0xFFFFFFFF, size = 0;
  if (s->GetPosInCache(pack, &at, &size) && size && at != 0xFFFFFFFF &&
      m_poiCache->GetAddrInCache(map, p, pack, size, at, records)) {
    *count = size;
    return 1;
  }
  // The order matters: the index gives the size, the cache reserves a place of that size, and the
  // index then loads the pack there. The count output receives the size in bytes, and only on
  // success.
  uint32_t ordinal = 0, n = 0, code = 0, codes = 0;
  if (!s->GetInfoSpaceRecord(pack, &ordinal, &n, &size, &code, &codes) ||
      !m_poiCache->PrepareBuffer(map, p, pack, size, &at, records) || !s->LoadInCache(pack, at, size, *records))
    return 0;
  *count = size;
  return 1;
}

int VxMapCatalog::GetPoiRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, tagPOINT* pos,
                               int* visible, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  uint32_t size = 0;
  uint8_t* records = nullptr;
  if (!InitPoiSpaceRecords(p, map, pack, &size, &records)) return 0;
  // The index exists here, because InitPoiSpaceRecords fails without one.
  return GetSearchPtr(p, map)->GetPoiRecord(pack, obj, size, records, pos, visible, code, count, attrs);
}

int VxMapCatalog::SetPoiCodesRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t group, uint16_t* code,
                                    uint32_t* first, uint32_t* count) {
  uint32_t size = 0;
  uint8_t* records = nullptr;
  if (!InitPoiSpaceRecords(p, map, pack, &size, &records)) {
    // The code is set even on failure, so a caller that looks only at the code does not take an
    // old one for valid.
    if (code) *code = 0xFFFF;
    return 0;
  }
  return GetSearchPtr(p, map)->SetPoiCodesRecord(pack, group, size, records, code, first, count);
}

// The pack's records where the POI cache holds them, null when it does not.
uint8_t* VxMapCatalog::cachedPack(VxSearch* s, VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* size) {
  // Unlike InitPoiSpaceRecords, it never loads a pack: it answers only for one that is already in
  // the cache.
  uint32_t at = 0xFFFFFFFF;
  uint8_t* records = nullptr;
  *size = 0;
  if (!s || !s->GetPosInCache(pack, &at, size) || !*size || at == 0xFFFFFFFF ||
      !m_poiCache->GetAddrInCache(map, p, pack, *size, at, &records))
    return nullptr;
  return records;
}

int VxMapCatalog::SetStoredInfo(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, uint16_t word1,
                                uint16_t word2) {
  VxSearch* s = GetSearchPtr(p, map);
  uint32_t size = 0;
  uint8_t* records = cachedPack(s, p, map, pack, &size);
  // The words go with the cached records, so nothing is stored for a pack that is not in the
  // cache.
  return records ? s->SetStoredInfo(pack, size, records, obj, word1, word2) : 0;
}

int VxMapCatalog::GetStoredInfo(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, uint16_t* word1,
                                uint16_t* word2) {
  VxSearch* s = GetSearchPtr(p, map);
  uint32_t size = 0;
  const uint8_t* records = cachedPack(s, p, map, pack, &size);
  if (records) return s->GetStoredInfo(pack, size, records, obj, word1, word2);
  // Both words read 0xFFFF when the pack is not cached. The return value of 0 tells this from a
  // stored 0xFFFF.
  if (word1) *word1 = 0xFFFF;
  if (word2) *word2 = 0xFFFF;
  return 0;
}

void VxMapCatalog::MaskAllStoredInfo(uint16_t and1, uint16_t or1, uint16_t and2, uint16_t or2) {
  uint32_t map = 0, size = 0;
  VX_MAP_PROPERTY p = 0;
  // Walks every pack in the cache, whatever its map or kind. The cache names both for each
  // portion, and they lead to the index that knows the layout.
  for (uint8_t* data = m_poiCache->GetFirstRecsPortion(&map, &p, &size); data;
       data = m_poiCache->GetNextRecsPortion(data, &map, &p, &size)) {
    if (VxSearch* s = GetSearchPtr(p, map)) s->MaskAllStoredInfo(data, size, and1, or1, and2, or2);
  }
}

uint32_t VxMapCatalog::GetUsedPoi(VX_MAP_PROPERTY p, uint32_t map, uint16_t** codes) {
  if (codes) *codes = nullptr;
  VxSearch* s = GetSearchPtr(p, map);
  return s ? s->GetUsedObjects(codes) : 0;
}

// The POI of a kind are gathered only while its dictionary shows some of them.
bool VxMapCatalog::dictionaryShows(const vxchar* topic) {
  VxDictionary* d = nullptr;
  // Without resources or without a dictionary for the topic, the kind counts as not shown.
  return m_resources && m_resources->GetDictionary(topic, &d) && d && (d->GetFlagsUnion() & 0xB0);
}

// Rebuilds the set from nothing. A null frame is a valid request for an empty set and returns 1.
// Signs and cameras use the main frame unless they are given their own.
int VxMapCatalog::CreatePoisSet(cFrame64* frame, cMemStruct* set, cFrame64* signsFrame, cFrame64* camsFrame) {
  if (!set) return 0;
  set->reset();
  if (!frame) return 1;
  cFrame64* signs = signsFrame ? signsFrame : frame;
  cFrame64* cams = camsFrame ? camsFrame : frame;
  const struct {
    VX_MAP_PROPERTY map, side;
    cFrame64* frame;
  } kinds[] = {{kPoi, kUserPoi, frame}, {kSigns, kUserSigns, signs}, {kCams, kUserCams, cams}};
  bool shown[3];
  // The dictionaries are asked once per kind, not once per map. The answer matters only for the
  // maps' indexes; the user's files are added without it.
  for (int k = 0; k < 3; ++k) shown[k] = dictionaryShows(GetTopicNameByMapProp(kinds[k].map));
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    // The main frame alone selects the maps, also for signs and cameras. Their own frames only
    // limit what is taken from a map already selected.
    if ((r->flags & VX_MAP_RELEASED) || !VxFrameOverlaps(*frame, r->frame)) continue;
    for (int k = 0; k < 3; ++k) {
      // For a kind that is not shown the index is not even loaded. For cameras the result is null
      // while the user's own file is in use, so the two are never mixed.
      VxSearch* s = shown[k] ? GetSearchPtr(kinds[k].map, i) : nullptr;
      if (s) s->AddSpaceIndsList(kinds[k].map, i, kinds[k].frame, set);
    }
  }
  for (const auto& k : kinds)
    if (VxSearch* s = m_sideSearch[k.side - kUserPoi]) s->AddSpaceIndsList(k.side, 0xFFFFFFFF, k.frame, set);
  return 1;
}

void VxMapCatalog::ResetPoisSet(cMemStruct* set) {
  if (set) set->reset();
}

// ---- side files ----

int VxMapCatalog::FormPathByMapProp(int text, VX_MAP_PROPERTY p, vxchar* out) {
  // Both name lists follow the order of the three user properties, because p - kUserPoi picks the
  // entry.
  static const vxchar* const kBinary[] = {u"Poi.bin", u"TraffSign.bin", u"SpeedCam.bin"};
  static const vxchar* const kText[] = {u"Poi.bkm", u"TraffSign.bkm", u"SpeedCam.bkm"};
  if (!IsSideFile(p) || !m_document || !out) return 0;
  const VXString path = Joined(m_document->GetWriteFolder(), (text ? kText : kBinary)[p - kUserPoi]);
  // The limit leaves room for the terminator: 255 characters and the zero fill a buffer of 256.
  // The output must have that length, and it is left untouched on failure.
  if (path.size() >= kPathMax) return 0;
  path.copy(out, path.size());
  out[path.size()] = 0;
  return 1;
}

// Without a text file of the user's POI, the older bookmarks become one.
int VxMapCatalog::InitSearchByText(VX_MAP_PROPERTY p, VxSearch* search) {
  vxchar path[kPathMax];
  if (!search || !FormPathByMapProp(1, p, path)) return 0;
  // The text is read into the index at once, so the stream is closed here whether the load
  // succeeds or not.
  if (VxStreamBinFile* f = OpenRead(path)) {
    const int ok = search->LoadFromText(f, p, m_resources);
    delete f;
    return ok;
  }
  // Only the POI kind goes on without a text file: it starts as an empty index and succeeds even
  // when there are no old bookmarks. For signs and cameras a missing file is a failure.
  if (p != kUserPoi || !search->Create(kUserPoi, 1, 1)) return 0;
  VxStreamBinFile* old = OpenRead(Joined(m_document->GetWriteFolder(), u"bookmarks.dat"));
  // The index makes the text itself through the safe replace, so a save
  // that dies leaves no text and the import runs again at the next start.
  if (old && search->LoadBookmarks(old, m_resources) == 1) {
    VxStreamBinFile out;
    if (out.SetSourceName(path, false)) search->StoreToTextFile(&out, m_resources);
  }
  delete old;
  return 1;
}

// The binary file serves as a faster copy of the text. It is used only when the time stored in it
// equals the text's modification time; otherwise the text is loaded and the binary written again.
int VxMapCatalog::InitSearchByTextEx(VX_MAP_PROPERTY p, VxSearch* search) {
  vxchar text[kPathMax], binary[kPathMax];
  if (!search || !FormPathByMapProp(1, p, text) || !FormPathByMapProp(0, p, binary)) return 0;
  VxStreamBinFile* t = OpenRead(text);
  if (!t) return InitSearchByText(p, search);
  // Taken before the text is loaded, so an edit made during the load gives a different time at the
  // next start and the copy is not reused.
  const double modified = GetFileDoubleTime(text);
  if (VxStreamBinFile* b = OpenRead(binary)) {
    // The index takes the stream over.
    if (search->LoadToDraw(b, p, 0xFFFFFFFF) && search->m_modified == modified) {
      delete t;
      return 1;
    }
  }
  const int ok = search->LoadFromText(t, p, m_resources);
  delete t;
  if (!ok) return 0;
  // The stamp must be set before the binary is stored, because the next start compares it with the
  // text's time. A failed store does not matter to the result: the index is already loaded.
  search->m_modified = modified;
  // The index makes the file itself, through the safe replace.
  VxStreamBinFile out;
  if (out.SetSourceName(binary, false)) search->StoreToBinaryFile(&out);
  return 1;
}

// May be called again at any time: slots already filled are kept and only empty ones are tried.
// Without a document or resources nothing is loaded, and a later call can make up for it.
void VxMapCatalog::InitEnvironment() {
  if (!m_document) return;
  const VxCatalogWorkSpace* link = VxGetCatalogWorkSpace();
  if (!m_resources && m_workSpace && link) m_resources = link->GetResources(m_workSpace);
  if (!m_resources) return;
  for (VX_MAP_PROPERTY p : {kUserPoi, kUserSigns, kUserCams}) {
    VxSearch*& s = m_sideSearch[p - kUserPoi];
    if (s) continue;
    s = VxNewSearch();
    if (s && !InitSearchByText(p, s)) {
      // A kind without a usable file keeps an empty slot. GetSearchPtr then returns null for it,
      // and for cameras the maps' own indexes come back into use.
      delete s;
      s = nullptr;
    }
  }
}

// Pointers to these indexes obtained from GetSearchPtr end here. OpenAtlas calls this before
// InitEnvironment, which would otherwise keep the old searches.
void VxMapCatalog::ResetEnvironment() {
  for (VxSearch*& s : m_sideSearch) {
    delete s;
    s = nullptr;
  }
}
