// CLayoutCellClass: a named style class of layout cells, windows and menu
// buttons (fill, gradient, border, radius, background image, text look,
// selection colour, padding, margins), its drawing, and the program's class
// map by lower-case name, filled from the current palette. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class CPropertyContainer;
class CViewPort;

// "#RRGGBB" as 0x00BBGGRR; anything else is white, a pair that does not
// parse 255.
unsigned long VxColorFromString(const vxchar* text);

class CLayoutCellClass {
 public:
  enum Decoration : uint32_t {
    kAlways = 1, kBold = 2, kItalic = 4, kUnderline = 8, kWideBg = 16, kOneLine = 32, kCut = 64, kReduce = 128
  };

  // Reads the style attributes of a "class" node; null changes nothing.
  void SetProps(CPropertyContainer* props);
  // Background and border inside r.
  void DrawRect(const tagRECT& r, CViewPort& vp) const;
  void DrawSelection2DC(const tagRECT& r, CViewPort& vp, bool filled);
  static void DrawSelection2DC(tagRECT r, CViewPort& vp, unsigned long selColor, unsigned long radius,
                               unsigned long border, unsigned long borderColor, bool filled);

  // The first definition of a name wins; 1.
  static int AddClass2Map(const vxchar* name, CLayoutCellClass& cls);
  // The class of that name (any case), or null; valid until the map is cleared.
  static const CLayoutCellClass* GetCellClass(const vxchar* name);
  static void ClearClassMap();

  uint32_t bgcolor = 0;
  uint32_t bgcolor2 = 0;
  int32_t alpha = 256;
  int32_t alpha2 = 256;
  int32_t fill = 0;
  int32_t imageAlign = 4;
  int32_t roundRad = 0;
  uint32_t borderColor = 0;
  int32_t border = 0;
  uint32_t alignFlags = 0;
  uint32_t decoration = kAlways;
  VXString bgImage;
  int32_t bgMode = 0;
  int32_t bgImageAlpha = 256;
  uint32_t textColor = 0xFFFFFF;
  uint32_t wideTextBg = 0;
  int32_t fontSize = 12;
  uint32_t selColor = 0xFB9728;
  int32_t padding[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t margins[4] = {0, 0, 0, 0};

 private:
  void DrawSoftware(const tagRECT& r, CViewPort& vp) const;
  void ReadFill(CPropertyContainer* props);
  void ReadText(CPropertyContainer* props);
};

// Fills the class map from the layout document's palette of the display
// (day, night, inverted, else "default"); a pack without one leaves it.
void InitMapCellClasses();
