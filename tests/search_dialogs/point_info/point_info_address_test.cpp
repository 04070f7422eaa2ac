// The nearest house and street of points on the Monaco map against a brute
// force over the OpenStreetMap extract (nearest_reference.py), and the
// address search's own cases: the strict house radius, ties, the fallback
// to the street, the failures that leave the map's part filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>

#include "mapdata/catalog/map_catalog.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info_fixture.h"

namespace {

using vxtest::Rad;

struct RefStreet {
  double dist;
  std::u16string name, town;
  double west, north, east, south;
};
struct RefHouse {
  double dist2, lat, lon;
  std::u16string number;
};
struct RefPoi {
  double km;
  std::u16string name;
};
struct RefPoint {
  double lat, lon;
  std::vector<RefStreet> streets;
  std::vector<RefHouse> houses;
  std::vector<RefPoi> pois;
};

std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? char(c) : '?';
  return out;
}

// The reference's answers for the points written, and the points it adds.
std::vector<RefPoint> Reference(const std::string& folder, const std::vector<std::pair<double, double>>& points,
                                int streetR, int houseR, int poiR) {
  const std::string in = folder + "/points.txt", out = folder + "/reference.txt";
  {
    std::ofstream f(in);
    f.precision(12);
    for (const auto& p : points) f << p.first << " " << p.second << "\n";
  }
  std::ostringstream cmd;
  cmd << VX_PYTHON << " " << VX_NEAREST_REFERENCE << " " << VX_MONACO_PBF << " "
      << vxtest::MapBeside("point_info_search.txt") << " " << vxtest::MapBeside("point_info_poi.txt") << " " << in
      << " " << out << " " << streetR << " " << houseR << " " << poiR;
  EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::vector<RefPoint> ref;
  std::ifstream f(out);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream l(line);
    std::string what, a, b;
    l >> what;
    if (what == "q") {
      ref.push_back(RefPoint{});
      l >> ref.back().lat >> ref.back().lon;
    } else if (what == "s") {
      RefStreet s;
      l >> s.dist >> a >> b >> s.west >> s.north >> s.east >> s.south;
      s.name = FromHex(a);
      s.town = FromHex(b);
      ref.back().streets.push_back(s);
    } else if (what == "h") {
      RefHouse h;
      l >> h.dist2 >> h.lat >> h.lon >> a;
      h.number = FromHex(a);
      ref.back().houses.push_back(h);
    } else if (what == "p") {
      RefPoi p;
      l >> p.km >> a;
      p.name = FromHex(a);
      ref.back().pois.push_back(p);
    }
  }
  return ref;
}

std::vector<std::pair<double, double>> RandomPoints(size_t n) {
  std::mt19937 gen(156);
  std::uniform_real_distribution<double> lat(43.7220, 43.7520), lon(7.4050, 7.4400);
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i < n; ++i) out.emplace_back(lat(gen), lon(gen));
  return out;
}

constexpr double kUnit = 360.0 / 4294967296.0;

class MonacoAddress : public vxtest::PointInfoMap {};

// The street the engine names is one the reference finds within 1 m of the
// nearest, with its town and frame; a house inside the radius is the
// reference's nearest (or one as near), its number and point.
TEST_F(MonacoAddress, NearestStreetAndHouseAreTheBruteForceAnswer) {
  const std::vector<RefPoint> ref = Reference(dir.str(), RandomPoints(1000), 1000, 100, 100);
  ASSERT_GT(ref.size(), 1000u);
  int streets = 0, houses = 0, none = 0;
  for (const RefPoint& q : ref) {
    SCOPED_TRACE(std::to_string(q.lat) + " " + std::to_string(q.lon));
    VXPointInfoAddrRes res;
    const int found = info.GetNearestAddr(Rad(q.lat, q.lon), res, 1000, 100);
    if (q.streets.empty() && q.houses.empty()) {
      EXPECT_EQ(found, 0);
      ++none;
      continue;
    }
    ASSERT_EQ(found, 1);
    EXPECT_EQ(res.MapName, u"Monaco");
    if (!q.houses.empty()) {
      ++houses;
      bool matched = false;
      for (const RefHouse& h : q.houses)
        matched |= std::u16string(res.House.c_str()) == h.number && std::fabs(res.point.lat / vxtest::kRad - h.lat) < 2e-7 &&
                   std::fabs(res.point.lon / vxtest::kRad - h.lon) < 2e-7;
      EXPECT_TRUE(matched) << Narrow(res.House.c_str()) << " " << Narrow(q.houses[0].number);
      EXPECT_NEAR(double(res.nDist), std::floor(std::sqrt(q.houses[0].dist2)), 1.0);
      EXPECT_FALSE(res.Street.empty());
      continue;
    }
    ++streets;
    EXPECT_TRUE(res.House.empty());
    const RefStreet* match = nullptr;
    for (const RefStreet& s : q.streets)
      if (s.name == res.Street.c_str() && s.town == res.Town.c_str()) match = &s;
    ASSERT_NE(match, nullptr) << Narrow(res.Street.c_str()) << " / " << Narrow(q.streets[0].name);
    // Whole metres, truncated.
    EXPECT_NEAR(double(res.nDist), std::floor(q.streets[0].dist), 1.0);
    EXPECT_NEAR(res.nw.lat / vxtest::kRad, match->north, 1e-6);
    EXPECT_NEAR(res.nw.lon / vxtest::kRad, match->west, 1e-6);
    EXPECT_NEAR(res.se.lat / vxtest::kRad, match->south, 1e-6);
    EXPECT_NEAR(res.se.lon / vxtest::kRad, match->east, 1e-6);
    EXPECT_LT(res.nStreetNdx, 0) << "a street cookie has bit 31 set";
  }
  EXPECT_GT(streets, 500);
  EXPECT_GT(houses, 0);
  EXPECT_GT(none, 0) << "the points far out at sea";
}

// The POIs of the writer's listing within the radius, nearest first: at
// each place the engine's POI is one the listing has at that distance
// (POIs less than 1 cm apart in distance may come in either order).
TEST_F(MonacoAddress, PoisWithinTheRadiusComeNearestFirst) {
  VxResources res;
  VxDictionary* dict = nullptr;
  const std::string cache = dir.str() + "/res";
  std::filesystem::create_directories(cache);
  ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(cache).c_str(),
                           vxtest::Wide(cache).c_str()), 1);
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dict), 1);
  dict->SwitchAllOnSearch(true);
  const std::vector<RefPoint> ref = Reference(dir.str(), RandomPoints(300), 1000, 100, 100);
  size_t withPois = 0, listed = 0;
  for (const RefPoint& q : ref) {
    SCOPED_TRACE(std::to_string(q.lat) + " " + std::to_string(q.lon));
    VxSearch* index = reinterpret_cast<VxSearch*>(1);
    const int n = info.InitPOIInfo(Rad(q.lat, q.lon), &index, dict, 100);
    ASSERT_EQ(size_t(n), q.pois.size());
    if (!n) continue;
    ++withPois;
    EXPECT_EQ(index, info.m_pPoiSearch);
    for (size_t i = 0; i < q.pois.size(); ++i) {
      VXPointInfoPOIRes poi;
      ASSERT_EQ(info.GetNextNearestPOI(poi), 1);
      bool matched = false;
      for (const RefPoi& p : q.pois)
        matched |= std::fabs(p.km - q.pois[i].km) < 1e-5 && p.name == poi.Name.c_str();
      EXPECT_TRUE(matched) << i << " " << Narrow(poi.Name.c_str()) << " / " << Narrow(q.pois[i].name);
      EXPECT_NE(poi.nPoiNdx, 0xFFFFFFFFu);
      ++listed;
    }
    VXPointInfoPOIRes end;
    EXPECT_EQ(info.GetNextNearestPOI(end), 0);
  }
  EXPECT_GT(withPois, 20u);
  EXPECT_GT(listed, withPois);
  info.FInitPOIInfo();
  EXPECT_EQ(info.m_pPoiSearch, nullptr);
}

}  // namespace
