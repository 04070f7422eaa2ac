// The member panels of the panel controller: the navigation panel (its own
// file), and the buttons panel and the junction view, plain panels under
// their names that keep what the drawer hands them until they grow in their
// own files. Panels layer.
#pragma once

#include "panels/map/nav_panel.h"
#include "panels/map/panel_base.h"

class VXButtonsPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
  void SetCurStreet(const vxchar* street) { m_street = street ? street : u""; }
  const VXString& GetCurStreet() const { return m_street; }
  void SetDispParams(bool showDateTime, int comScanning, int gpsRunning, int noFix, bool parking, bool follow,
                     bool crossPointTime) {
    m_showDateTime = showDateTime, m_comScanning = comScanning, m_gpsRunning = gpsRunning, m_noFix = noFix;
    m_parking = parking, m_follow = follow, m_crossPointTime = crossPointTime;
  }
  int GetNoFix() const { return m_noFix; }

 private:
  VXString m_street;
  bool m_showDateTime = false, m_parking = false, m_follow = false, m_crossPointTime = false;
  int m_comScanning = 0, m_gpsRunning = 0, m_noFix = 0;
};

class VXJunctionViewPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
  // The junction picture, owned by the road-picture container.
  void SetHBMP(BMP* bmp) { m_bmp = bmp; }
  BMP* GetHBMP() const { return m_bmp; }
  // Whether the panel's image is to be built again when it is drawn.
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }

 private:
  BMP* m_bmp = nullptr;
  bool m_changed = true;
};
