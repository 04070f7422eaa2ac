// The memory overlays; the threshold lives with the platform's memory figures.
#include "shell/startup/memory_indicator.h"

#include <algorithm>

#include "foundation/text/wide_printf.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "platform/memory_info.h"

namespace {

constexpr unsigned long kCovered = 0xFF00;
constexpr unsigned long kFree = 0xFF;
constexpr unsigned short kLevel = 128;

// Null selects the platform's GetAvailableMemory; Figures looks at this on each call, so a change
// takes effect at the next frame drawn.
VxMemoryFigures g_figures = nullptr;

// Passes on the source's result; both overlays take 0 as "no figures" and draw nothing from them.
int Figures(unsigned* physical, unsigned* virtualSize) {
  return g_figures ? g_figures(physical, virtualSize) : GetAvailableMemory(physical, virtualSize);
}

// "%d.%03d.%03d": millions, thousands and units of a byte count.
void DrawFigure(VIEWPORT* vp, long y, const vxchar* label, unsigned bytes) {
  vxchar text[64];
  // The groups are decimal, not binary: 5000042 bytes print as 5.000.042, the zeros coming from
  // %03d.
  vxswprintf(text, u"%s free: %d.%03d.%03d", label, int(bytes / 1000000),
             int(bytes / 1000 % 1000), int(bytes % 1000));
  AAStringOut(vp, 20, y, text, -1, 0, 0xFFFFFF, 0, 0, 0, 1);
}

}  // namespace

void VxSetMemoryFigures(VxMemoryFigures figures) { g_figures = figures; }


void LIBDrawMemoryState(VIEWPORT* vp) {
  SetFont(vp, u"Tahoma", 0, 0, 0, 1, 24.0, 0.0, 0);
  SetTextAlign(vp, VX_TA_LEFT);
  unsigned physical = 0, virtualSize = 0;
  if (!Figures(&physical, &virtualSize)) return;
  DrawFigure(vp, 60, u"phys", physical);
  DrawFigure(vp, 100, u"virt", virtualSize);
}

void LIBDrawMemoryIndicator(VIEWPORT* vp, unsigned megabytes) {
  unsigned physical = 0, virtualSize = 0;
  // A zero threshold has to leave here, since megabytes divides both the segment width and,
  // through limit, the fill.
  if (!vp || megabytes == 0 || !Figures(&physical, &virtualSize)) return;
  const double available = std::min(physical, virtualSize);
  const double limit = double(megabytes) * 1048576.0;
  // The bar shows only once the scarcer of the two figures is down to the threshold, which also
  // keeps fill within the viewport width.
  if (available > limit) return;
  const int w = GetViewportWidth(vp), h = GetViewportHeight(vp);
  const int s = std::min(w, h), m = s / 200;
  // Margins scale with the shorter side: at 800x480, s is 480 and m is 2, so the bar runs from y
  // 458 to 478.
  const int top = h - s / 20 + m, bottom = h - m;
  const int step = w / int(megabytes);
  // With w 800, megabytes 16 and 5.5 MB available, step is 50 and fill 275: segments 0 to 4 are
  // drawn in kCovered, segment 5 (250 to 300) is split at 275, and the rest are drawn in kFree.
  const int fill = int(double(w) * available / limit);
  for (unsigned i = 0; i < megabytes; ++i) {
    const int x = int(i) * step;
    if (x + step <= fill) {
      AlphaRectangle(vp, x + m, top, x + step - m, bottom, kCovered, kLevel);
    } else if (x >= fill) {
      AlphaRectangle(vp, x + m, top, x + step - m, bottom, kFree, kLevel);
    } else {
      // The two halves meet at fill without a margin, so a split segment still reads as one.
      AlphaRectangle(vp, x + m, top, fill, bottom, kCovered, kLevel);
      AlphaRectangle(vp, fill, top, x + step - m, bottom, kFree, kLevel);
    }
  }
}
