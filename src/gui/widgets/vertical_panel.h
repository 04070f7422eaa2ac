// VXVerticalPanel ("VerticalPanel"): stacks its visible children top to
// bottom, centres them across and shares the height the fixed children
// leave among the flexible ones (a negative height). The scroll area and
// the scroll list derive from it. GUI layer.
#pragma once

#include <cstdint>

#include "gui/widgets/image_label.h"

class VXVerticalPanel : public VXImageLabel {
 public:
  VXVerticalPanel(VXUIContext* context, VXWindow* parent) : VXImageLabel(context, parent) {}

  void RecalculateChildRects() override;
  // Places the child at p.y, centred across the content width from p.x.
  virtual void SetItemPosition(VXWindow* child, const vxPoint& p);

  void SetChildWidth(VXWindow* child, int height);
  void SetChildSizeStrong(VXWindow* child);
  int32_t GetSpacing() const { return m_spacing; }
  void SetSpacing(int32_t spacing) { m_spacing = spacing; }

 protected:
  // The gap after every stacked child, the last one included.
  int32_t m_spacing = 0;
};
