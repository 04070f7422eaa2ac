// VXExtDrawer: the live indicators of the layouts' "ext" cells (map scale,
// satellite counts, compass, GPS accuracy bars, connection, progress bar,
// battery, phone signal, sound), drawn with the cell's style class into a
// software viewport or through its OpenGL ES device record. Panels layer.
#pragma once

#include "gui/widgets/ext_drawers.h"

class CLayoutCellClass;
class CVxCommand;

class VXExtDrawer : public IVXExtDrawer {
 public:
  void Draw(CViewPort& vp, const vxRect& rect, const VXString& className) override;
  void Draw(CViewPort& vp, vxRect rect, const vxchar* className);
  // name is key itself or key, an underscore and any suffix (case counts).
  static bool IsSameClass(const vxchar* name, const vxchar* key);

  // The whole label of the numeric scale ("1 : 25 000") and of the ruler
  // over d metres ("250 m", "1.5 km").
  static VXString NumericScaleText(unsigned scale);
  static VXString RulerText(double metres);

  // The glyphs of the battery and phone cells; a phone level that draws
  // nothing gives 0.
  static vxchar PowerGlyph(bool known, int percent);
  static vxchar PhoneGlyph(bool known, int level);

 private:
  typedef void (*Drawer)(CViewPort&, const vxRect&, const CLayoutCellClass&, CVxCommand&);
  static Drawer Find(const vxchar* className);
};

VXExtDrawer* GetExtDrawer();
