// The Monaco map's POI indexes as our map writer lists them (monaco_poi.txt
// beside the map), and a catalog over a copy of the map in a fresh folder
// opening the search layer's indexes. Test support for the search
// and POI enumeration tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/stream.h"
#include "mapdata/catalog/map_catalog.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

struct ListedPoi {
  uint32_t tile, ordinal;
  int32_t lon, lat;
  uint16_t code;
  uint32_t source;
  std::u16string name;
  uint32_t region = 4095;
  std::u16string street, number;  // the address's text attributes
};

struct ListedIndex {
  VX_MAP_PROPERTY property;
  std::string topic;
  uint32_t columns, rows;
  std::vector<ListedPoi> pois;
};

inline std::string Narrow(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

inline std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

inline std::vector<ListedIndex> ReadPoiListing(const std::string& path) {
  std::vector<ListedIndex> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what;
    f >> what;
    if (what == "index") {
      ListedIndex x;
      uint32_t count = 0;
      f >> x.property >> x.topic >> x.columns >> x.rows >> count;
      out.push_back(x);
    } else if (what == "poi" && !out.empty()) {
      ListedPoi p;
      uint32_t code = 0;
      std::string name, street = "-", number = "-";
      f >> p.tile >> p.ordinal >> p.lon >> p.lat >> code >> p.source >> name >> p.region >> street >> number;
      p.code = uint16_t(code);
      p.name = FromHex(name);
      p.street = FromHex(street);
      p.number = FromHex(number);
      out.back().pois.push_back(p);
    }
  }
  return out;
}

inline std::string MonacoPath(const char* file) {
  return (std::filesystem::path(VX_MONACO_MAP).parent_path() / file).string();
}

// A resource pack opened with its caches in a fresh folder, and its
// "GeneralPOI" dictionary with every category searched; null on failure.
inline VxDictionary* OpenPoiDictionary(VxResources* res, const std::string& pack, const std::string& folder) {
  std::filesystem::create_directories(folder);
  VxDictionary* d = nullptr;
  if (res->Initialize(Wide(pack).c_str(), Wide(folder).c_str(), Wide(folder).c_str()) != 1 ||
      res->GetDictionary(u"GeneralPOI", &d) != 1 || !d)
    return nullptr;
  d->SwitchAllOnSearch(true);
  return d;
}

// The catalog copies resources beside the map, so the map is copied first.
class MonacoCatalog : public ::testing::Test {
 protected:
  // A resource of the map (an index file) as its bytes; empty when missing.
  std::string ResourceBytes(VX_MAP_PROPERTY p) {
    VxStream* s = catalog->GetVxStream(0, p, 0, 0, 0, 1);
    std::string out;
    if (!s) return out;
    out.resize(s->GetDataLength());
    EXPECT_EQ(s->Read(&out[0], uint32_t(out.size())), out.size());
    delete s;
    return out;
  }
  void SetUp() override {
    listing = ReadPoiListing(MonacoPath("monaco_poi.txt"));
    ASSERT_EQ(listing.size(), 3u);
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    ASSERT_EQ(catalog->AddMap(Wide(map).c_str()), 0);
  }
  void TearDown() override {
    catalog.reset();
  }
  TempDir dir;
  std::string map;
  std::vector<ListedIndex> listing;
  std::unique_ptr<VxMapCatalog> catalog;
};

}  // namespace vxtest
