// The jam manager the navigation view makes once routing registers it: the
// route manager's maker is kept, the view's calls reach the jam manager, a
// view without a catalog gets the least one, and the route-index update the
// view's manager keeps is the one a route graph of the map loads.
#include "routing/jams/view_jams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "route_params/route_params.h"
#include "routing/cache_files_tool.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/index/lane_graph.h"
#include "routing/road_map_listing.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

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

// The view gives its manager the data folder's jams folder, where the route
// graphs look for the "prod" update at load: an update the server sends for
// the Monaco map (stamp 42, edge 3 at speed 11 in the writer's description)
// is in force in the next graph of the map.
TEST(ViewJams, TheUpdateTheViewsManagerKeepsIsTheOneARouteGraphLoads) {
  namespace fs = std::filesystem;
  vxtest::TempDir dir;
  vxtest::FixedClocks clocks(1000000, 1798340400);
  SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
  fs::create_directories(dir.path() / "read");
  fs::create_directories(dir.path() / "write");
  fs::copy_file(vxtest::RoadMapBase({"monaco", 122}) + ".vxmap", dir.path() / "read" / "monaco.vxmap");
  VxWorkSpace ws;
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_GT(doc.Initialize(&ws, vxtest::Wide(dir.str() + "/read/").c_str(), vxtest::Wide(dir.str() + "/write/").c_str(),
                           &rebuilt), 0);
  VxMapCatalog& catalog = *doc.GetCatalog();
  const unsigned map = 0;
  const uint32_t uid = catalog.GetMapCtlgInfo(map).UniqueId();
  VxRegisterRouterGraphs();
  VxRegisterViewJams();
  {
    VxNaviView view(&ws);
    view.SetDocument(&doc);
    view.Initialize();
    auto* jams = dynamic_cast<VxViewJamManager*>(view.GetJamManager());
    ASSERT_NE(jams, nullptr);
    jams->QueryJam(CJamManager::kSourceView, map);
    std::string update = vxtest::MakeCacheFile(dir.str(), "upd",
        R"({"version": 4, "stamp": 42, "date": 46384.5, "speeds": [[3, 11, "both"]]})");
    jams->Manager().Impl().OnSpJuxiData(map, uid, 46384.5, 7, 0, EJuxiDataType::kUpdate, 0, 10,
                                        uint32_t(update.size()), uint32_t(update.size()), &update[0]);
  }
  EXPECT_TRUE(fs::exists(dir.path() / "jams" / "monaco.prod.upd"));
  // A route graph of the same map file.
  VxMapCatalog graphs(nullptr);
  ASSERT_EQ(graphs.AddMap(vxtest::Wide(dir.str() + "/read/monaco.vxmap").c_str()), 0);
  jRouteParamUser params;
  std::unique_ptr<jRouterGraph> g(jRouterGraph::CreateRouterGraph(*graphs.GetRoadGraphCache(), 0, 0, &params));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->RgNdx(), nullptr);  // the index and its updates load on first use
  EXPECT_TRUE(g->UpdatesApplied());
  EXPECT_EQ(g->ProdUpdateStamp(), 42u);
  EXPECT_EQ(g->NdxCache()->getEdgeSpeed(3), 11u);
  VxSetNaviManagerFactories(VxNaviManagerFactories());
  SetDeviceData(480, 800, "id", "", nullptr);
}

}  // namespace
