/*
 * Builds a search index of towns from map files. The towns of a map are gathered into m_towns from
 * its address search and its town text files, checked, and turned into byte records plus word
 * entries; Process then sorts the entries and the writer stores the sections. m_towns serves one
 * map at a time, while records, words, regions and the extent pile up over maps until Reaset.
 * Within a map the order is fixed: address regions, placement, sort, then text merges, because
 * placement relies on region order and merging on name order.
 */
#include "mapdata/tools/town_container.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_printf.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/map_file/cells_collection.h"
#include "platform/file_attr.h"
#include "search/search_index.h"

namespace {

constexpr VX_MAP_PROPERTY kMainTown = 14, kOverviewRef = 15, kOverviewIndex = 52, kStreets = 56;
// A record's head is latitude 4, longitude 4, street count 2 and main 2 bytes, so its name starts
// at byte 12. A word entry is record 4, region 2, second unit 2 and offset 1 bytes. Both must
// change together with the code that writes those fields.
constexpr uint32_t kHead = 12, kWordSize = 9;
constexpr double kMetresPerDegree = 111111.11111111111;
// Pi divided by 2^31: a half turn of 180 degrees spans 2^31 units.
constexpr double kRadiansPerUnit = 1.4629180792719126e-09;
constexpr int32_t kGrowLat = 536870;  // 0.045 degree
const vxchar kSeparators[] = u" \t#$%^-|/({[.,@'\\\"\u00AB\r\n";
// All of these are separators too, so one at the very front of a name is skipped before the search
// for the end begins and does not cut the name to nothing.
const vxchar kWordEnds[] = u"^({[\u00AB\r\n";
// Passed over before a word; in list order, letter case observed.
const vxchar* const kStopWords[] = {u"й",    u"го",  u"ая", u"ый", u"ий", u"ой",   u"ст",  u"свхз",
                                    u"кв-л", u"отд", u"дом", u"обл", u"наб", u"на", u"о-ва", u"п-в",
                                    u"р-н",  u"я",   u"н",   u"в",   u"о",   u"м",  u"п"};
// The town files a map may carry, merged in this order.
const char* const kTownFiles[] = {"settlement.txt", "Town.txt",      "NP.txt",           "CityTXT.txt",
                                  "PGT.txt",        "cit.txt",       "Vilage.txt",       "TownTXT.txt",
                                  "Towns.txt",      "1TownTXT.txt",  "2TownTXT.txt",     "city.txt",
                                  "buaare.txt",     "BldUArea_Lvl26b.txt", "BUArea.txt", "TXT_City.txt",
                                  "TXT_City_pos.txt", "1BldUAT.txt", "2BldUAT.txt",      "BUArea_Lvl26b.txt",
                                  "City_txt.txt",   "Vilages.txt",   "CityT_Lvl26b.txt", "vill.txt"};

// Zero belongs to no set, so the end of a name is never taken for a separator; addWords tests for
// it separately.
bool isIn(const vxchar* set, vxchar c) { return c && cStrProc::FindFirstCharU(set, c) != nullptr; }

// Compares capital forms unit by unit. The terminator takes part as zero, so a name sorts before
// any longer name that begins with it. The sorts, findTown and Process share this order, and the
// binary search and the first-letter table depend on that.
int compareCapitals(const vxchar* a, const vxchar* b) {
  for (;; ++a, ++b) {
    const vxchar ca = cStrProc::SmallToCapitalCharW(*a), cb = cStrProc::SmallToCapitalCharW(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

// The bounds are inverted so that the first widen sets all four of them. A frame of a single point
// has x1 equal to x2 and does not count as empty.
cFrame emptyFrame() { return cFrame(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN); }
bool isEmpty(const cFrame& f) { return f.x1 > f.x2 || f.y1 > f.y2; }
void widen(cFrame* f, int32_t x, int32_t y) {
  f->x1 = std::min(f->x1, x), f->x2 = std::max(f->x2, x);
  f->y1 = std::min(f->y1, y), f->y2 = std::max(f->y2, y);
}
// Longitude 180 gives 2147483648 units, one more than an int32_t holds, and becomes 2147483647
// here instead of wrapping to the far west; -180 fits exactly.
int32_t clamped(int64_t v) { return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); }
int32_t toUnits(double degrees) { return clamped(int64_t(std::trunc(degrees * kVxUnitsPerDegree))); }

VXString fromCp1251(const char* text) {
  // Code page 1251 has one byte per character, so the byte count plus the terminator is room
  // enough.
  vx_vector<vxchar> w(std::strlen(text) + 1, 0);
  Char2Wide(1251, 0, text, -1, w.data(), int(w.size()));
  return VXString(w.data());
}

VXString joined(const VXString& folder, const VXString& name) {
  VXString p = folder;
  if (!p.empty() && p.back() != u'/') p += u'/';
  return p + name;
}

// Only the forward slash separates. A path that ends in one gives an empty name, which
// createFromMaps refuses as an index name.
VXString fileNameOf(const VXString& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == VXString::npos ? path : VXString(path.substr(slash + 1));
}

}  // namespace

void VxTownContainer::cReport::Add(const vxchar* format, ...) {
  vxchar line[768];  // the message buffer: longer lines are cut
  va_list args;
  va_start(args, format);
  vxvsnwprintf(line, 768, format, args);
  va_end(args);
  m_text += line;
}

VxTownContainer::VxTownContainer() { Reaset(); }

// Drops what has been collected for the index. The topic is left as it is, so one set by
// StartContainer beforehand stays in force; the gathered towns are left too, as GetTowns clears
// them for itself.
void VxTownContainer::Reaset() {
  m_letters.clear();
  m_words.clear();
  m_wordBytes.clear();
  m_records.clear();
  m_regions.clear();
  m_regionNames.clear();
  m_report.Clear();
  m_largest = 0;
  m_extent.Clear();
}

// The result points into m_text and lasts until the next conversion, so callers copy it before
// converting another name. It is null when the conversion did not complete.
const vxchar* VxTownContainer::StrItemToWStr(const char* text, unsigned length, unsigned codePage) {
  const vxchar* out = nullptr;
  VxFailOnNoMemory("convert a town text", [&] { return (out = m_text.Convert(text, length, codePage)) != nullptr; });
  return out;
}

// The map files of a folder in name order, so a build does not depend on
// the order the file system lists them in.
bool VxTownContainer::listMaps(const VXString& folder, vx_vector<VXString>* paths) {
  std::unique_ptr<VxFileAttrCont> list(GetFileAttrCont());
  const int count = list ? list->GetCount(folder.c_str(), u"*.vxmap") : 0;
  // The names are read straight from m_list, so the cast relies on GetFileAttrCont handing out the
  // Android class. With no list the count is 0 and the pointer is not used.
  VxFileAttrContAndroid* entries = static_cast<VxFileAttrContAndroid*>(list.get());
  for (int i = 0; i < count; ++i)
    if (list->IsFile(unsigned(i))) paths->push_back(joined(folder, entries->m_list[size_t(i)].name));
  // Region numbers follow this order, and the country build takes the first atlas in it.
  std::sort(paths->begin(), paths->end(),
            [](const VXString& a, const VXString& b) { return VXString::CompareNoCase(a.c_str(), b.c_str()) < 0; });
  return !paths->empty();
}

int VxTownContainer::CreateFromMaps(const char* folder) {
  return folder ? VxFailOnNoMemory("build the towns index", [&] { return createFromMaps(folder); }) : 0;
}

// Makes two passes over the maps. The first finds the single overview map, which may sort after
// maps that refer to it; the second checks each reference against its file name and gathers the
// towns. Any failure ends the build before a file is written, but what earlier maps added stays in
// the pools.
int VxTownContainer::createFromMaps(const char* folderText) {
  const VXString folder = fromCp1251(folderText);
  vx_vector<VXString> maps;
  if (!listMaps(folder, &maps)) {
    m_report.Add(u"Folder '%s' does not contain dcm files.\r\n", folder.c_str());
    return 0;
  }
  VXString overviewIndex, overviewName;
  for (const VXString& path : maps) {
    VxMapCatalog catalog(nullptr);
    const int map = catalog.AddMapTool(path.c_str());
    if (map < 0) return 0;
    const vxchar* index = catalog.GetPropUStr(uint32_t(map), kOverviewIndex);
    if (!index) continue;
    if (!overviewName.empty()) {
      m_report.Add(u"Map '%s' is second overview map detected in '%s' folder.\r\n", path.c_str(), folder.c_str());
      return 0;
    }
    // Copied, since the text comes from the catalog, which is destroyed at the end of this
    // iteration.
    overviewIndex = index;
    overviewName = fileNameOf(path);
  }
  if (overviewName.empty()) {
    m_report.Add(u"Folder '%s' does not contain overview maps.\r\n", folder.c_str());
    return 0;
  }
  for (const VXString& path : maps) {
    m_report.Add(u"Map '%s' is processing.\r\n", path.c_str());
    VxMapCatalog catalog(nullptr);
    const int map = catalog.AddMapTool(path.c_str());
    if (map < 0) return 0;
    // The overview map carries the index name itself and needs no reference; every other map must
    // name it, letter case aside.
    if (!catalog.GetPropUStr(uint32_t(map), kOverviewIndex)) {
      const vxchar* ref = catalog.GetPropUStr(uint32_t(map), kOverviewRef);
      if (!ref) {
        m_report.Add(u"Map '%s' does not contain the reference to overview map.\r\n", path.c_str());
        return 0;
      }
      if (VXString::CompareNoCase(ref, overviewName.c_str()) != 0) {
        m_report.Add(u"Map '%s' has wrong reference to overview map.\r\n", path.c_str());
        return 0;
      }
    }
    unsigned localities = 0, withAddresses = 0;
    if (!ProcMap(&catalog, uint32_t(map), &localities, &withAddresses)) {
      m_report.Add(u"Failure of '%s' map processing.\r\n", path.c_str());
      return 0;
    }
    m_report.Add(u"\tCreated %d localities. %d with addresses\r\n", int(localities), int(withAddresses));
  }
  // The index's name comes from the map: only its last part is used, so it
  // stays inside the folder.
  const VXString name = fileNameOf(overviewIndex);
  // These would name no file, or the folder itself or its parent, instead of an index inside it.
  if (name.empty() || name == u"." || name == u"..") return 0;
  return WriteContainerU(joined(folder, name).c_str());
}

int VxTownContainer::CreateFromCountryMaps(const char* folder) {
  return folder ? VxFailOnNoMemory("build a country's towns index", [&] { return createFromCountryMaps(folder); })
                : 0;
}

// The first map that has a child count is taken as the atlas. It is processed, then its children,
// the index is written beside it, and the search for atlases ends there. A child that cannot be
// loaded only gives a warning, while one that loads but fails in processing ends the build.
int VxTownContainer::createFromCountryMaps(const char* folderText) {
  const VXString folder = fromCp1251(folderText);
  vx_vector<VXString> maps;
  if (!listMaps(folder, &maps)) {
    m_report.Add(u"Error! Folder '%s' does not contain dcm files.\r\n", folder.c_str());
    return 0;
  }
  for (const VXString& path : maps) {
    VxMapCatalog catalog(nullptr);
    const int map = catalog.AddMapTool(path.c_str());
    if (map < 0) return 0;
    const uint32_t children = catalog.GetChildsNumber(uint32_t(map));
    // This value marks a map that is no atlas. An atlas with 0 children still goes on and yields
    // an index of its own towns.
    if (children == 0xFFFFFFFF) continue;
    unsigned localities = 0, withAddresses = 0;
    m_report.Add(u"\tMap '%s' is processing.\r\n", path.c_str());
    if (!ProcMap(&catalog, uint32_t(map), &localities, &withAddresses)) {
      m_report.Add(u"Error! Failure of '%s' map processing.\r\n", path.c_str());
      return 0;
    }
    for (uint32_t i = 0; i < children; ++i) {
      const char* child = catalog.GetChildName(uint32_t(map), i);
      // Any folder part of the child's name is dropped, so data/a.vxmap is looked for as a.vxmap
      // next to the atlas.
      const VXString childPath = joined(folder, fileNameOf(fromCp1251(child ? child : "")));
      VxMapCatalog own(nullptr);
      const int at = child ? own.AddMapTool(childPath.c_str()) : -1;
      if (at < 0) {
        m_report.Add(u"\tWarning! Child map '%s' is not loaded.\r\n", childPath.c_str());
        continue;
      }
      m_report.Add(u"\tMap '%s' is processing.\r\n", childPath.c_str());
      if (!ProcMap(&own, uint32_t(at), &localities, &withAddresses)) {
        m_report.Add(u"Error! Failure of '%s' map processing.\r\n", childPath.c_str());
        return 0;
      }
    }
    // The index takes the atlas's path with the extension exchanged: maps/Land.vxmap becomes
    // maps/Land.sdt.
    VXString out = path;
    const size_t dot = out.find_last_of(u'.');
    out.resize(dot == VXString::npos ? out.size() : dot);
    out += u".sdt";
    return WriteContainerU(out.c_str());
  }
  m_report.Add(u"Error! Folder '%s' does not contain atlas maps.\r\n", folder.c_str());
  return 0;
}

bool VxTownContainer::gather(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses) {
  unsigned with = 0;
  if (!GetTowns(catalog, map, &with)) return false;
  if (localities) *localities = unsigned(m_towns.size());
  if (withAddresses) *withAddresses = with;
  return true;
}

// Gathers a map's towns, gives the map a region and adds the towns under it. A map without towns
// is a success and takes no region number, so regions may be fewer than maps.
int VxTownContainer::ProcMap(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses) {
  if (!gather(catalog, map, localities, withAddresses)) return 0;
  if (m_towns.empty()) return 1;
  // The index travels as index + 1, so that region 0 can be told from the 0 of a failure; it is
  // taken back off below.
  const int region = VxFailOnNoMemory("add a map's region", [&] {
    const vxchar* title = catalog->GetPropUStr(map, VX_PROP_LOCAL_TITLE);
    // 0xFFFFFFFF stands for no title in the region entry, since 0 is a valid place in the name
    // pool.
    const uint32_t titleAt = title ? VxPutPoolName(&m_regionNames, title) : 0xFFFFFFFF;
    const VXString file = fileNameOf(VXString(catalog->GetMapPath(map)));
    return VxPutRegion(&m_regions, titleAt, VxPutPoolName(&m_regionNames, file.c_str())) + 1;
  });
  return region ? AddGatheredTowns(uint16_t(region - 1)) : 0;
}

int VxTownContainer::AddGatheredTowns(uint16_t region) {
  return VxFailOnNoMemory("add a map's towns", [&] {
    for (const Town& t : m_towns) {
      // A town without a name would give a record that no word leads to. It is still included in
      // the locality count that gather reports.
      if (t.name.empty()) continue;
      checkTown(t);
      addTown(t, region);
    }
    return 1;
  });
}

// A dry run of ProcMap: it gathers and checks in the same way, filling the report, but adds no
// region, record or word.
int VxTownContainer::TestMap(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses) {
  if (!gather(catalog, map, localities, withAddresses)) return 0;
  for (const Town& t : m_towns)
    if (!t.name.empty()) checkTown(t);
  return 1;
}

// The size and symbol checks: reported, never refused.
bool VxTownContainer::checkTown(const Town& t) {
  bool clean = true;
  if (!isEmpty(t.frame)) {
    // An address town's frame already includes the margin from placeTowns, 0.045 degree on each
    // side, so about 10 km of its height is margin. A town known from a single text line has a
    // frame of one point and measures 0.
    const double height = (double(t.frame.y2) - t.frame.y1) * kVxDegreesPerUnit * kMetresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude, taken here at the southern
    // edge.
    const double width = (double(t.frame.x2) - t.frame.x1) * kVxDegreesPerUnit * kMetresPerDegree *
                         std::cos(t.frame.y1 * kRadiansPerUnit);
    const int size = int(std::max(height, width));
    if (size > int(kSizeWarning)) {
      const vxchar* kind = t.withAddresses ? u" (with addresses) " : u"";
      const double south = t.frame.y1 * kVxDegreesPerUnit, north = t.frame.y2 * kVxDegreesPerUnit;
      const double west = t.frame.x1 * kVxDegreesPerUnit, east = t.frame.x2 * kVxDegreesPerUnit;
      if (t.combined >= 2)
        m_report.Add(u"\t\tWarning! Town '%s'%swas combined %d times and has the size more than 20 km (%d m), "
                     u"LatSouth=%f, LatNorth=%f, LonWest=%f, LonEast=%f.\r\n",
                     t.name.c_str(), kind, int(t.combined), size, south, north, west, east);
      else
        m_report.Add(u"\t\tWarning! Town '%s'%shas the size more than 20 km (%d m), LatSouth=%f, LatNorth=%f, "
                     u"LonWest=%f, LonEast=%f.\r\n",
                     t.name.c_str(), kind, size, south, north, west, east);
      clean = false;
    }
  }
  // These are the capital and small Cyrillic letter Io.
  if (t.name.find_first_of(u"\u0401\u0451") != VXString::npos) {
    m_report.Add(u"\t\tError! Town '%s' contains incorrect symbols.\r\n", t.name.c_str());
    clean = false;
  }
  return clean;
}

// The record: position, street count, main, the name cut after its last
// space or comma before character 122 (or after 121 characters).
void VxTownContainer::addTown(const Town& t, uint16_t region) {
  vx_vector<vxchar> name(t.name.begin(), t.name.end());
  // The search for a cut runs backwards and keeps the space or comma it finds: with the last one
  // at index 118 the name keeps 119 characters. A short name matters to addWords, which stores 12
  // + 2 * index in one byte and so reaches index 121 at most.
  if (name.size() > kMaxName) {
    size_t cut = kMaxName;
    for (size_t i = kMaxName; i-- > 0;)
      if (name[i] == u' ' || name[i] == u',') {
        cut = i + 1;
        break;
      }
    name.resize(cut);
  }
  m_extent.Widen(t.y, t.x);
  const uint32_t record = uint32_t(m_records.size());
  VxPut32(&m_records, uint32_t(t.y));
  VxPut32(&m_records, uint32_t(t.x));
  // The stored count stops at 65535 instead of wrapping round to a small number.
  VxPut16(&m_records, uint16_t(std::min<uint32_t>(t.streets, 0xFFFF)));
  VxPut16(&m_records, uint16_t(t.main));
  for (vxchar c : name) VxPut16(&m_records, c);
  VxPut16(&m_records, 0);
  m_largest = std::max(m_largest, uint32_t(m_records.size()) - record);
  // The flags share 16 bits with the region number, of which Process compares the low 12 when it
  // sorts. A main town with fewer than ten streets gets both flags.
  uint16_t flags = region;
  if (t.streets < 10) flags |= kFewStreets;
  if (t.streets > 1000 || t.main) flags |= kManyStreetsOrMain;
  addWords(name, t.split, record, flags);
}

// Words run from the name's first character that is no separator up to the
// first of ^ ( { [ << CR LF, else up to the split position, else to the end;
// each token starts one, after at most two stop words passed over.
void VxTownContainer::addWords(const vx_vector<vxchar>& name, int32_t split, uint32_t record, uint16_t region) {
  const size_t n = name.size();
  size_t start = 0;
  while (start < n && isIn(kSeparators, name[start])) ++start;
  size_t limit = n;
  for (size_t i = start; i < n; ++i)
    if (isIn(kWordEnds, name[i])) {
      limit = i;
      break;
    }
  // The split counts only when no end character was found. For "Foo Bar" with split 3 the limit is
  // 3, so Foo becomes a word and Bar does not.
  if (limit == n && split >= 0) limit = std::min(n, start + size_t(split));
  // Reads as zero from the limit on, so a stop word that would run past it fails to match, and one
  // that ends exactly there counts as complete.
  auto at = [&](size_t i) { return i < limit ? name[i] : vxchar(0); };
  size_t last = SIZE_MAX;
  for (size_t i = start; i < limit;) {
    while (i < limit && isIn(kSeparators, name[i])) ++i;
    if (i >= limit) break;
    size_t p = i;
    // The first stop word the text begins with counts only when a separator
    // or the name's end follows it.
    for (int pass = 0; pass < 2; ++pass) {
      size_t len = 0;
      for (const vxchar* w : kStopWords) {
        const size_t n = cStrProc::GetStrLengthU(w);
        size_t k = 0;
        while (k < n && at(p + k) == w[k]) ++k;
        if (k == n) {
          len = n;
          break;
        }
      }
      if (!len || (at(p + len) && !isIn(kSeparators, at(p + len)))) break;
      p += len;
      while (p < limit && isIn(kSeparators, name[p])) ++p;
    }
    while (i < limit && !isIn(kSeparators, name[i])) ++i;
    // A stop word can itself hold a separator. In "п-в Ямал" the first token matches п-в and moves
    // p to index 4; the next token, в, moves there as well, and so does Ямал itself. Comparing
    // with the last position leaves one entry, at byte 12 + 2 * 4 = 20. A name that ends in a stop
    // word brings p to the limit and gets no entry for it.
    if (p >= limit || p == last) continue;
    m_words.push_back(Word{record, region, uint8_t(kHead + 2 * p)});
    last = p;
  }
}

// Leaves m_towns sorted by capital form, with address regions and text towns merged. When the map
// has no street search, nothing is merged and the list stays empty, which the callers treat as
// success. It returns 0 when there is no cell collection.
int VxTownContainer::GetTowns(VxMapCatalog* catalog, unsigned map, unsigned* withAddresses) {
  if (withAddresses) *withAddresses = 0;
  VxCellsCollection* cells = catalog ? catalog->GetCellCollection(map) : nullptr;
  if (!cells) return 0;
  return VxFailOnNoMemory("collect a map's towns", [&] {
    double lon = 0, lat = 0;
    uint32_t scale = 0;
    cells->GetMainPoint(&lon, &lat, &scale);
    const tagPOINT mainPoint{toUnits(lon), toUnits(lat)};
    VX_VARIANT cp{0, {0}};
    m_codePage = catalog->GetProperty(map, VX_PROP_CODE_PAGE, &cp) && cp.type == 1 ? unsigned(cp.v.l) : 1251;
    m_towns.clear();
    std::unique_ptr<VxSearch> search(VxNewSearch());
    if (search && catalog->InitSearchByRes(map, kStreets, search.get(), 1)) {
      addressTowns(search.get(), withAddresses);
      // Has to come before the sort: placeTowns knows region 0 by its index, and sorting moves it.
      placeTowns(mainPoint);
    } else {
      search.reset();
    }
    std::stable_sort(m_towns.begin(), m_towns.end(),
                     [](const Town& a, const Town& b) { return compareCapitals(a.name.c_str(), b.name.c_str()) < 0; });
    // A town found in several files ends at the position given by the last of them, since each
    // merge overwrites it.
    for (const char* file : kTownFiles) AddFromTxtFile(cells, search.get(), file);
    // Other town files the map names among its star entries are read, not merged.
    VX_VARIANT stars{0, {0}};
    const uint32_t count = cells->GetProperty(VX_PROP_STARS, &stars) && stars.type == 1 ? uint32_t(stars.v.l) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      VX_VARIANT star{0, {0}};
      if (!cells->GetIndProperty(VX_PROP_STAR, i, &star) || star.type != 5 || !star.v.a) continue;
      if (cStrProc::StringCompareS(star.v.a, "town.txt", 0, static_cast<unsigned*>(nullptr)) != 0 &&
          std::strstr(star.v.a, "town"))
        AddFromTxtFile(cells, nullptr, star.v.a);
    }
    if (const vxchar* main = catalog->GetPropUStr(map, kMainTown)) {
      bool found = false;
      size_t at = 0;
      Town* t = findTown(VXString(main), &found, &at);
      // Done after the merges, so the map's main point wins over any position a town file gave for
      // this town.
      if (found) t->x = mainPoint.x, t->y = mainPoint.y;
    }
    return 1;
  });
}

// One town per region of the address search; every street adds to its
// region's count, its buildings (or, while the frame is empty, its own
// point) to the frame.
void VxTownContainer::addressTowns(VxSearch* search, unsigned* withAddresses) {
  const uint32_t regions = search->GetRegionsNumber();
  for (uint32_t r = 0; r < regions; ++r) {
    const vxchar* name = search->GetRegionName(r);
    m_towns.push_back(Town{emptyFrame(), 0, 0, VXString(name ? name : u""), 1, 1, -1, 0, r == 0 ? 1u : 0u});
  }
  if (withAddresses) *withAddresses = regions;
  search->AddAllRegionsInSearch(1);
  // The regions are already in the list here, so without items they remain as towns with an empty
  // frame and no streets.
  if (!search->InitItemEnumFull(u"", nullptr)) return;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  // A street has an item per word of its name: it counts by its first.
  while (search->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
    if (region >= regions || pos != 0) continue;
    Town& t = m_towns[region];
    ++t.streets;
    if (search->InitBuildingsEnum(item)) {
      double bx = 0, by = 0;
      const vxchar* number = nullptr;
      while (search->GetNextBuilding(&by, &bx, &number)) widen(&t.frame, toUnits(bx), toUnits(by));
    } else if (isEmpty(t.frame)) {
      widen(&t.frame, toUnits(lon), toUnits(lat));
    }
  }
}

// Region 0 stands at the map's main point, every other at the middle of its
// frame (a region without streets at the main point too); then each frame
// grows by 0.045 degree on every side.
void VxTownContainer::placeTowns(const tagPOINT& mainPoint) {
  for (size_t i = 0; i < m_towns.size(); ++i) {
    Town& t = m_towns[i];
    if (i == 0 || isEmpty(t.frame)) {
      t.x = mainPoint.x, t.y = mainPoint.y;
    } else {
      // Halving before adding keeps the sum of two large bounds inside 32 bits. The result may be
      // a unit off: 3 and 5 give 1 + 2 = 3.
      t.x = t.frame.x1 / 2 + t.frame.x2 / 2;
      t.y = t.frame.y1 / 2 + t.frame.y2 / 2;
    }
    if (isEmpty(t.frame)) continue;
    // Widened by the cosine of the latitude so the margin has about the same length in metres both
    // ways. At 60 degrees 0.045 becomes 0.09 degree, about 1073741 units against kGrowLat's
    // 536870.
    const int64_t dx = int64_t(std::trunc(0.045 / std::cos(t.y * kRadiansPerUnit) * kVxUnitsPerDegree));
    t.frame = cFrame(clamped(int64_t(t.frame.x1) - dx), clamped(int64_t(t.frame.y1) - kGrowLat),
                     clamped(int64_t(t.frame.x2) + dx), clamped(int64_t(t.frame.y2) + kGrowLat));
  }
}

// A binary search, valid only while m_towns is in compareCapitals order. When the name is missing,
// at is where it has to be inserted to keep that order. The pointer lasts until the next
// insertion.
VxTownContainer::Town* VxTownContainer::findTown(const VXString& name, bool* found, size_t* at) {
  auto it = std::lower_bound(m_towns.begin(), m_towns.end(), name, [](const Town& t, const VXString& n) {
    return compareCapitals(t.name.c_str(), n.c_str()) < 0;
  });
  *at = size_t(it - m_towns.begin());
  *found = it != m_towns.end() && compareCapitals(it->name.c_str(), name.c_str()) == 0;
  return *found ? &*it : nullptr;
}

int VxTownContainer::AddFromTxtFile(VxCellsCollection* cells, VxSearch* search, const char* name) {
  if (!cells || !name) return 0;
  const int length = cells->GetDataCellLength(name);
  if (length <= 0) return 0;
  return VxFailOnNoMemory("merge a town file", [&] {
    vx_vector<char> text(size_t(length) + 1, 0);
    // A short read counts as a failure, so no half-read file is merged.
    if (cells->ReadDataCellPortion(name, text.data(), uint32_t(length)) != length) return 0;
    return AddFromTxtText(text.data(), size_t(length), search);
  });
}

// "1|<any>|<code page>", then name|latitude|longitude lines; "#" starts a
// comment line. Without a search the lines are read, nothing is merged.
int VxTownContainer::AddFromTxtText(const char* text, size_t length, VxSearch* search) {
  return VxFailOnNoMemory("merge a town text", [&] {
    const char* end = text + length;
    auto lineEnd = [end](const char* p) { return std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; }); };
    // The header is copied out and terminated because the token and bar searches need a
    // terminator. A line such as 1|x|1251 passes; another leading number, a missing bar or a
    // missing code page rejects the whole text. The town loop starts at this line's end, so the
    // header is not read as a town.
    const char* head = lineEnd(text);
    vx_vector<char> header(text, head);
    header.push_back(0);
    const char* e = nullptr;
    if (cStrProc::TokenToLongS(header.data(), &e) != 1 || !e || e == header.data() || *e != '|') return 0;
    const char* bar = std::strchr(e + 1, '|');
    if (!bar) return 0;
    const long codePage = cStrProc::TokenToLongS(bar + 1, &e);
    if (!e || e == bar + 1 || codePage < 0) return 0;
    for (const char* p = head; p < end;) {
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
      const char* stop = lineEnd(p);
      vx_vector<char> line(p, stop);
      p = stop;
      if (line.empty() || line[0] == '#' || !search) continue;
      line.push_back(0);
      char* f1 = std::strchr(line.data(), '|');
      char* f2 = f1 ? std::strchr(f1 + 1, '|') : nullptr;
      // Both bars are required, and an empty name is passed over. The name's length is therefore
      // above 0, which matters because Convert takes length 0 to mean up to the terminator.
      if (!f2 || f1 == line.data()) continue;
      *f1 = 0;
      const char* after = nullptr;
      const int32_t y = int32_t(cStrProc::TokenToNormGeoS(f1 + 1, &after));
      const int32_t x = int32_t(cStrProc::TokenToNormGeoS(f2 + 1, &after));
      const vxchar* name = StrItemToWStr(line.data(), unsigned(f1 - line.data()), unsigned(codePage));
      if (name && *name) mergeTown(VXString(name), x, y);
    }
    return 1;
  });
}

// A name holding one of , ( ^ / \ loses ^ / \, gets a space at the first
// such place unless one stands there, and is split there for its words.
void VxTownContainer::mergeTown(VXString name, int32_t x, int32_t y) {
  int32_t split = -1;
  const size_t first = name.find_first_of(u",(^/\\");
  if (first != VXString::npos) {
    name.Remove(u'^');
    name.Remove(u'/');
    name.Remove(u'\\');
    if (first < name.size() && name[first] != u' ') name.insert(first, 1, u' ');
    split = int32_t(first);
  }
  bool found = false;
  size_t at = 0;
  if (Town* t = findTown(name, &found, &at)) {
    // A known town moves to the text's position, and its frame grows to take that point in. Its
    // street count, main mark and split stay as they were.
    widen(&t->frame, x, y);
    t->x = x, t->y = y;
    ++t->combined;
    return;
  }
  m_towns.insert(m_towns.begin() + std::ptrdiff_t(at), Town{cFrame(x, y, x, y), x, y, name, 0, 1, split, 0, 0});
}

// Word entries by the word's text to the end of the name, then the whole
// name, then the region; the first-letter table over them.
int VxTownContainer::Process() {
  return VxFailOnNoMemory("index the towns", [&] {
    const uint8_t* r = m_records.data();
    auto text = [r](uint32_t at) {
      VXString t;
      for (const uint8_t* p = r + at; vxle::get16(p); p += 2) t += vxchar(vxle::get16(p));
      return t;
    };
    for (const Word& w : m_words)
      if (uint64_t(w.record) + w.offset + 2 > m_records.size()) return 0;
    vx_vector<std::pair<VXString, VXString>> keys;
    for (const Word& w : m_words) keys.emplace_back(text(w.record + w.offset), text(w.record + kHead));
    // Indices are sorted, not the entries, so keys and m_words stay in step and the texts are
    // built only once. As m_words is left unchanged, Process can run again after more towns are
    // added.
    vx_vector<uint32_t> order(m_words.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      if (int c = compareCapitals(keys[a].first.c_str(), keys[b].first.c_str())) return c < 0;
      if (int c = compareCapitals(keys[a].second.c_str(), keys[b].second.c_str())) return c < 0;
      return (m_words[a].region & 0xFFF) < (m_words[b].region & 0xFFF);
    });
    m_wordBytes.clear();
    vx_vector<vxchar> firsts;
    for (uint32_t i : order) {
      const Word& w = m_words[i];
      const VXString& word = keys[i].first;
      VxPut32(&m_wordBytes, w.record);
      VxPut16(&m_wordBytes, w.region);
      // The second unit is stored as written, without capitalising, and as 0 for a word of one
      // unit.
      VxPut16(&m_wordBytes, word.size() > 1 ? word[1] : 0);
      m_wordBytes.push_back(w.offset);
      firsts.push_back(word.empty() ? 0 : word[0]);
    }
    VxFirstLetterTable(firsts, &m_letters);
    return 1;
  });
}

int VxTownContainer::WriteContainerS(const char* path) {
  return path ? WriteContainerU(fromCp1251(path).c_str()) : 0;
}

int VxTownContainer::WriteContainerU(const vxchar* path) {
  // Indexing comes first, so a failure there leaves an existing file at this path untouched.
  if (!path || !Process()) return 0;
  return VxFailOnNoMemory("write the towns index", [&] {
    VxSearchFileWriter w(path);
    if (!w.Created()) return 0;
    write(&w);
    return w.Finish() ? 1 : 0;
  });
}

// The first number of each section is the place of its descriptor in the header; the calls' order
// decides where the data lies in the file. Records vary in length, so they are counted in bytes,
// and the topic in 16-bit units. The empty sections need a pointer but read nothing through it.
void VxTownContainer::write(VxSearchFileWriter* w) {
  w->Head(kVersion, kKind, m_largest, m_extent, kColumns, kRows, 1);
  const uint8_t none = 0;
  w->RegionSections(m_regions, m_regionNames, m_letters);
  w->Section(112, m_wordBytes.data(), uint32_t(m_wordBytes.size() / kWordSize), kWordSize, false);
  w->Section(120, &none, 0, 20, false);
  w->Section(128, m_topic.data(), uint32_t(m_topic.size() / 2), 2, false);
  w->Section(136, m_records.data(), uint32_t(m_records.size()), 1, false);
  w->Section(80, &none, 0, 2, false);
}

void VxTownContainer::StartContainer(const vxchar* topic) {
  VxFailOnNoMemory("start a towns container", [&] {
    m_topic.clear();
    VxPutTopic(&m_topic, topic);
    return 1;
  });
}

// The one name serves as both title and file name, so the entry holds the same pool position
// twice. The index stays -1 when memory runs out.
int VxTownContainer::AddRegion(const vxchar* name) {
  int index = -1;
  VxFailOnNoMemory("add a towns region", [&] {
    const uint32_t at = VxPutPoolName(&m_regionNames, name);
    index = VxPutRegion(&m_regions, at, at);
    return 1;
  });
  return index;
}

// One town of the single-town interface: the town head, its name, then the
// object code, the name's attribute code and the further attributes.
int VxTownContainer::AddNextTown(double latitude, double longitude, int region, unsigned short objectCode,
                                 int attributeCount, VX_ATTRIBUTE* attributes, int nameAttribute) {
  // A region entry takes 12 bytes, so the region must have come from an earlier AddRegion or map:
  // region 2 needs at least 36 bytes in the pool.
  if (nameAttribute < 0 || nameAttribute >= attributeCount || !attributes || region < 0 ||
      size_t(region) >= m_regions.size() / 12)
    return 0;
  const VX_ATTRIBUTE& n = attributes[nameAttribute];
  const uint32_t length = n.value.v.s ? cStrProc::GetStrLengthU(n.value.v.s) : 0;
  if (n.value.type != VX_ATTR_TEXT || length < 1 || length > 256) return 0;
  return VxFailOnNoMemory("add a town", [&] {
    // The record is built apart and appended only when complete, so refused attributes or an
    // oversized record leave m_records as it was.
    VxBytes r;
    VxPut32(&r, uint32_t(toUnits(latitude)));
    VxPut32(&r, uint32_t(toUnits(longitude)));
    VxPut16(&r, 0);
    VxPut16(&r, 0);
    VxPutText(&r, n.value.v.s);
    VxPut16(&r, objectCode);
    VxPut16(&r, n.code);
    if (!VxPutAttributes(&r, attributes, attributeCount, nameAttribute) || r.size() >= 65535) return 0;
    const uint32_t record = uint32_t(m_records.size());
    m_records.insert(m_records.end(), r.begin(), r.end());
    m_largest = std::max(m_largest, uint32_t(r.size()));
    m_extent.Widen(toUnits(latitude), toUnits(longitude));
    vx_vector<vxchar> name(n.value.v.s, n.value.v.s + length);
    // Split -1 means none, so words run to an end character or the end of the name. The region
    // goes in without street flags, unlike in addTown.
    addWords(name, -1, record, uint16_t(region));
    return 1;
  });
}
