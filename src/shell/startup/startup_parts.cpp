// The least neighbours of start-up and the factory registration.
#include "shell/startup/startup_parts.h"

#include "device/record/dev_record.h"
#include "graphics/shapes/rectangles.h"
#include "gui/dialogs/dialog.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/menus/menu_loop.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "shell/screen_buffer.h"

namespace {
constexpr unsigned long kSplashBack = 0x00302010;
constexpr unsigned long kBar = 0x0000C0FF;
constexpr unsigned long kText = 0x00FFFFFF;

VxStartupParts g_leastParts;
VxStartupParts* g_parts = nullptr;
}  // namespace

void VxSetStartupParts(VxStartupParts* parts) { g_parts = parts; }
VxStartupParts& VxGetStartupParts() { return g_parts ? *g_parts : g_leastParts; }

int VxStartupParts::InitFSearch() { return ::InitFSearch(); }

void VxStartupParts::FinitFSearch() { ::FinitFSearch(); }

void VxStartupParts::InitStartupDialog() { VXM_InitStartupDialog(); }

void VxStartupParts::FinitStartupDialog() { VXM_FinitStartupDialog(); }

int VxStartupParts::InitWorkSpace(VxWorkSpace* ws, const vxchar* resources, const vxchar* documents,
                                  const vxchar* logs, unsigned width, unsigned height,
                                  double diagonal) {
  return ws->Initialize(resources, documents, logs, width, height, diagonal);
}

int VxStartupParts::InitDevRecord(VxDevRecord* record, VxWorkSpace* ws, unsigned width,
                                  unsigned height, double diagonal, int openGL) {
  return record->Initialize(ws, width, height, diagonal, openGL);
}

const char* VxStartupParts::PagingIdentity() { return GetDeviceCodeID(); }

void cSplashScreen::Paint() {
  VIEWPORT* vp = VXDialog::cur_vp.vp;
  if (!vp) return;
  FillViewport(vp, kSplashBack);
  const int w = GetViewportWidth(vp), h = GetViewportHeight(vp);
  const int percent = m_percent < 100 ? m_percent : 100;
  const int barTop = h * 3 / 4, barBottom = barTop + h / 40 + 2;
  Rectangle(vp, w / 10, barTop, w / 10 + (w * 8 / 10) * percent / 100, barBottom, kBar);
  if (m_fonts && !m_text.empty()) {
    SetFont(vp, u"Tahoma", 0, 0, 0, 0, 20.0, 0.0, kText);
    SetTextAlign(vp, VX_TA_LEFT);
    AAStringOut(vp, w / 10, barTop - 40, m_text.c_str(), -1, kText, 0, 0, 0, 0, 0);
  }
  g_screenBuffer.ViewPortChanged(vp);
}
