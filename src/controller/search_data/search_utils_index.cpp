// VXSearchUtils over the maps: a POI's address, the POI layers' switches,
// loading an index through the catalog, the address search's step tests
// and the one POI shown on its map.
#include "controller/search_data/search_utils.h"

#include <cstdint>

#include "controller/search_data/search_state.h"
#include "mapdata/catalog/map_catalog.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"

namespace {

// Answers the address search's questions about towns, streets and buildings, switches the drawing
// and warnings of POI layers, and shows a single found POI on its map. The layer switches reach
// their objects through GetDict4Poi, while HasTowns and HasStreets first load the caller's index
// through LoadSearch and then enumerate it. Nothing is kept here between calls: the results stay
// in the index, dictionary and catalog passed in, so a later call on the same index works on what
// the earlier one loaded.
constexpr VX_MAP_PROPERTY kCountryTowns = 52, kStreetIndex = 56, kMapTowns = 64;

// Every object of every top-level category, used or not.
template <class Each>
bool ForEachPoiObject(VxDictionary* d, Each each) {
  // A negative index ends either walk, and a category without a child has no objects to visit. The
  // walk stops as soon as each returns true, which is how GetShowPoi ends early; SetShowPoi
  // returns false to reach every object.
  for (int cat = d->GetIndFirstCat(false); cat >= 0; cat = d->GetIndNextCat(cat, false)) {
    const int child = d->GetIndChild(cat);
    for (int obj = child >= 0 ? d->GetIndFirstObj(child, false) : -1; obj >= 0; obj = d->GetIndNextObj(obj, false))
      if (each(obj)) return true;
  }
  return false;
}

// The map a POI state names: its map file, else its country file; -1 when
// the catalog does not hold it.
int StateMap(const VXPOISearchData* state, VxMapCatalog* catalog) {
  const VXString& file = state->ChartFileName.empty() ? state->CountryFileName : state->ChartFileName;
  return catalog->GetMapInd(file.c_str());
}

// HasTowns and HasStreets return this result as it is, not reduced to 0 or 1.
int EmptyPrefixEnum(VxSearch* index) { return index->InitItemEnumFull(u"", nullptr); }

}  // namespace

VXString VXSearchUtils::GetPOIAddr(VxSearch* index, VxDictionary* dictionary, unsigned poi) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!index || !dictionary || !index->GetPoiInfoByIndex(poi, &code, &count, &attrs) || !attrs) return VXString();
  const vxchar* street = nullptr;
  const vxchar* number = nullptr;
  // The first usable value of each kind wins, and the loop ends once both are found. Attributes
  // with a code unknown to the dictionary, a type other than text or a null string are passed
  // over.
  for (uint16_t i = 0; i < count && !(street && number); ++i) {
    const int ind = dictionary->GetIndByAttrCode(attrs[i].code);
    if (ind < 0 || attrs[i].value.type != VX_ATTR_TEXT || !attrs[i].value.v.s) continue;
    const VXString acron(dictionary->GetAcronByInd(ind));
    if (!street && acron == u"STRNAM") street = attrs[i].value.v.s;
    if (!number && acron == u"NUMBER") number = attrs[i].value.v.s;
  }
  // A number without a street gives an empty address, while a street without a number is returned
  // alone.
  if (!street) return VXString();
  if (!number) return VXString(street);
  VXString text;
  text.Format(u"%s, %s", street, number);
  return text;
}

int VXSearchUtils::GetDict4Poi(VxDictionary** out, VxMapCatalog* catalog, VxResources* resources,
                               VX_MAP_PROPERTY p) {
  if (!out || !catalog || !resources) return 0;
  const vxchar* topic = VxMapCatalog::GetTopicNameByMapProp(p);
  // Success needs a topic name, a successful lookup and a dictionary that is not null, so callers
  // may use the pointer without testing it again.
  return topic && resources->GetDictionary(topic, out) && *out ? 1 : 0;
}

int VXSearchUtils::GetShowPoi(VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources) {
  VxDictionary* d = nullptr;
  if (!GetDict4Poi(&d, catalog, resources, p)) return 0;
  // One drawn object is enough, so a partly drawn layer counts as shown. A missing dictionary also
  // gives 0.
  return ForEachPoiObject(d, [d](int obj) { return (d->GetStatusMarks(obj) & VX_MARK_DRAW) != 0; }) ? 1 : 0;
}

int VXSearchUtils::SetShowPoi(bool on, VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources) {
  VxDictionary* d = nullptr;
  if (!GetDict4Poi(&d, catalog, resources, p)) return 0;
  ForEachPoiObject(d, [d, on](int obj) {
    d->SwitchOnDraw(obj, on);
    return false;
  });
  return 1;
}

int VXSearchUtils::GetWarnPoi(VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources, bool second) {
  VxDictionary* d = nullptr;
  if (!GetDict4Poi(&d, catalog, resources, p)) return 0;
  int* objects = nullptr;
  const int n = d->GetListDetectableObj(&objects);
  // The two warning kinds have separate marks; second picks which one is tested, and one object
  // carrying it is enough.
  const vxulong mark = second ? VX_MARK_DETECT2 : VX_MARK_DETECT;
  for (int i = 0; i < n; ++i)
    if (d->GetStatusMarks(objects[i]) & mark) return 1;
  return 0;
}

int VXSearchUtils::SetWarnPoi(bool on, VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources,
                              bool second) {
  VxDictionary* d = nullptr;
  if (!GetDict4Poi(&d, catalog, resources, p)) return 0;
  int* objects = nullptr;
  const int n = d->GetListDetectableObj(&objects);
  for (int i = 0; i < n; ++i)
    if (d->GetStatusMarks(objects[i]) & VX_MARK_DETECTABLE) d->SwitchOnDetect(objects[i], on, second);
  return 1;
}

int VXSearchUtils::LoadSearch(VxSearch* index, const vxchar* mapFile, VX_MAP_PROPERTY p, VxMapCatalog* catalog) {
  if (!index || !mapFile || !catalog) return 4;
  int map = catalog->GetMapInd(mapFile);
  // Remembered because the order differs: a map already in the catalog goes through UpLoadMap
  // before the index is initialised, and a failure there gives 1. For a map just added that call
  // comes after, and its result does not change the answer.
  const bool added = map < 0;
  if (added) {
    map = catalog->AddMap(mapFile);
    if (map < 0) return 1;
  } else if (!catalog->UpLoadMap(uint32_t(map))) {
    return 1;
  }
  const int loaded = catalog->InitSearchByRes(uint32_t(map), p, index, 1);
  if (added) catalog->UpLoadMap(uint32_t(map));
  return loaded ? 0 : 2;
}

int VXSearchUtils::SetRegion4Search(VxSearch* index, const vxchar* region, int flags) {
  if (!index) return 0;
  if (!region || !*region) {
    index->AddAllRegionsInSearch(1);
    return 1;
  }
  // The old selection is dropped first, or regions of an earlier search would stay in. It is gone
  // even when the name is then not found and the result is 0.
  index->AddAllRegionsInSearch(0);
  // flags is compared as a whole, not bit by bit: 7 does not also set the main region, and the
  // name is then ignored.
  if (flags == 7) {
    index->AddAllRegionsInSearch(1);
    return 1;
  }
  if (flags == 3) index->SetMainRegion(region);
  return index->AddRegionInSearchByName(region, 1) >= 0 ? 1 : 0;
}

// Returns the number of maps in the country, not just 0 or 1; a country the catalog does not hold
// also gives 0.
int VXSearchUtils::HasRegions(const vxchar* countryFile, VxMapCatalog* catalog) {
  if (!countryFile || !catalog) return 0;
  const int country = catalog->GetMapInd(countryFile);
  if (country < 0) return 0;
  int n = 0;
  for (int m = catalog->GetFirstMapInCountry(country); m >= 0; m = catalog->GetNextMapInCountry(country, m)) ++n;
  return n;
}

int VXSearchUtils::IsSeparatedChart(VXAddrSearchData* state, VxMapCatalog* catalog) {
  if (!state || !catalog) return 0;
  // A country file, when present, decides alone: with three maps in that country the answer is 0,
  // even if a chart file is set too.
  if (!state->CountryFileName.empty()) return HasRegions(state->CountryFileName.c_str(), catalog) == 0 ? 1 : 0;
  return state->ChartFileName.empty() ? 0 : 1;
}

int VXSearchUtils::HasTowns(VxSearch* index, VXAddrSearchData* state, VxMapCatalog* catalog) {
  if (!index || !state) return 0;
  // The chart's title, not its file name, selects the map's towns over the country's, so a state
  // naming a map needs both fields filled. A null catalog is caught in LoadSearch.
  const bool ofMap = !state->ChartTitle.empty();
  const VXString& file = ofMap ? state->ChartFileName : state->CountryFileName;
  if (LoadSearch(index, file.c_str(), ofMap ? kMapTowns : kCountryTowns, catalog) != 0) return 0;
  return EmptyPrefixEnum(index);
}

int VXSearchUtils::HasStreets(VxSearch* index, VXAddrSearchData* state, VxMapCatalog* catalog) {
  if (!index || !state) return 0;
  const VXString& file = state->ChartFileName.empty() ? state->CountryFileName : state->ChartFileName;
  if (LoadSearch(index, file.c_str(), kStreetIndex, catalog) != 0) return 0;
  // The region is set on the loaded index and before the enumeration, so that it applies to the
  // names enumerated. An empty town title takes all regions.
  SetRegion4Search(index, state->TownTitle.c_str(), state->TownFlags);
  return EmptyPrefixEnum(index);
}

int VXSearchUtils::HasBuildingsAndCrossroads(VxSearch* index, VXAddrSearchData* state, int* hasBuildings,
                                             int* hasCrossroads) {
  uint32_t buildings = 0, crosses = 0;
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  const bool read = index && state && index->GetItemByCookie(uint32_t(state->StreetNdx), &name, &lat, &lon) &&
                    index->GetStreetInfo(uint32_t(state->StreetNdx), nullptr, nullptr, nullptr, nullptr,
                                         &buildings, &crosses);
  // A failed read may have filled one of the counts, so both are cleared; the outputs are then
  // written as 0. Either output pointer may be null.
  if (!read) buildings = crosses = 0;
  if (hasBuildings) *hasBuildings = buildings != 0;
  if (hasCrossroads) *hasCrossroads = crosses != 0;
  return read ? 1 : 0;
}

int VXSearchUtils::ShowPoiOnChart(VxSearch* index, VXPOISearchData* state, VxMapCatalog* catalog) {
  if (!index || !state || !catalog || state->nPoiInd == -1) return 0;
  const int map = StateMap(state, catalog);
  if (map < 0) return 0;
  // The index's POI number is translated into the number SetVisiblePoi expects. The signed 64-bit
  // type leaves room for a negative failure beside every 32-bit number.
  const int64_t visible = index->GetVizibleIndex(uint32_t(state->nPoiInd));
  if (visible < 0 || !catalog->GetSearchPtr(VX_MAP_PROPERTY(state->resName), uint32_t(map))) return 0;
  catalog->SetVisiblePoi(uint32_t(map), VX_MAP_PROPERTY(state->resName), uint32_t(visible));
  return 1;
}

// Finds the map from the state again, so the file names and resName must still be those
// ShowPoiOnChart was called with, or a different layer is reset.
int VXSearchUtils::ResetShownPoi(VXPOISearchData* state, VxMapCatalog* catalog) {
  if (!state || !catalog) return 0;
  const int map = StateMap(state, catalog);
  if (map < 0) return 0;
  catalog->ResetVisiblePoi(uint32_t(map), VX_MAP_PROPERTY(state->resName));
  return 1;
}
