// The controller's whole settings tree shown on one settings page: rows made
// by the settings store and element manager from the writer's settings pack
// in a layout dialog run through the real modal loop, with posted touches
// that toggle a bool, pick a radio choice and tick a check list; then the
// list applied (only the changed items take effect) and saved by force to
// "settings.ini", which reads back with the same values. The page's frames
// in the day and the night palette are left as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/frame_png.h"
#include "gui/lists/settings/settings_pack.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/folders.h"
#include "route_manager_fake.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"

namespace {

CRouteManager* MakeKeeping(VxNaviView&) { return new vxtest::KeepingRouteManager(VxPendingRouteSettings()); }

// The settings side of the program over a data folder, the controller
// answering every layer.
struct Engine {
  explicit Engine(const std::string& folder) {
    SetDeviceData(800, 480, "id", folder.c_str(), "7.5.2");
    VxInitFolders();
    VxNaviManagerFactories make;
    make.routes = MakeKeeping;
    VxSetNaviManagerFactories(make);
    view.reset(new VxNaviView(&ws));
    view->Initialize();
    controller.SetNaviView(view.get());
    VxSetCommandProcessor(&controller);
  }
  ~Engine() {
    VxSetCommandProcessor(nullptr);
    controller.SetNaviView(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
  }
  VxWorkSpace ws;
  std::unique_ptr<VxNaviView> view;
  CMainCommand controller;
};

// As the drawing does before it draws a window.
void LayOut(VXWindow* w) {
  if (!w->IsLayoutValid()) w->Update();
  for (VXWindow* c = w->FirstChild(); c; c = c->NextSibling()) LayOut(c);
}

vxPoint Centre(VXWindow* w) {
  const vxRect& r = w->GetRect();
  return vxPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The page: its list shows the store, and the commands its rows send are kept.
class PageDialog : public CSimpleLayoutDlg {
 public:
  explicit PageDialog(VXSetingsList* items) : CSimpleLayoutDlg(nullptr, u"settings_page_hor"), m_items(items) {}
  int Invoke(const vxchar* command) override {
    commands.push_back(VXString(command).GetAString());
    return 1;
  }
  VXScrollList* List() {
    VXUIContext* page = GetLayoutManager();
    return page && page->GetRoot() ? dynamic_cast<VXScrollList*>(page->GetRoot()->GetChildByName(u"list")) : nullptr;
  }
  bool Bind() {
    VXScrollList* list = List();
    if (list == nullptr) return false;
    di::IntrusivePtr<VXListStore> store(new VXSettingListStore(m_items));
    list->SetElementManager(di::IntrusivePtr<VXElementManager>(new VXSettingsElementManager(store.get())));
    list->SetEventHandler(ScrollEventLoadMore, [list](ScrollEventType t, const ScrollEvent& e) { list->OnLoadElements(t, e); });
    list->SetStore(store);
    list->InvalidateLayout();
    return true;
  }
  // The displayed row whose item (or whose group's item, for a sub-row) has
  // that key, its choice's index and whether it is a group row.
  VXWindow* Row(const vxchar* key, int choice = -1) {
    VXScrollList* list = List();
    for (int scrolls = 0; list && scrolls < 400; ++scrolls) {
      list->Update();
      for (VXWindow* w = list->FirstChild(); w; w = w->NextSibling()) {
        auto* model = dynamic_cast<VXSettingsDataModel*>(w->GetDataModel());
        if (model && model->GetSetting()->key == key && model->GetIndex() == choice &&
            w->GetRect().bottom <= list->GetRect().bottom) {
          LayOut(w);
          return w;
        }
      }
      list->HasNextElement();
      list->ScrollDown();
      list->InvalidateLayout();
    }
    return nullptr;
  }
  std::vector<std::string> commands;

 private:
  VXSetingsList* m_items;
};

// The controller's tree over a fresh data folder, with the settings pack.
class SettingsPage : public ::testing::Test {
 protected:
  SettingsPage() : engine(folder.str()) { engine.controller.InitVXSettings(items, false); }
  vxtest::TempDir folder;
  settingstest::SettingsPack pack{800, 480};
  Engine engine;
  VXSetingsList items;
};

// The page as it draws now, into the test's frame. The list keeps the last
// viewport it drew into, so the frame lives as long as the page.
void Snapshot(CLayoutDialog& page, VIEWPORT* frame, const std::string& file) {
  CViewPort port(frame, false, false);
  if (VXUIContext* context = page.GetLayoutManager()) context->DrawMenu(vxRect{0, 0, 800, 480}, port);
  guitest::SaveFrame(frame, file);
}

TEST_F(SettingsPage, TouchesChangeTheTreeWhichIsAppliedAndSaved) {
  VXSetting* confirm = items.GetSetting(u"rs_confirm");
  VXSetting* drawRoute = items.GetSetting(u"subset_draw_route");
  VXSetting* view = items.GetSetting(u"s_view");
  VXSetting* tick = items.GetSetting(u"subset_play_tick");
  ASSERT_TRUE(confirm && drawRoute && view && tick);
  const bool confirmBefore = confirm->checked;
  const bool tickBefore = engine.controller.GetPlayTick();
  const int routeBefore = engine.controller.GetDrawRouteMode();
  const bool dpoiBefore = view->children[1].checked;
  const int route = (drawRoute->GetValNdx() + 1) % 3;
  // Not changed through the page: applying must leave it alone.
  tick->checked = !tickBefore;

  VIEWPORT* frame = CreateViewport(nullptr, 800, 480);
  VIEWPORT* snapshot = CreateViewport(nullptr, 800, 480);
  VXDialog::SetBuffViewPort(frame);
  {
    PageDialog page(&items);
    vxtest::ModalTicks ticks(20);
    // Each step finds its row, then presses and releases over its child.
    struct Touch {
      const vxchar* key;
      int choice;
      const vxchar* child;
    };
    const std::vector<Touch> touches = {{u"rs_confirm", -1, u"image"},      {u"subset_draw_route", -1, u"group"},
                                        {u"subset_draw_route", route, u"image"}, {u"subset_draw_route", -1, u"group"},
                                        {u"s_view", -1, u"group"},           {u"s_view", 1, u"image"},
                                        {u"s_view", -1, u"group"}};
    bool bound = false;
    size_t missing = 0;
    vxPoint at{0, 0};
    ticks.beforePass = [&](int pass) {
      if (pass == 1) bound = page.Bind();
      const int step = (pass - 3) / 3, phase = (pass - 3) % 3;
      if (pass >= 3 && step < int(touches.size())) {
        if (phase == 0) {
          VXWindow* row = page.Row(touches[step].key, touches[step].choice);
          VXWindow* child = row ? row->GetChildByName(touches[step].child) : nullptr;
          if (child == nullptr) {
            ++missing;
            return;
          }
          at = Centre(child);
          AddSystemMessage(MOUSE_DOWN, at.x, at.y);
        }
        if (phase == 1) AddSystemMessage(MOUSE_UP, at.x, at.y);
      }
      const int end = 3 + 3 * int(touches.size());
      if (pass == end) Snapshot(page, snapshot, "settings_page_day.png");
      if (pass == end) {
        // The night classes, as the palette switch reads them.
        struct Night : CVxCommand {
          bool GetNight() override { return true; }
        } night;
        VxSetCommandProcessor(&night);
        InitMapCellClasses();
        VxSetCommandProcessor(&engine.controller);
        GetLangManager()->AddString(u"@curpalette", u"night");
        page.Bind();  // the rows made again in the night classes

      }
      if (pass == end + 3) {
        Snapshot(page, snapshot, "settings_page_night.png");
        page.Close(1);
      }
    };
    ticks.Start();
    page.DoModal();
    EXPECT_TRUE(bound);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(page.commands, std::vector<std::string>{"set_changed_rs_confirm"});
  }
  VXDialog::SetBuffViewPort(nullptr);
  DeleteViewport(frame);
  DeleteViewport(snapshot);
  VXScrollList::DeleteScrollBuff();
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::ClearLockedPageMap();

  EXPECT_EQ(confirm->checked, !confirmBefore);
  EXPECT_TRUE(confirm->changed);
  EXPECT_EQ(drawRoute->GetValNdx(), route);
  EXPECT_TRUE(drawRoute->changed);
  EXPECT_EQ(view->children[1].checked, !dpoiBefore);
  EXPECT_TRUE(view->changed);
  EXPECT_FALSE(tick->changed);

  engine.controller.ProcessVXSettings(items, false);
  EXPECT_EQ(engine.controller.GetConfirmJam(), !confirmBefore);
  EXPECT_EQ(engine.controller.GetDrawRouteMode(), route);
  EXPECT_NE(routeBefore, route);
  EXPECT_EQ((engine.controller.GetBigButtons() & 0x80) != 0, !dpoiBefore);
  EXPECT_EQ(engine.controller.GetPlayTick(), tickBefore) << "an unchanged item is not applied";

  engine.controller.SaveSettings(true);
  // Read back by a reader of its own.
  const std::string expect = folder.str() + "/expect.txt";
  std::ofstream(expect) << "int\trs_confirm\t" << (confirmBefore ? 0 : 1) << "\nint\tsubset_draw_route\t" << route
                        << "\nint\ts_view\t" << view->GetValBits() << "\n";
  const std::string command =
      std::string(VX_PYTHON) + " " + VX_SETTINGS_CHECK + " '" + folder.str() + "/settings.ini' '" + expect + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
}

// Every item of the tree with a model gets one row, of its kind's layout
// (or the one its second text names).
TEST_F(SettingsPage, EveryItemOfTheTreeHasARowOfItsLayout) {
  settingstest::RowsPage page;
  VXSettingListStore store(&items);
  int rows = 0;
  for (int i = 0; i < store.GetSize(); ++i) {
    const VXSetting& item = items[unsigned(i)];
    di::IntrusivePtr<VXWindow> row = page.manager->CreateElement(page.list.get(), store.GetDataModel(i));
    const VXString layout = item.second_text.empty() ? VXString(VxSettingsDefaultLayout(int(item.kind))) : item.second_text;
    if (layout.empty()) {
      EXPECT_FALSE(row) << item.key.GetAString();
      continue;
    }
    ASSERT_TRUE(row) << item.key.GetAString();
    EXPECT_EQ(row->GetName(), VXUIContext::FormatTemplateAlign(layout.c_str())) << item.key.GetAString();
    ++rows;
  }
  EXPECT_GT(rows, 60);
}

}  // namespace
