// The least neighbours of start-up and the factory registration.
#include "shell/startup/startup_parts.h"

#include <cstdio>

#include "device/record/dev_record.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "graphics/shapes/rectangles.h"
#include "gui/dialogs/dialog.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "shell/screen_buffer.h"

namespace {
constexpr unsigned long kBackground = 0x00604020;  // 0x00BBGGRR
constexpr unsigned long kSplashBack = 0x00302010;
constexpr unsigned long kBar = 0x0000C0FF;
constexpr unsigned long kText = 0x00FFFFFF;

VxStartupParts g_leastParts;
VxStartupParts* g_parts = nullptr;
}  // namespace

void VxSetStartupParts(VxStartupParts* parts) { g_parts = parts; }
VxStartupParts& VxGetStartupParts() { return g_parts ? *g_parts : g_leastParts; }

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

void jRouteSet::SetFolder(const vxchar* folder) { m_folder = folder ? folder : u""; }

VXString jRouteSet::Path() const { return m_folder + u"routes.dat"; }

// An absent file is an empty set, loaded all the same.
int jRouteSet::Load() {
  m_bytes.clear();
  m_loaded = false;
  FILE* f = vxwfopen(Path().c_str(), u"rb");
  if (f) {
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) m_bytes.insert(m_bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return 0;
  }
  m_loaded = true;
  return 1;
}

int jRouteSet::Save() {
  if (!m_loaded) return 0;
  if (m_bytes.empty()) return 1;
  const VXString target = Path();
  const VXString temp = target + u".tmp";
  return VxDurableReplace(temp.c_str(), target.c_str(), m_bytes.data(), m_bytes.size()) ? 1 : 0;
}

int VxNaviView::SetMapOutputDevice(VxDevRecord* record) {
  if (!m_common || !record) return 0;
  unsigned w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  m_common->GetSize(&w1, &h1);
  record->GetSize(&w2, &h2);
  if (w1 != w2 || h1 != h2) return 0;
  m_map = record;
  return 1;
}

void VxNaviView::Render(int, int, unsigned) {
  VIEWPORT* vp = m_common ? m_common->GetViewport() : nullptr;
  if (!vp) return;
  FillViewport(vp, kBackground);
  if (m_workSpace) m_workSpace->ViewPortAltered(vp);
}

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
