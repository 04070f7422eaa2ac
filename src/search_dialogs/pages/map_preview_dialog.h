// VXMenuChartCtrl: the menu dialog with a small map, the layout's "chart"
// window, that the search dialogs derive from: the found place marked on
// it, zoom and drag, its centre and ground size as the search's centre and
// radius, and the finish and more-results action buttons. Search dialogs
// layer; engine thread.
#pragma once

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "gui/base/ref_count.h"
#include "gui/menus/menu_dialog.h"
#include "gui/widgets/chart_window.h"
#include "platform/system_message.h"

class VxView;

class VXMenuChartCtrl : public CVXMenu2, public ILibSysMessageNotifier {
 public:
  VXMenuChartCtrl(void* parent, int flags, const vxchar* menuName);
  ~VXMenuChartCtrl() override;
  VXMenuChartCtrl(const VXMenuChartCtrl&) = delete;
  VXMenuChartCtrl& operator=(const VXMenuChartCtrl&) = delete;

  int OnSize(unsigned int type, int cx, int cy) override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnClose() override;
  void OnOK() override;
  void OnCancel() override;
  int OnInitDialog() override;
  int Invoke(const vxchar* command) override;
  // Touches mark the view as touched, as the queue does for the main view;
  // never consumed.
  bool LIB_ProcessMessage(const tagSystemMsg& msg) override;
  // 0 for a null name or the current page (in any letter case).
  virtual int ChangeMenu(const vxchar* menuName);

  // The view is the caller's, prepared once with InitVXView.
  void SetVXView(VxView* view) { m_pVXView = view; }
  // The main map's document and devices; 0 for a null view or a map
  // device the view cannot use.
  static int InitVXView(VxView* view);
  void InitChartWnd();
  void DrawChartWndByDetails(VX_DRAW_DETAILES detail);
  // Radians; null clears the marker.
  void SetMarker(const jFL* point, bool onCentre);
  bool IsMarkerOnCenter() const;
  // Radians; 0 without a chart window or a view.
  int GetCenterPoint(jFL* point) const;
  // Half the chart's diagonal on the ground in whole metres.
  int GetDist2SearchInMeters(int* distance) const;
  // The car's last position when known, else the camera's centre (radians).
  void GetScaleAndPosition(unsigned* scale, jFL* position) const;
  // Animated over 2000 ms, or set at once and checked against the atlas
  // and the view's scales.
  void SetScaleAndPosition(unsigned scale, const jFL& position, bool animate);
  void EnableActionButtons(bool allowed) { m_bActionButtonsAllowed = allowed; }
  void ActivateActionButtons(bool on);

  VXChartWnd* GetChartWnd() const { return m_pChartWnd.get(); }
  bool IsListening() const { return m_listening; }
  static bool LastActivation() { return m_bActivateButtons; }

 protected:
  di::IntrusivePtr<VXChartWnd> m_pChartWnd;
  VxView* m_pVXView = nullptr;
  // Taken as the dialog opens; currentScale 0xFFFFFFFF until then.
  VX_VIEW_SETTINGS m_savedSettings;
  bool m_bDragging = false;
  bool m_bActionButtonsAllowed = true;

 private:
  // One registration at the most: a second would outlive the removal.
  void StartListening();
  void StopListening();

  bool m_listening = false;
  // The last activation, re-applied to a layout built again after a resize.
  static bool m_bActivateButtons;
};
