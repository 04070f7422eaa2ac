// The cell content enumerators over a real map from our map writer: the
// objects they hand out are the ones the writer put in, whether the cell is
// named directly or through a resource property, and the enumerators over
// the loaded-cells set share their cells.
#include <gtest/gtest.h>

#include <set>

#include "mapdata/enumerators/catalog_link.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/expected_map.h"
#include "mapdata/resources/loaded_cells.h"

namespace {

// A catalog of one map for the enumerators: the collection is open once
// UpLoadMap was called.
struct FakeCatalog {
  // SetUp loads this collection whatever `open` says, so a test may name a cell through
  // &catalog.map while the catalog still counts as closed.
  VxCellsCollection map;
  // Gates only what the link's functions answer; the collection itself stays loaded when a test
  // sets this back to false.
  bool open = false;
  int uploads = 0;
};
// The pointer never refers to a real VxMapCatalog: cat() casts a FakeCatalog one way and this
// casts it back, so only the functions of kLink may look behind it.
FakeCatalog* fake(VxMapCatalog* c) { return reinterpret_cast<FakeCatalog*>(c); }
// The entries are matched by position, so their order must follow the declaration of
// VxCatalogLink. Map 0 is the only map: index 1 gives a null collection even while the catalog is
// open.
const VxCatalogLink kLink = {
    [](VxMapCatalog*) { return 1u; },
    [](VxMapCatalog* c, uint32_t m) { return m == 0 && fake(c)->open ? &fake(c)->map : nullptr; },
    [](VxMapCatalog* c, uint32_t) {
      // Counted so that a test can tell an upload made by Activate from a map that was open
      // already.
      ++fake(c)->uploads;
      return int(fake(c)->open = true);
    },
    [](VxMapCatalog*, uint32_t) { return 0; },
    [](VxMapCatalog* c, uint32_t) { return int(fake(c)->open); },
    [](VxMapCatalog*, uint32_t) { return 0u; },
    nullptr,
};

// The name must match in case, unlike a lookup in the map, and a name not in the text gives null.
// Callers dereference the result at once, so they may pass only names the expectation text holds.
const ExpectedCell* expectedCell(const ExpectedMap& m, const std::string& name) {
  for (const ExpectedCell& c : m.cells)
    if (c.name == name) return &c;
  return nullptr;
}

// Walks every object with GetNextAllObjects and compares it, its class,
// attribute count and every edge point, with what the writer put in.
template <class Enum>
void expectObjects(Enum& e, const ExpectedCell& want) {
  // Entry 0 is counted though it is no object, so a cell written with 5 objects reports 6. A
  // failed ASSERT leaves only this helper, and the calling test runs on.
  ASSERT_EQ(e.GetObjectsNumber(), want.objects.size() + 1);
  CCellObject o;
  // The enumerator moves this index on itself. It must not be reset between calls, since the last
  // check below relies on it standing after the final object.
  uint32_t i = 0;
  for (const ExpectedObject& w : want.objects) {
    SCOPED_TRACE(testing::Message() << "object " << w.index);
    ASSERT_EQ(e.GetNextAllObjects(&i, &o), 1);
    ASSERT_EQ(o.m_object, w.index);
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    ASSERT_EQ(o.GetAttributes(&code, &count, &attrs), 1);
    EXPECT_EQ(code, w.cls);
    ASSERT_EQ(count, w.attrs.size());
    // Only the codes are compared; the types and values in the expectation text are not looked at
    // here.
    for (size_t a = 0; a < count; ++a) EXPECT_EQ(attrs[a].code, w.attrs[a].code);
    VX_OBJECT_LOCATION loc = VX_LOCATION_NONE;
    uint32_t paths = 0;
    tagPOINT at{0, 0};
    ASSERT_EQ(o.GetMetricInfo(&loc, &paths, &at, nullptr), 1);
    // A point object is compared by its position alone; it has no written paths, so the edge walk
    // is skipped.
    if (w.point) {
      EXPECT_EQ(loc, VX_LOCATION_POINT);
      EXPECT_EQ(at.x, w.at.x);
      EXPECT_EQ(at.y, w.at.y);
      continue;
    }
    ASSERT_EQ(paths, w.paths.size());
    for (uint32_t p = 0; p < paths; ++p) {
      uint32_t state = 0;
      // StartEdgesEnumInPath sets the state that the GetNextEdge calls then carry forward, so each
      // path needs its own start before its edges are read.
      ASSERT_EQ(o.StartEdgesEnumInPath(p, nullptr, &state), 1);
      EXPECT_EQ(o.m_path, p);
      for (const std::vector<tagPOINT>& edge : w.paths[p]) {
        uint32_t id = 0, flags = 0, n = 0;
        tagPOINT* pts = nullptr;
        // Starts as a non-null value on purpose: the null check after the call then proves that
        // GetNextEdge wrote the pointer and did not merely leave it alone.
        short* heights = reinterpret_cast<short*>(1);
        cFrame f;
        ASSERT_EQ(o.GetNextEdge(&state, &id, &flags, &f, &n, &pts, &heights), 1);
        EXPECT_EQ(heights, nullptr) << "the writer stores no heights";
        ASSERT_EQ(n, edge.size());
        for (uint32_t k = 0; k < n; ++k) {
          ASSERT_EQ(pts[k].x, edge[k].x);
          ASSERT_EQ(pts[k].y, edge[k].y);
        }
        // The id the path walk gave out must lead back to an edge with as many points when the
        // enumerator is asked for it directly.
        uint32_t again = 0;
        tagPOINT* same = nullptr;
        ASSERT_EQ(e.GetEdgeByIndex(id, nullptr, &again, &same, nullptr), 1);
        EXPECT_EQ(again, n);
      }
    }
  }
  // With every written object consumed, one more call must find nothing; this catches objects the
  // writer did not put in.
  EXPECT_EQ(e.GetNextAllObjects(&i, &o), 0);
}

class CellEnumerators : public ::testing::Test {
 protected:
  // Read once and shared by all tests of the suite, so tests must treat it as read-only. The
  // catalog, in contrast, belongs to the fixture object and is new for each test.
  static void SetUpTestSuite() { want = new ExpectedMap(readExpectations(mapPath("west_oakland.txt"))); }
  static void TearDownTestSuite() { delete want; }
  void SetUp() override {
    ASSERT_EQ(catalog.map.LoadVXMap(wide(mapPath("west_oakland.vxmap")).c_str(), nullptr), 1);
    VxSetCatalogLink(&kLink);
  }
  // The link is registered globally, so it is taken back here to keep later tests from running on
  // this fake.
  void TearDown() override { VxSetCatalogLink(nullptr); }
  VxMapCatalog* cat() { return reinterpret_cast<VxMapCatalog*>(&catalog); }

  static ExpectedMap* want;
  FakeCatalog catalog;
};
ExpectedMap* CellEnumerators::want = nullptr;

TEST_F(CellEnumerators, EveryCellByNameGivesTheWrittenObjects) {
  // Without this an empty or missing expectation text would let the loop pass with nothing
  // checked.
  ASSERT_FALSE(want->cells.empty());
  for (const ExpectedCell& c : want->cells) {
    SCOPED_TRACE(c.name);
    VxCellContentEnum e;
    ASSERT_EQ(e.InitByCellName(&catalog.map, c.name.c_str()), 1);
    expectObjects(e, c);
    CCellObject o;
    EXPECT_EQ(e.GetObjectByIndex(0, &o), 0) << "entry 0 is never an object";
    EXPECT_EQ(e.GetObjectByIndex(e.GetObjectsNumber(), &o), 0);
    EXPECT_EQ(e.GetObjectByIndex(1, &o), 1);
  }
}

TEST_F(CellEnumerators, ResourcesReadAsCellsGiveTheObjectsOfTheCellsTheyCopy) {
  // Set directly and not through the link's upload function, so the collection is found without an
  // upload.
  catalog.open = true;
  VxCellContentEnum router;
  ASSERT_EQ(router.InitByResourceName(cat(), 0, 42), 1);  // "#roads:router.cel", a copy of D_00_00.cel
  expectObjects(router, *expectedCell(*want, "D_00_00.cel"));
  VxEnumDataCell* coverage = VxEnumDataCell::Create(cat(), 0, 40);  // a copy of O_00.cel
  ASSERT_NE(coverage, nullptr);
  expectObjects(*coverage, *expectedCell(*want, "O_00.cel"));
  VxEnumDataCell::Destroy(coverage);
  VxEnumDataCell::Destroy(nullptr);
}

TEST_F(CellEnumerators, InvalidObjectsArePassedOver) {
  VxEnumDataCell e;
  ASSERT_EQ(e.Load(&catalog.map, 48), 1);  // "invalid3.cel": objects 1 to 5, 3 not there
  // The missing object 3 still takes up its number: five objects and entry 0 make 6, while the
  // walk below gives only four.
  ASSERT_EQ(e.GetObjectsNumber(), 6u);
  std::vector<uint32_t> got;
  CCellObject o;
  for (uint32_t i = 0; e.GetNextAllObjects(&i, &o);) got.push_back(o.m_object);
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 2, 4, 5}));
  EXPECT_EQ(e.GetObjectByIndex(3, &o), 0);
  EXPECT_EQ(e.GetObjectByIndex(4, &o), 1);
}

TEST_F(CellEnumerators, PropertiesThatNameNoCellAreRefused) {
  // The map is open, so each refusal of map 0 below comes from the property and not from a closed
  // map.
  catalog.open = true;
  VxCellContentEnum e;
  EXPECT_EQ(e.InitByResourceName(cat(), 0, 2), 0) << "an integer property";
  EXPECT_EQ(e.InitByResourceName(cat(), 0, 58), 0) << "a name the map does not hold";
  EXPECT_EQ(e.InitByResourceName(cat(), 0, 64), 0) << "a resource that is no cell";
  EXPECT_EQ(e.InitByResourceName(cat(), 1, 42), 0) << "no such map";
  EXPECT_EQ(e.GetObjectsNumber(), 0u);
  EXPECT_EQ(VxEnumDataCell::Create(cat(), 0, 2), nullptr);
  EXPECT_EQ(VxEnumDataCell::Create(cat(), 0, 64), nullptr);
  VxSetCatalogLink(nullptr);
  EXPECT_EQ(e.InitByResourceName(cat(), 0, 42), 0) << "no catalog registered";
}

// The names differ only in case and must still lead to the same cell object. Resetting one
// enumerator gives up only its own hold, so the other must keep reading every object.
TEST_F(CellEnumerators, TwoEnumeratorsShareOneLoadedCell) {
  VxCellContentEnum a, b;
  ASSERT_EQ(a.InitByCellName(&catalog.map, "D_00_00.cel"), 1);
  ASSERT_EQ(b.InitByCellName(&catalog.map, "d_00_00.cel"), 1);
  EXPECT_EQ(a.GetCell(), b.GetCell());
  a.ResetEnum();
  EXPECT_EQ(a.GetObjectsNumber(), 0u);
  CCellObject o;
  uint32_t i = 0;
  EXPECT_EQ(a.GetNextAllObjects(&i, &o), 0);
  expectObjects(b, *expectedCell(*want, "D_00_00.cel"));
  EXPECT_EQ(catalog.map.GetLoadedCells()->GetCell(0), b.GetCell()) << "the cell stays loaded";
}

TEST_F(CellEnumerators, EachEnumeratorCarriesItsCellsProjection) {
  VxCellContentEnum e;
  ASSERT_EQ(e.InitByCellName(&catalog.map, "O_00.cel"), 1);
  VX_CELL_METRIC_INFO info;
  ASSERT_EQ(e.GetCellMetricInfo(&info), 1);
  double perMm = 0, scale = 0;
  tagPOINT low{0, 0}, high{0, 0};
  ASSERT_EQ(e.GetCellProjInfo(&perMm, &scale, &low, &high), 1);
  EXPECT_EQ(perMm, info.unitsPerMm);
  EXPECT_EQ(scale, double(info.scale));
  EXPECT_EQ(low.x, info.frame.x1);
  EXPECT_EQ(high.y, info.frame.y2);
  // The cell's frame, in geo units through the enumerator, lies in the
  // map's frame (properties 8 to 11) that the writer computed.
  const std::vector<uint32_t>& p = want->props;
  const int32_t slack = 2000;  // a few metres of rounding
  for (tagPOINT corner : {low, high}) {
    tagPOINT geo{0, 0};
    ASSERT_EQ(e.UnitsToGeo(&corner, &geo), 1);
    EXPECT_GE(geo.x, int32_t(p[9]) - slack);
    EXPECT_LE(geo.x, int32_t(p[11]) + slack);
    EXPECT_GE(geo.y, int32_t(p[8]) - slack);
    EXPECT_LE(geo.y, int32_t(p[10]) + slack);
  }
}

// A view centred on the map at 1:20,000.
VxProjection viewOf(const ExpectedMap& m) {
  VxProjection view(false);
  // A full circle is 2^32 units, so the word 0x40000000 becomes 90 degrees. The signed cast makes
  // 0xC0000000 come out as -90 and not 270.
  GEO_POINT centre{double(int32_t(m.props[12])) * 360.0 / 4294967296.0,
                   double(int32_t(m.props[13])) * 360.0 / 4294967296.0};
  const unsigned scale = 20000;
  view.SetProjCamera(&scale, &centre, nullptr, nullptr);
  view.ApplyParams();
  return view;
}

// A screen frame selects the objects its units frame selects.
template <class Enum>
void expectScreenFrameAsUnitsFrame(Enum& e) {
  cFrame screen(0, 0, 400, 300);
  ASSERT_EQ(e.SetEnumScreenFrame(&screen, 20000), 1);
  // Sets make the comparison independent of the order in which objects arrive. Two empty sets
  // would also be equal, which is why the first must be shown to hold something.
  std::set<uint32_t> byScreen, byUnits;
  CCellObject o;
  while (e.GetNextObject(&o)) byScreen.insert(o.m_object);
  cFrame units;
  ASSERT_EQ(e.ScreenToUnits(&screen, &units), 1);
  // The first loop ran the enumeration to its end, so setting the new frame also has to start it
  // afresh.
  ASSERT_EQ(e.SetEnumUnitsFrame(&units, 20000), 1);
  while (e.GetNextObject(&o)) byUnits.insert(o.m_object);
  EXPECT_FALSE(byScreen.empty()) << "the map's centre is on screen";
  EXPECT_EQ(byScreen, byUnits);
}

// Activate opens the map, finds the cell again and takes the view's camera.
TEST_F(CellEnumerators, ActivateBindsTheViewsProjection) {
  VxCellContentEnum e;
  cFrame screen(0, 0, 400, 300);
  EXPECT_EQ(e.Activate(nullptr), 0) << "not bound to a map";
  catalog.open = true;
  ASSERT_EQ(e.InitByResourceName(cat(), 0, 40), 1);
  // Binding needed the open map; closing it again forces Activate to go through the link's upload
  // function, which is then counted exactly once.
  catalog.open = false;
  EXPECT_EQ(e.SetEnumScreenFrame(&screen, 20000), 0) << "no projection yet";
  VxProjection view = viewOf(*want);
  ASSERT_EQ(e.Activate(&view), 1);
  EXPECT_EQ(catalog.uploads, 1);
  expectScreenFrameAsUnitsFrame(e);
}

TEST_F(CellEnumerators, AnOwnCellTakesTheViewsCameraOnRequest) {
  VxEnumDataCell e;
  ASSERT_EQ(e.Load(&catalog.map, 40), 1);
  VxProjection view = viewOf(*want);
  e.SetScreenProj(&view);
  expectScreenFrameAsUnitsFrame(e);
  tagPOINT units{0, 0}, a{0, 0}, b{0, 0};
  ASSERT_EQ(e.GetCellProjInfo(nullptr, nullptr, &units, nullptr), 1);
  // The same corner is converted by this cell, which took the camera, and by a second one that
  // never saw a view; equal results show the camera changed only the screen side.
  e.UnitsToGeo(&units, &a);
  VxEnumDataCell other;
  ASSERT_EQ(other.Load(&catalog.map, 40), 1);
  other.UnitsToGeo(&units, &b);
  EXPECT_EQ(a.x, b.x) << "the camera leaves the cell's own projection";
  EXPECT_EQ(a.y, b.y);
}

}  // namespace
