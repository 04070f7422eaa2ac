// VXJunctionViewPanel: the on-map junction view, the road-picture
// container's picture of the junction ahead stretched into the layout's
// "JunctionImage" cell and shown above the buttons panel. Panels layer;
// engine thread.
#pragma once

#include "panels/map/panel_base.h"

class VXJunctionViewPanel : public VXPanel {
 public:
  VXJunctionViewPanel(void* parent, int flags, const vxchar* name);
  ~VXJunctionViewPanel() override;

  void ClearState() override;
  bool Init() override;
  // Builds the "JunctionImage" image when the picture changed.
  bool Init4Draw() override;

  // The picture of the junction ahead, owned by the road-picture container;
  // null hides the view.
  void SetHBMP(BMP* picture);
  BMP* GetHBMP() const { return m_picture; }
  bool IsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  // Whether the image is to be built again when the panel is drawn.
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }

 private:
  void BuildImage();

  bool m_hidden = true;
  BMP* m_picture = nullptr;
  bool m_changed = true;
};
