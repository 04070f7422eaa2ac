// What a panels dialog test leaves behind undone after each test: the
// controller, the paint hand-over, the pages and the language tables, the
// dialogs' viewports. Test support of the panels' dialog tests.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "platform/command_interface.h"

namespace paneltest {

// The last frame painted, as host pixels, kept while CaptureFrames holds.
inline std::vector<uint32_t>& LastFrame() {
  static std::vector<uint32_t> frame;
  return frame;
}

template <int W, int H>
void CaptureFrames() {
  VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) {
    std::vector<uint32_t>& frame = LastFrame();
    frame.resize(W * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) frame[y * W + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
  });
}

// The dialogs' frame and map viewports for a test's life.
struct DialogScreen {
  DialogScreen(int w, int h) : frame(CreateViewport(nullptr, w, h)), map(CreateViewport(nullptr, w, h)) {
    VXDialog::SetBuffViewPort(frame);
    VXDialog::back_vp = map;
  }
  ~DialogScreen() {
    VXDialog::SetBuffViewPort(nullptr);
    VXDialog::back_vp = nullptr;
    DeleteViewport(frame);
    DeleteViewport(map);
  }
  VIEWPORT* frame;
  VIEWPORT* map;
};

inline void ResetDialogs() {
  VxSetCommandProcessor(nullptr);
  VxSetPaintHandOver(nullptr, nullptr);
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::ClearLockedPageMap();
  CVXMenu2::mapMatchInvoke2Cmd().clear();
  GetLangManager()->ResetManager();
  VXDialog::SetBuffViewPort(nullptr);
  VXDialog::back_vp = nullptr;
}

}  // namespace paneltest
