// CViewPort's ownership and its text methods.
#include "graphics/text/view_port.h"

#include "foundation/text/wide_runtime.h"
#include "graphics/text/font_library.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"

// Measures and draws text through a VIEWPORT, and on destruction releases what the ownership flags
// say it owns. Each drawing method works in two steps whose order counts: it first sets the
// viewport's font height from the given size, then passes everything on to the free function of
// the matching name, with length -1 for the whole text. The new height stays set in the viewport,
// as no method here puts the old one back.
CViewPort::~CViewPort() {
  // The library is reached through the viewport, so it has to go before the viewport does.
  if (ownFontLib) DeleteFontLibrary(GetViewportFontLib(vp));
  if (ownViewport && vp) DeleteViewport(vp);
}

tagSIZE CViewPort::GetTextExtent(const vxchar* text, int len, double* widths) {
  tagSIZE size{0, 0};
  // Runs to the terminator whatever len says, so widths needs an entry for every character, those
  // of tags included. It comes before the measuring call, whose tags change the current style.
  if (widths && text)
    for (size_t i = 0; text[i]; ++i) widths[i] = GetCharWidth(vp, text[i]);
  // On failure size keeps its zeros, so a text without a font measures 0 by 0.
  AATextExtent(vp, &size, text, len);
  return size;
}

int CViewPort::AAStringOutRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                      unsigned long colour, unsigned long haloColour, int bold, int italic,
                                      int underline, int halo) {
  // The factor is applied in floating point, so size 11 asks for a height of 17.6 and not a whole
  // number.
  SetFontHeight(vp, size * 1.6);
  return AAStringOutRect(vp, rect, text, -1, unsigned(align), colour, haloColour, bold, italic, underline, halo);
}

int CViewPort::AAStringOutRectBGExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                        unsigned long colour, unsigned long haloColour, unsigned long background,
                                        int bold, int italic, int underline, int halo) {
  SetFontHeight(vp, size * 1.6);
  return AAStringOutRectBG(vp, rect, text, -1, unsigned(align), colour, haloColour, background, bold, italic,
                           underline, halo);
}

int CViewPort::AAStringOutInsideRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                            unsigned long colour, unsigned long haloColour, int bold, int italic,
                                            int underline, int halo) {
  SetFontHeight(vp, size * 1.6);
  return AAStringOutInsideRect(vp, rect, text, -1, unsigned(align), colour, haloColour, bold, italic, underline,
                               halo);
}

int CViewPort::AAStringOutInsideRectBGExtFont(const tagRECT& rect, const vxchar* text, int size,
                                              unsigned long align, unsigned long colour, unsigned long haloColour,
                                              unsigned long background, int bold, int italic, int underline,
                                              int halo) {
  SetFontHeight(vp, size * 1.6);
  return AAStringOutInsideRectBG(vp, rect, text, -1, unsigned(align), colour, haloColour, background, bold, italic,
                                 underline, halo);
}

int CViewPort::AATextOutRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                    unsigned long colour, unsigned long haloColour, int bold, int italic,
                                    int underline, int halo) {
  SetFontHeight(vp, size * 1.6);
  return AATextOutRect(vp, rect, text, -1, unsigned(align), colour, haloColour, bold, italic, underline, halo);
}

int CViewPort::AATextOutRectBGExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                      unsigned long colour, unsigned long haloColour, unsigned long background,
                                      int bold, int italic, int underline, int halo) {
  SetFontHeight(vp, size * 1.6);
  return AATextOutRectBG(vp, rect, text, -1, unsigned(align), colour, haloColour, background, bold, italic,
                         underline, halo);
}
