// VXChartWnd ("ChartWnd"): a live map inside a layout. The window hands its
// rectangle, touches and drawing to a map view its owner attaches, marks a
// chosen point over the map, and while the map is dragged disables the
// screen's search and zoom actions. GUI layer; engine thread.
#pragma once

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "gui/widgets/table_window.h"

class VxView;
class CViewPort;

class VXChartWnd : public VXTableWindow {
 public:
  // Both coordinates of the point when there is no marker.
  static constexpr double kNoMarker = 100000000000.0;

  VXChartWnd(VXUIContext* context, VXWindow* parent) : VXTableWindow(context, parent) {}
  ~VXChartWnd() override = default;

  bool Update() override;
  void DrawMenu(const vxRect& clip, CViewPort& viewport) override;
  bool OnDragStart(const vxPoint& point) override;
  void OnDragMove(const vxPoint& point) override;
  bool OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  bool OnLButtonUp(unsigned int flags, const vxPoint& point) override;

  // The view is the owner's; detached (null) before it goes.
  void SetView(VxView* view) { m_view = view; }
  VxView* GetView() const { return m_view; }
  // Null hides the marker; centred draws it at the window's centre.
  void SetMarker(const GEO_POINT* point, bool centred);
  const GEO_POINT& GetMarker() const { return m_marker; }
  bool IsMarkerCentred() const { return m_markerCentred; }
  void SetInMove(bool moving);
  bool IsInMove() const { return m_inMove; }
  void SetSearchActions(bool on) { m_searchActions = on; }
  void DrawMap(const vxRect& clip, CViewPort& viewport, VX_DRAW_DETAILES detail);
  // Degrees; (1000000, 1000000) without a view.
  GEO_POINT GetCenterGeoPoint() const;
  // The ground length of the window's diagonal in metres; -1 without a view.
  double CalcScreenSizeInMeters() const;

 private:
  const vxRect& Frame() const { return GetBoxModel().border; }
  const vxRect& Content() const { return GetBoxModel().content; }
  void DrawMarker(CViewPort& viewport);

  VxView* m_view = nullptr;
  GEO_POINT m_marker{kNoMarker, kNoMarker};
  bool m_markerCentred = false;
  bool m_inMove = false;
  bool m_searchActions = true;
};
