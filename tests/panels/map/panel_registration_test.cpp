// The panels' start-up registration: the navigation view's panel maker
// makes the real controller, and the controller's panel entries reach it.
#include <gtest/gtest.h>

#include <memory>

#include "panels/map/ext_drawer.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/panel_registration.h"
#include "platform/dialog_runs.h"

namespace {

// Both registrations run first, as the maker is read from the shared factory table and the entries
// from the shared run table. Each call goes in through the interface pointer and is read back
// through the concrete class, so a match shows the entry reached this very object.
TEST(PanelRegistration, MakerAndEntriesReachTheController) {
  VxRegisterMapPanels();
  VxRegisterPanelController();
  ASSERT_NE(VxGetNaviManagerFactories().panels, nullptr);
  std::unique_ptr<IVXPanelController> made(VxGetNaviManagerFactories().panels());
  auto* panels = dynamic_cast<VXPanelController*>(made.get());
  ASSERT_NE(panels, nullptr);
  VxDialogRunTable().showMenuPanel(made.get(), u"SettingsPage");
  EXPECT_TRUE(panels->IsShowMenuPanel(u"SettingsPage"));
  VxDialogRunTable().setCurPanelList(made.get(), u"panels_main");
  EXPECT_EQ(std::u16string(panels->GetCurListName().c_str()), u"panels_main");
  IVXPanelController least;  // a view without the maker: nothing happens
  VxDialogRunTable().showMenuPanel(&least, u"SettingsPage");
}

TEST(PanelRegistration, TheDrawerComesWithTheControllerAndTheLayoutsReachTheExtensionCells) {
  VxRegisterMapPanels();
  VxRegisterPanelController();
  ASSERT_NE(VxGetNaviManagerFactories().panelDrawer, nullptr);
  std::unique_ptr<IVXPanelController> made(VxGetNaviManagerFactories().panels());
  // Made from the controller and declared after it, so it is destroyed before it.
  std::unique_ptr<IVXPanelDrawer> drawer(VxGetNaviManagerFactories().panelDrawer(made.get()));
  EXPECT_NE(dynamic_cast<VXPanelDrawer*>(drawer.get()), nullptr);
  // Compared by address: both accessors must name the same object, not equal ones.
  EXPECT_EQ(VxExtCellDrawer(), GetExtDrawer());
  EXPECT_EQ(VxExtCellRects(), GetExtRectContainer());
  // The container is shared by the process, so it is emptied first; a "Map" rectangle left by
  // another test would otherwise satisfy the last check.
  GetExtRectContainer()->Clear();
  VxExtCellRects()->AddRect(VXString(u"Map"), vxRect{0, 0, 5, 5});
  EXPECT_NE(GetExtRectContainer()->GetRect(u"Map"), nullptr);
}

}  // namespace
