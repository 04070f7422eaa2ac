// The hot-keys dialog and its key box through the real modal loop on the
// writer's "hotkeys" and message box pages: the rows in key order with the
// key names, the host asked for its keys when nothing is bound, "delete" by
// a tap on the bar (nothing without a focused row; the second row's binding
// removed and "HotKeys.dat" saved without it), and the key box showing the
// prompt and the pressed key's name without timing out. Frames as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "panels/dialogs/hotkeys_dialog.h"
#include "platform/command_interface.h"
#include "platform/folders.h"
#include "platform/hot_keys.h"
#include "panels/dialogs/dialog_reset.h"
#include "support/modal_ticks.h"
#include "support/png_file.h"

namespace {

class Controller : public CVxCommand {
 public:
  int opens = 0;
  void OpenHWKeysInput() override { ++opens; }
};

constexpr int kW = 800, kH = 480;
// The writer's bar: 40 pixels high, buttons 150 wide from the left: back,
// delete, add.
constexpr int kBarY = 20, kDeleteX = 225, kAddX = 375;

std::vector<uint32_t> g_lastFrame;

class HotkeysDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadEditDialogPages(pack, u"hotkeys");
    VxSetCommandProcessor(&controller);
    frame = CreateViewport(nullptr, kW, kH);
    map = CreateViewport(nullptr, kW, kH);
#ifdef VX_SYSTEM_VXF_U
    fonts = LoadFontLibrary(VX_SYSTEM_VXF_U);
    SetViewportFontLib(frame, fonts);
#endif
    VXDialog::SetBuffViewPort(frame);
    VXDialog::back_vp = map;
    VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) {
      g_lastFrame.resize(kW * kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) g_lastFrame[y * kW + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
    });
  }
  void TearDown() override {
    paneltest::ResetDialogs();
    SetViewportFontLib(frame, nullptr);
    DeleteViewport(frame);
    DeleteViewport(map);
    if (fonts) DeleteFontLibrary(fonts);
  }
  void Bind(unsigned key, const vxchar* command) { controller.GetHotKeys()[key] = {u"", u"", command}; }
  static void SaveFrame(const std::string& name) {
    if (g_lastFrame.size() == size_t(kW * kH)) vxtest::WritePng(vxtest::PicturePath(name), kW, kH, g_lastFrame.data());
  }
  // Runs the dialog; act(dialog, pass) before each timer pass.
  template <class Act>
  void Run(Act act) {
    vxtest::ModalTicks ticks(20);
    CHotkeysDlg* open = nullptr;
    ticks.beforePass = [&](int pass) { act(open, pass); };
    CHotkeysDlg dialog(nullptr);
    open = &dialog;
    ticks.Start();
    dialog.DoModal();
  }
  static std::vector<std::string> Rows(CHotkeysDlg* d) {
    std::vector<std::string> rows;
    for (unsigned i = 0; d->GetSettings() && i < d->GetSettings()->Size(); ++i)
      rows.push_back(guitest::Utf8((*d->GetSettings())[i].key.c_str()));
    return rows;
  }

  guitest::OpenPack pack;
  Controller controller;
  VIEWPORT* frame = nullptr;
  VIEWPORT* map = nullptr;
  FONT_LIBRARY* fonts = nullptr;
};

TEST(KeyNames, EnterTheArrowsByTheirTextsOthersInHex) {
  guitest::OpenPack pack;
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("edit_dialogs.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"hotkeys"));
  lm->SetDefaultCP(1033);
  struct Case {
    unsigned key;
    const char* name;
  } cases[] = {{13, "Enter"}, {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"},
               {0x71, "71"},  {0, "0"},     {0x1B, "1B"}, {0xFFFFFFFF, "FFFFFFFF"}};
  vxchar buf[256];
  for (const Case& c : cases) EXPECT_EQ(guitest::Utf8(GetKeyName(c.key, buf)), c.name) << c.key;
  lm->ResetManager();
}

TEST_F(HotkeysDialog, WithNothingBoundTheHostIsAskedForItsKeysFirst) {
  vxtest::ModalTicks ticks(20);
  int rows = -1;
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    EXPECT_EQ(controller.opens, 1);
    rows = int(CVXMenu2::m_arMenuName().size());
    vxtest::PostTap(75, kBarY);  // back
  };
  ticks.Start();
  EXPECT_EQ(ProcessHotkeysDlg(nullptr), 1);
  EXPECT_EQ(controller.opens, 1);
  EXPECT_EQ(rows, 1);
  Bind(13, u"zoom_in");
  vxtest::ModalTicks again(20);
  again.beforePass = [&](int pass) {
    if (pass == 1) vxtest::PostTap(75, kBarY);
  };
  again.Start();
  ProcessHotkeysDlg(nullptr);
  EXPECT_EQ(controller.opens, 1);
}

TEST_F(HotkeysDialog, RowsInKeyOrderAndDeleteOfTheSecondSavesTheRest) {
  Bind(40, u"zoom_out");
  Bind(0x71, u"menu_main");
  Bind(13, u"zoom_in");
  std::vector<std::string> before, afterNoFocus, after;
  Run([&](CHotkeysDlg* d, int pass) {
    if (pass == 1) {
      before = Rows(d);
      SaveFrame("hotkeys_three");
      d->GetList()->SetActiveRow(nullptr);
      vxtest::PostTap(kDeleteX, kBarY);
    } else if (pass == 2) {
      afterNoFocus = Rows(d);
      // A touch on the second row (rows of 50 pixels under the bar), held
      // for a tick, focuses it and leaves the dialog open.
      AddSystemMessage(MOUSE_DOWN, 300, 40 + 50 + 25);
    } else if (pass == 3) {
      AddSystemMessage(MOUSE_UP, 300, 40 + 50 + 25);
    } else if (pass == 4) {
      EXPECT_EQ(d->GetFocusedItemNdx(), 1);
      EXPECT_TRUE(d->IsAlive());
      vxtest::PostTap(kDeleteX, kBarY);
    } else if (pass == 5) {
      after = Rows(d);
      SaveFrame("hotkeys_after_delete");
      vxtest::PostTap(75, kBarY);
    }
  });
  EXPECT_EQ(before, (std::vector<std::string>{"[Enter]", "[Down]", "[71]"}));
  EXPECT_EQ(afterNoFocus, before);
  EXPECT_EQ(after, (std::vector<std::string>{"[Enter]", "[71]"}));
  ASSERT_EQ(controller.GetHotKeys().size(), 2u);
  EXPECT_EQ(controller.GetHotKeys().count(40), 0u);
  // The next start reads the file without the deleted binding.
  vxchar path[VX_PATH_UNITS];
  VxHotKeyMap saved;
  ASSERT_TRUE(VxLoadHotKeyFile(AddDocumentsFolder(path, u"HotKeys.dat"), saved));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved.count(13), 1u);
  EXPECT_EQ(guitest::Utf8(saved[0x71].command.c_str()), "menu_main");
}

TEST_F(HotkeysDialog, TheKeyBoxShowsThePressedKeyAndWaitsForAButton) {
  Bind(13, u"zoom_in");
  std::string prompt, shown;
  int keyBoxPasses = 0;
  Run([&](CHotkeysDlg*, int pass) {
    if (pass == 1) vxtest::PostTap(kAddX, kBarY);
    if (pass == 2) {
      prompt = guitest::Utf8(GetLangManager()->GetString(u"@MB_TextVal").c_str());
      AddSystemMessage(KEY_DOWN, 21);  // the host's left arrow
    }
    if (pass >= 2 && pass < 300) {
      if (CVXMenu2::m_arMenuName().size() == 2) ++keyBoxPasses;
    }
    if (pass == 3) {
      shown = guitest::Utf8(GetLangManager()->GetString(u"@MB_TextVal").c_str());
      SaveFrame("hotkeys_key_box");
    }
    // Long past any message box time-out, the yes button, then back.
    if (pass == 300) vxtest::PostTap(kW / 4, kH / 2 - (kH / 2 * 30 / 100) / 2);
    if (pass == 301) vxtest::PostTap(75, kBarY);
  });
  EXPECT_EQ(prompt, "Press a key");
  EXPECT_EQ(shown, "Press a key [Left]");
  EXPECT_EQ(keyBoxPasses, 298);
  EXPECT_EQ(controller.GetHotKeys().size(), 1u);
}

}  // namespace
