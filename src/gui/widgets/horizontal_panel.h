// VXHorizontalPanel ("HorizontalPanel"): lays its visible children out in
// one row, the fixed widths first and the rest of the width shared among
// the children of a negative width. GUI layer.
#pragma once

#include "gui/widgets/image_label.h"

class VXHorizontalPanel : public VXImageLabel {
 public:
  using VXImageLabel::VXImageLabel;

  void RecalculateChildRects() override;
};
