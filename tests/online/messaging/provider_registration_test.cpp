// The work space runs the paging client's message provider in its launcher
// as a periodic source; the least paging client has none and nothing of it
// is registered.
#include <gtest/gtest.h>

#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "online/messaging/message_provider.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"

namespace {

VxMessProvider* g_provider = nullptr;

struct Pager : VXPagingClient {
  IAbstractProcessManager* GetMessProvider() override { return g_provider; }
};

TEST(ProviderRegistration, InitPagingRegistersTheProviderOnly) {
  vxtest::TempDir dir;
  SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
  VxMessProvider provider;
  g_provider = &provider;
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  VxNeighbourFactories factories;
  factories.paging = [] { return static_cast<VXPagingClient*>(new Pager()); };
  VxSetNeighbourFactories(factories);
  {
    VxWorkSpace workSpace;
    workSpace.InitPaging("0123-4567", 10);
    VXProcessManager* launcher = workSpace.GetSrvProtProcessManager();
    EXPECT_FALSE(launcher->RemoveProcessManager(workSpace.GetPagingClient()));
    EXPECT_TRUE(launcher->RemoveProcessManager(&provider));
  }
  VxSetNeighbourFactories(VxNeighbourFactories());
  {
    VxWorkSpace workSpace;
    workSpace.InitPaging("0123-4567", 10);
    EXPECT_FALSE(workSpace.GetSrvProtProcessManager()->RemoveProcessManager(workSpace.GetPagingClient()));
  }
  VxSetNeighbourFactories(saved);
  g_provider = nullptr;
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

}  // namespace
