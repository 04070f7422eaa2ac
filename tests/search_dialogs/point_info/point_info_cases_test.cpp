// The address search's own cases over the Monaco map: a street index whose
// first street walked hands out buildings the test places (the strict house
// radius, ties, a building without a finite point), the fallback to the
// street, the small functions, and the failures that leave the result as
// far as it was filled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info_fixture.h"

namespace {

using vxtest::Rad;

// A building in degrees with its house number. The number is a borrowed pointer, so the text must
// outlive the search; the tests use literals.
struct Placed {
  double lat, lon;
  const vxchar* number;
};

// Stands in for the map's street index where buildings are concerned: the first street walked has
// the test's buildings, and later streets have none. It keeps a pointer to the list and not a
// copy, so the list must outlive the index.
class ScriptedIndex : public VxSearch {
 public:
  explicit ScriptedIndex(const std::vector<Placed>* script) : m_script(script) {}
  // The base is still told which street is walked, but its result is dropped: 1 is returned even
  // for a street that has no buildings of its own. Only the first call since construction turns
  // the script on.
  int InitBuildingsEnum(uint32_t street) override {
    VxSearch::InitBuildingsEnum(street);
    m_scripted = m_walks++ == 0;
    m_at = 0;
    return 1;
  }
  // Returning 0 for later streets keeps the map's real houses out of the search and offers each
  // placed building once. With three buildings, the fourth call gives 0 and leaves the outputs
  // untouched.
  int GetNextBuilding(double* lat, double* lon, const vxchar** number) override {
    if (!m_scripted || m_at >= m_script->size()) return 0;
    const Placed& p = (*m_script)[m_at++];
    *lat = p.lat;
    *lon = p.lon;
    *number = p.number;
    return 1;
  }

 private:
  const std::vector<Placed>* m_script;
  size_t m_at = 0;
  // Never set back, so an index plays its script for one street only. A second search sees the
  // buildings again only through a new index.
  int m_walks = 0;
  bool m_scripted = false;
};

class ScriptedInfo : public VXPointInfo {
 public:
  std::vector<Placed> buildings;

 protected:
  // The index gets the address of the member, so a test may assign new buildings between two
  // searches on the same object.
  VxSearch* NewIndex() override { return new ScriptedIndex(&buildings); }
};

// Beside the Boulevard des Moulins, well away from every house of the map.
constexpr double kLat = 43.7400, kLon = 7.4260;

// A sixteenth of a degree north is 6945 m exactly in binary: the building
// lies exactly at that house radius.
constexpr double kSixteenth = 0.0625, kExactRadius = 6945;

class AddressCases : public vxtest::PointInfoMap {
 protected:
  // The base has to run first: it creates the catalog, and before that catalog.get() would be
  // null. As a member of the derived class, scripted is destroyed before the catalog it points to.
  void SetUp() override {
    vxtest::PointInfoMap::SetUp();
    scripted.m_pCatalog = catalog.get();
    scripted.m_pProj = &proj;
  }
  ScriptedInfo scripted;
};

TEST_F(AddressCases, ABuildingExactlyAtTheHouseRadiusIsNotTakenHalfAMetreInsideItIs) {
  VXPointInfoAddrRes street;
  // The answer of the plain info is the yardstick: the fallback of the scripted search must give
  // the same street, town, distance and frame.
  ASSERT_EQ(info.GetNearestStreet(Rad(kLat, kLon), street, 1000), 1);
  ASSERT_FALSE(street.Street.empty());
  // The comparison is exact on purpose, since a rounding to either side would no longer test the
  // edge. The sixteenth adds to the latitude without rounding, 0.0625 times 111120 is 6945, and
  // equal longitudes make the other term zero.
  ASSERT_EQ(VXPointInfo::CalcQuadDist(GEO_POINT{kLat, kLon}, GEO_POINT{kLat + kSixteenth, kLon}),
            kExactRadius * kExactRadius);
  scripted.buildings = {{kLat + kSixteenth, kLon, u"7"}};
  VXPointInfoAddrRes res;
  ASSERT_EQ(scripted.GetNearestAddr(Rad(kLat, kLon), res, 1000, unsigned(kExactRadius)), 1);
  // No house: the street, its town and frame, an empty number.
  EXPECT_TRUE(res.House.empty());
  EXPECT_EQ(res.Street, street.Street);
  EXPECT_EQ(res.Town, street.Town);
  EXPECT_EQ(res.nDist, street.nDist);
  EXPECT_EQ(res.nw.lat, street.nw.lat);
  EXPECT_EQ(res.se.lon, street.se.lon);
  // This is 6944.5 m north, inside the radius by more than any rounding. The distance is given in
  // whole metres, truncated, hence 6944 below.
  const double inside = kLat + (kExactRadius - 0.5) / VXPointInfo::kMetresPerDegree;
  scripted.buildings = {{inside, kLon, u"7"}};
  VXPointInfoAddrRes near;
  ASSERT_EQ(scripted.GetNearestAddr(Rad(kLat, kLon), near, 1000, unsigned(kExactRadius)), 1);
  EXPECT_EQ(near.House, u"7");
  EXPECT_EQ(near.nDist, 6944u);
  // Buildings are handed out in degrees, while the result holds radians.
  EXPECT_DOUBLE_EQ(near.point.lat, inside * vxtest::kRad);
  EXPECT_FALSE(near.Street.empty());
  EXPECT_LT(near.nStreetNdx, 0) << "the street's cookie";
}

TEST_F(AddressCases, OfTwoBuildingsAtOneDistanceTheFirstStays) {
  const double lat = kLat + 40 / VXPointInfo::kMetresPerDegree;
  // Two buildings share one point and the third lies the same 40 m to the south. A later building
  // must be strictly nearer to replace the one held, so 12 stays.
  scripted.buildings = {{lat, kLon, u"12"}, {lat, kLon, u"12A"}, {kLat - 40 / VXPointInfo::kMetresPerDegree, kLon, u"3"}};
  VXPointInfoAddrRes res;
  ASSERT_EQ(scripted.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 1);
  EXPECT_EQ(res.House, u"12");
  // The 40 m comes out a rounding short and is truncated to 39.
  EXPECT_EQ(res.nDist, 39u);
}

TEST_F(AddressCases, ABuildingWithoutAFinitePointIsPassedOver) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The two bad points come first because an ordered comparison with a NaN is false: once held as
  // the best distance, it could not be beaten by the good building 20 m away.
  scripted.buildings = {{nan, kLon, u"1"}, {kLat, inf, u"2"}, {kLat + 20 / VXPointInfo::kMetresPerDegree, kLon, u"5"}};
  VXPointInfoAddrRes res;
  ASSERT_EQ(scripted.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 1);
  EXPECT_EQ(res.House, u"5");
  EXPECT_TRUE(std::isfinite(res.point.lat) && std::isfinite(res.point.lon));
}

TEST(PointInfoFunctions, DistancesTextsAndConversions) {
  const double m2 = VXPointInfo::kMetresPerDegree * VXPointInfo::kMetresPerDegree;
  EXPECT_DOUBLE_EQ(VXPointInfo::CalcQuadDist(GEO_POINT{0, 0}, GEO_POINT{1, 0}), m2);
  EXPECT_DOUBLE_EQ(VXPointInfo::CalcQuadDist(GEO_POINT{0, 0}, GEO_POINT{0, 1}), m2);
  // The cosine is the second point's.
  EXPECT_DOUBLE_EQ(VXPointInfo::CalcQuadDist(GEO_POINT{0, 0}, GEO_POINT{60, 1}),
                   60.0 * 60.0 * m2 + 0.25 * m2);
  // The comma is put only between two parts that both have text.
  EXPECT_EQ(VXPointInfoAddrRes::AddNextAddrStr(u"", u"5"), u"5");
  EXPECT_EQ(VXPointInfoAddrRes::AddNextAddrStr(u"Rue Grimaldi", u"5"), u"Rue Grimaldi, 5");
  EXPECT_EQ(VXPointInfoAddrRes::AddNextAddrStr(u"Rue Grimaldi", u""), u"Rue Grimaldi");
  EXPECT_EQ(VXString(VXPointInfo::GetDPOIName(8)), u"NONE");
  EXPECT_EQ(VXString(VXPointInfo::GetDPOIName(0)), u"subset_poi_text");
  EXPECT_EQ(VXString(VXPointInfo::GetDPOIName(7)), u"subset_poi_achtung");
  EXPECT_EQ(VXPointInfo::GetDPOIImg(nullptr, 1), nullptr);
  const GEO_POINT g = VXPointInfo::jFL2Geo_Point(jFL{M_PI / 4, -M_PI / 2});
  EXPECT_DOUBLE_EQ(g.lat, 45.0);
  EXPECT_DOUBLE_EQ(g.lon, -90.0);
  const jFL back = VXPointInfo::Geo_Point2jFL(g);
  EXPECT_DOUBLE_EQ(back.lat, M_PI / 4);
  EXPECT_DOUBLE_EQ(back.lon, -M_PI / 2);
  VXPointInfoAddrRes fresh;
  // These starting values tell an untouched result from a filled one, and the failure tests below
  // rely on them.
  EXPECT_EQ(fresh.nMapNdx, -1);
  EXPECT_EQ(fresh.nStreetNdx, -1);
  EXPECT_EQ(fresh.nDist, 0xFFFFFFFFu);
  VXPointInfoPOIRes poi;
  EXPECT_EQ(poi.nPoiNdx, 0xFFFFFFFFu);
}

class AddressFailures : public vxtest::PointInfoMap {};

TEST_F(AddressFailures, APointOffEveryMapOrNoCatalogOrProjectionFindsNothing) {
  // One result goes through the failing calls, and its map index must still be -1 after them.
  VXPointInfoAddrRes res;
  EXPECT_EQ(info.GetNearestAddr(Rad(48.85, 2.35), res, 1000, 100), 0);
  EXPECT_EQ(res.nMapNdx, -1);
  EXPECT_TRUE(res.MapName.empty());
  EXPECT_EQ(info.GetNearestStreet(Rad(48.85, 2.35), res, 1000), 0);
  VXPointInfo bare;
  EXPECT_EQ(bare.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 0);
  // The catalog alone is not enough: without a projection the search stops before it fills the
  // map's part.
  bare.m_pCatalog = catalog.get();
  EXPECT_EQ(bare.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 0);
  EXPECT_EQ(res.nMapNdx, -1) << "no projection: nothing filled";
  VxMapCatalog empty(nullptr);
  VXPointInfo none(&empty, &proj);
  EXPECT_EQ(none.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 0);
}

// Far out at sea within the map: no road inside the radius.
TEST_F(AddressFailures, NoRoadInsideTheRadiusFindsNoStreet) {
  VXPointInfoAddrRes res;
  EXPECT_EQ(info.GetNearestAddr(Rad(43.7300, 7.4400), res, 200, 100), 0);
  // A return of 0 does not mean an untouched result: the map was found before the street search
  // failed, so its index and name are there.
  EXPECT_EQ(res.nMapNdx, 0);
  EXPECT_EQ(res.MapName, u"Monaco");
  EXPECT_EQ(res.nStreetNdx, -1);
  EXPECT_TRUE(res.Street.empty());
}

// The map's part of the result stays when the road cell or the street index
// is missing.
void ExpectMapPartOnly(const std::string& path, int expectMap) {
  // Declared first, so the folder is removed last, after the catalog over the map copied into it
  // is gone.
  vxtest::TempDir dir;
  const std::string copy = (dir.path() / "map.vxmap").string();
  std::filesystem::copy_file(path, copy);
  VxMapCatalog catalog(nullptr);
  ASSERT_EQ(catalog.AddMap(vxtest::Wide(copy).c_str()), 0);
  ASSERT_EQ(catalog.CompleteAtlas(1), 1);
  VxProjection proj(false);
  VXPointInfo info(&catalog, &proj);
  VXPointInfoAddrRes res;
  EXPECT_EQ(info.GetNearestAddr(Rad(kLat, kLon), res, 1000, 100), 0);
  EXPECT_EQ(res.nMapNdx, expectMap);
  EXPECT_EQ(res.MapName, u"Monaco");
  GEO_POINT centre{};
  ASSERT_EQ(catalog.GetOverviewPosition(0, &centre, nullptr), 1);
  // With no street or house to point at, the result keeps the overview position of the map, turned
  // from degrees into radians.
  EXPECT_DOUBLE_EQ(res.point.lat, centre.lat * vxtest::kRad);
  EXPECT_DOUBLE_EQ(res.point.lon, centre.lon * vxtest::kRad);
  EXPECT_TRUE(res.Street.empty());
  EXPECT_EQ(res.nStreetNdx, -1);
  EXPECT_EQ(res.nDist, 0xFFFFFFFFu);
}

TEST(AddressMapFailures, WithoutARoadCellOrAStreetIndexOnlyTheMapIsTold) {
  ExpectMapPartOnly(VX_MONACO_MAP, 0);
  ExpectMapPartOnly(VX_ROADS_ONLY_MAP, 0);
}

}  // namespace
