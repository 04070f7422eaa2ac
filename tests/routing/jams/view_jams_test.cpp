// The jam manager the navigation view makes once routing registers it: the
// route manager's maker is kept, the view's calls reach the jam manager, and
// a view without a catalog gets the least one.
#include "routing/jams/view_jams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "routing/road_map_listing.h"

namespace {

CRouteManager* NoRoutes(VxNaviView&) { return nullptr; }

TEST(ViewJams, RegisteringKeepsTheRouteMakerAndTheViewsCallsReachTheManager) {
  VxNaviManagerFactories before;
  before.routes = NoRoutes;
  VxSetNaviManagerFactories(before);
  VxRegisterViewJams();
  const VxNaviManagerFactories& made = VxGetNaviManagerFactories();
  EXPECT_EQ(made.routes, &NoRoutes);
  ASSERT_NE(made.jams, nullptr);

  vxtest::RoadMapCatalog maps({"closed_roads", 124});
  std::unique_ptr<IVxNaviJams> view(made.jams(&maps.catalog, nullptr, nullptr, nullptr, nullptr));
  auto* jams = dynamic_cast<VxViewJamManager*>(view.get());
  ASSERT_NE(jams, nullptr);
  view->SetDrawMode(7);
  EXPECT_EQ(view->GetDrawMode(), 3);
  EXPECT_EQ(jams->Manager().GetDrawMode(), 3);
  view->QueryJam(CJamManager::kSourceView, unsigned(maps.map));
  const CJamManImpl::c_ch_jam* record = jams->Manager().Impl().Record(maps.catalog.GetMapCtlgInfo(0).UniqueId());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->references, 1u);
  view->SetMapForDraw(unsigned(maps.map));
  EXPECT_EQ(view->GetMapForDraw(), unsigned(maps.map));
  EXPECT_EQ(jams->Manager().GetMapForDraw(), unsigned(maps.map));
  EXPECT_EQ(view->VxDrawer(), jams->Manager().VxDrawer());

  std::unique_ptr<IVxNaviJams> bare(made.jams(nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(dynamic_cast<VxViewJamManager*>(bare.get()), nullptr);
  VxSetNaviManagerFactories(VxNaviManagerFactories());
}

}  // namespace
