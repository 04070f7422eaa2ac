// The controller finds the search pages' maps in the open document's
// catalog over the Monaco map our writer titles "Monaco" (Data (c)
// OpenStreetMap contributors, ODbL 1.0): by exact title and by file path,
// none without a document; and the main map's centre and scale only while
// there is a navigation view.
#include <gtest/gtest.h>

#include "controller/monaco_view.h"
#include "mapdata/catalog/map_catalog.h"

namespace {

class CatalogLookup : public vxtest::MonacoView {
 protected:
  CatalogLookup() : MonacoView(VX_MONACO_MAP) {}
};

TEST_F(CatalogLookup, MapsAreFoundByExactTitleAndByPath) {
  ASSERT_EQ(controller.GetVxMapCatalog(), doc.GetCatalog());
  const VXString path = vxtest::Wide(dir.str() + "/read/monaco.vxmap");
  const VXString other = vxtest::Wide(dir.str() + "/read/nice.vxmap");
  const struct {
    const vxchar* title;
    int map;
  } titles[] = {{u"Monaco", 0}, {u"monaco", -1}, {u"MONACO", -1}, {u"Monac", -1}, {u"", -1}, {nullptr, -1}};
  for (const auto& t : titles)
    EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(t.title), t.map) << (t.title ? VXString(t.title).GetAString() : "null");
  EXPECT_EQ(controller.GetMapCtlgMapNdxByFName(path.c_str()), 0);
  EXPECT_EQ(controller.GetMapCtlgMapNdxByFName(other.c_str()), -1);
  EXPECT_EQ(controller.GetMapCtlgMapNdxByFName(nullptr), -1);
  controller.SetDocument(nullptr);
  EXPECT_EQ(controller.GetVxMapCatalog(), nullptr);
  EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(u"Monaco"), -1);
  EXPECT_EQ(controller.GetMapCtlgMapNdxByFName(path.c_str()), -1);
}

TEST_F(CatalogLookup, TheScreenCentreAndScaleComeFromTheNavigationView) {
  unsigned scale = 12345;
  const GEO_POINT centre{43.7384, 7.4246};
  const double zero = 0;
  unsigned set = 5000;
  view->GetProjection()->SetProjCamera(&set, &centre, &zero, &zero);
  GEO_POINT got{0, 0};
  ASSERT_TRUE(controller.GetScreenCenterGeoPoint(got));
  EXPECT_NEAR(got.lat, centre.lat, 1e-6);  // the camera keeps map units
  EXPECT_NEAR(got.lon, centre.lon, 1e-6);
  ASSERT_TRUE(controller.GetCurScale(scale));
  EXPECT_EQ(scale, 5000u);
  controller.SetNaviView(nullptr);
  scale = 12345;
  EXPECT_FALSE(controller.GetScreenCenterGeoPoint(got));
  EXPECT_FALSE(controller.GetCurScale(scale));
  EXPECT_EQ(scale, 12345u);
  double lat = 1, lon = 2, speed = 3;
  EXPECT_FALSE(controller.GetLastCarData(lat, lon, speed));
}

}  // namespace
