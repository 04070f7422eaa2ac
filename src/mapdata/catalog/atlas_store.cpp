// Storing the atlas through the durable replace and reading it back in one
// piece; a damaged atlas reads as absent, so the document rebuilds it.
#include "mapdata/catalog/map_catalog.h"

#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "mapdata/catalog/atlas_file.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "mapdata/document/map_document.h"

namespace {

// One gibibyte. It also keeps the length within the 32 bits that readAtlasFile passes on.
const uint64_t kLargestAtlas = 0x40000000;  // far above any real atlas

VXString atlasPath(const VxDocument* doc, const vxchar* name) {
  VXString p(doc->GetWriteFolder());
  if (!p.empty() && p.back() != u'/') p += u'/';
  p += name;
  return p;
}

}  // namespace

// The general flag is tested first, so a general map at the top of the regions does not count as a
// country map.
uint32_t VxMapCatalog::headerFlags() {
  uint32_t flags = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (r->flags & VX_MAP_GENERAL) flags |= VX_ATLAS_HAS_GENERAL;
    else if (r->parent == VX_MAP_REGION_TOP) flags |= VX_ATLAS_HAS_COUNTRY;
  }
  return flags;
}

// Returns 1 only when the new file is in place. The catalog's frame is updated once the image is
// built, and the failure marks are cleared after the replace has succeeded.
int VxMapCatalog::StoreAtlas() {
  if (!m_document) return 0;
  return VxFailOnNoMemory("store the atlas", [&] {
    m_atlasFlags = headerFlags();
    VxAtlasParts parts;
    parts.frame = VxEmptyGeoFrame();
    for (uint32_t i = 0; i < m_records.getCount(); ++i) {
      const cFrame& f = GetRecord(i)->frame;
      // Each corner is tried against both the low and the high sides, so a record whose x1 is
      // greater than its x2 still widens the frame properly: x1 = 50 and x2 = -50 give -50 to 50.
      for (const cFrame& corner : {cFrame(f.x1, f.y1, f.x1, f.y1), cFrame(f.x2, f.y2, f.x2, f.y2)}) {
        if (corner.x1 < parts.frame.x1) parts.frame.x1 = corner.x1;
        if (corner.y1 < parts.frame.y1) parts.frame.y1 = corner.y1;
        if (corner.x2 > parts.frame.x2) parts.frame.x2 = corner.x2;
        if (corner.y2 > parts.frame.y2) parts.frame.y2 = corner.y2;
      }
    }
    parts.flags = m_atlasFlags;
    parts.records = &m_records;
    parts.coverage = &m_coverage;
    parts.paths = &m_paths.m_poolW;
    parts.strings = &m_strings;
    cMemStruct bytes(1, 4096);
    if (!VxWriteAtlasImage(parts, &bytes)) return 0;
    m_atlasFrame = parts.frame;
    const VXString target = atlasPath(m_document, u"VXMaps.atlas"), temp = atlasPath(m_document, u"VXMaps._atlas");
    // The temporary name must be the one readAtlasFile hands to the recovery, or an interrupted
    // replace could not be completed.
    if (!VxDurableReplace(temp.c_str(), target.c_str(), bytes.getAll(nullptr), bytes.getCount())) {
      trace(u"the atlas '%s' is not stored", target.c_str());
      return 0;
    }
    // A stored atlas gives every failed index another try.
    for (uint32_t i = 0; i < m_records.getCount(); ++i) GetRecord(i)->flags &= ~uint32_t(VX_MAP_LOAD_FAILURES);
    return 1;
  });
}

bool VxMapCatalog::readAtlasFile(cMemStruct* bytes) {
  const VXString target = atlasPath(m_document, u"VXMaps.atlas"), temp = atlasPath(m_document, u"VXMaps._atlas");
  // Recovery comes before the open, so that a replace cut short earlier is settled before any byte
  // is read.
  if (!VxDurableRecover(temp.c_str(), target.c_str())) return false;
  FILE* f = vxwfopen(target.c_str(), u"rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  // The size is tested before it is narrowed to 32 bits. An empty file passes here and is refused
  // by VxReadAtlasImage as shorter than its header.
  ok = ok && size >= 0 && uint64_t(size) <= kLargestAtlas && std::fseek(f, 0, SEEK_SET) == 0;
  unsigned char* data = ok && size ? bytes->addEx(uint32_t(size)) : nullptr;
  ok = ok && (!size || (data && std::fread(data, 1, size_t(size), f) == size_t(size)));
  std::fclose(f);
  return ok;
}

// Returns the number of records, 0 when no atlas was opened, or 0xFFFFFFFF when a path could not
// be added. An atlas without records also ends as 0.
uint32_t VxMapCatalog::OpenAtlas() {
  CloseAtlas();
  if (!m_document) return 0;
  int result = VxFailOnNoMemory("open the atlas", [&]() -> int {
    // The file's path pool is only a temporary here; the catalog's own paths are rebuilt from it.
    cMemStruct bytes(1, 4096), paths(2, 4096);
    if (!readAtlasFile(&bytes)) return 0;
    VxAtlasParts parts;
    parts.records = &m_records;
    parts.coverage = &m_coverage;
    parts.paths = &paths;
    parts.strings = &m_strings;
    if (!VxReadAtlasImage(bytes.getAll(nullptr), bytes.getCount(), &parts)) return 0;
    m_atlasFrame = parts.frame;
    m_atlasFlags = parts.flags;
    for (uint32_t i = 0; i < m_records.getCount(); ++i) {
      VX_MAP_RECORD* r = GetRecord(i);
      // The record's path changes from an offset in the file's pool to the value addPath returns.
      // The reader has already checked the offset and the pool's terminator, so the string ends
      // inside the pool.
      r->path = addPath(reinterpret_cast<const vxchar*>(paths.getByIndex(r->path, nullptr)), i);
      if (r->path == 0xFFFFFFFF) return -1;
      // Released is a state of the running catalog, so it is cleared whatever the file holds.
      r->flags &= ~VX_MAP_RELEASED;
    }
    return int(m_records.getCount());
  });
  if (result == 0) {
    // Nothing half-read stays behind; no atlas was opened, so none closes.
    emptyAtlas();
    return 0;
  }
  if (result == -1) return 0xFFFFFFFF;
  // The side files of the user's POI, signs and cameras belong to the atlas
  // opened: their searches are made again for it.
  ResetEnvironment();
  InitEnvironment();
  // Listeners are told last, when the records and the side searches are in place.
  notify([](VxMapCatalogNotifier* n) { n->CatalogOpened(); });
  return uint32_t(result);
}
