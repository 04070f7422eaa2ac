// The user's own POI indexes as the tests see them: every POI of an index
// read pack by pack with its attributes, and a fixture over the sample
// resource pack's dictionaries that loads POI texts. Test support for the
// user POI index tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/file_streams.h"
#include "resources/resource_catalog.h"
#include "search/poi_records.h"
#include "search/search_index.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {


inline const double kUnitsPerDegree = 11930464.711111112;
// Attributes of the sample dictionary: the label, integers, a list, a
// 32-bit and a 64-bit real, a text.
inline const uint16_t kName = 1, kOneWay = 6, kOsmId = 7, kScaleMin = 132, kRef = 2, kHeight = 3, kStreet = 9;

inline int32_t Units(double degrees) { return int32_t(degrees * kUnitsPerDegree); }

struct Attr {
  uint16_t code;
  std::vector<int64_t> values;  // an integer, or a list's numbers
  double real = 0;              // a real of either width
  std::u16string text;
  bool operator==(const Attr& o) const {
    return code == o.code && values == o.values && real == o.real && text == o.text;
  }
};

struct Poi {
  int32_t lat, lon;
  uint16_t code;
  std::u16string name;
  uint16_t nameCode;
  std::vector<Attr> attrs;
  uint32_t tile;
};

// Every POI of an index, pack by pack as the POI cache reads them.
inline std::vector<Poi> AllPoi(VxSearch& x) {
  std::vector<Poi> out;
  const bool read = vxtest::ForEachPoiRecord(x, [&](uint32_t t, const tagPOINT& at, uint16_t code, uint16_t count,
                                                    const VX_ATTRIBUTE* a) {
    Poi p{at.y, at.x, code, a[0].value.v.s, a[0].code, {}, t};
    for (uint16_t i = 1; i < count; ++i) {
      Attr v{a[i].code, {}};
      if (a[i].value.type == 1) v.values.push_back(a[i].value.v.l);
      if (a[i].value.type == 2) {
        const uint32_t bits = uint32_t(a[i].value.v.l);
        float f;
        std::memcpy(&f, &bits, 4);
        v.real = f;
      }
      if (a[i].value.type == 3) v.real = a[i].value.v.d;
      if (a[i].value.type == 4) v.text = a[i].value.v.s;
      if (a[i].value.type == 6) {
        const vxchar* list = static_cast<const vxchar*>(a[i].value.v.p);
        for (unsigned k = 1; k <= list[0]; ++k) v.values.push_back(list[k]);
      }
      p.attrs.push_back(v);
    }
    out.push_back(p);
  });
  EXPECT_TRUE(read);
  return out;
}

// The item whose word begins the name (its name as GetItemByCookie gives it).
inline uint32_t ItemOf(VxSearch& x, const std::u16string& name) {
  for (uint32_t i = 0; i < x.Header().items.count; ++i) {
    const vxchar* n = nullptr;
    double lat, lon;
    if (x.GetItemByCookie(i, &n, &lat, &lon) && n == name) return i;
  }
  ADD_FAILURE() << "no item";
  return 0;
}

class UserPoiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = dir.str() + "/res";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
  }
  std::string Path(const char* name) { return dir.str() + "/" + name; }
  int Load(VxSearch& x, const std::string& text, VX_MAP_PROPERTY p = 74) {
    vxtest::WriteBytes(Path("Poi.bkm"), text);
    VxStreamBinFile f;
    f.SetSourceName(Wide(Path("Poi.bkm")).c_str(), false);
    EXPECT_EQ(f.Open(), 1);
    return x.LoadFromText(&f, p, &res);
  }
  // The index written as text to a file of the folder: the write's result.
  int Store(VxSearch& x, const char* name = "Poi.bkm") {
    VxStreamBinFile f;
    f.SetSourceName(Wide(Path(name)).c_str(), false);
    return x.StoreToTextFile(&f, &res);
  }
  // The POI of one text: its first line and the lines given, CR LF each.
  std::vector<Poi> Read(const std::vector<std::string>& lines, const char* head = "2|GeneralPOI|65001") {
    std::string text = std::string(head) + "\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    VxSearch x;
    EXPECT_EQ(Load(x, text), 1);
    return AllPoi(x);
  }
  vxtest::TempDir dir;
  VxResources res;
};

}  // namespace vxtest
