// CViewPort, the GUI toolkit's wrapper of a VIEWPORT, with the text
// methods that measure and draw on it at a given font size. Graphics layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct VIEWPORT;

class CViewPort {
 public:
  explicit CViewPort(VIEWPORT* viewport = nullptr, bool ownsFontLib = false, bool ownsViewport = false)
      : vp(viewport), ownFontLib(ownsFontLib), ownViewport(ownsViewport) {}
  // Deletes the viewport's font library when owned, then the viewport.
  ~CViewPort();
  CViewPort(const CViewPort&) = delete;
  CViewPort& operator=(const CViewPort&) = delete;

  // AATextExtent of (text, len); `widths` (when given) receives the width
  // of every character up to the terminator.
  tagSIZE GetTextExtent(const vxchar* text, int len, double* widths);

  // Each sets the font height to size x 1.6, then draws the whole text.
  int AAStringOutRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                             unsigned long colour, unsigned long haloColour, int bold, int italic, int underline,
                             int halo);
  int AAStringOutRectBGExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                               unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                               int italic, int underline, int halo);
  int AAStringOutInsideRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                   unsigned long colour, unsigned long haloColour, int bold, int italic,
                                   int underline, int halo);
  int AAStringOutInsideRectBGExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                                     unsigned long colour, unsigned long haloColour, unsigned long background,
                                     int bold, int italic, int underline, int halo);
  int AATextOutRectExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                           unsigned long colour, unsigned long haloColour, int bold, int italic, int underline,
                           int halo);
  int AATextOutRectBGExtFont(const tagRECT& rect, const vxchar* text, int size, unsigned long align,
                             unsigned long colour, unsigned long haloColour, unsigned long background, int bold,
                             int italic, int underline, int halo);

  VIEWPORT* vp;
  bool ownFontLib;
  bool ownViewport;
};
