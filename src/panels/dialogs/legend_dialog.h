// The route legend dialog: one action row per manoeuvre of the route's
// legend (street, picture, distance and time, speed colour), "show" putting
// a marker at the manoeuvre and centring the map there, and the walk that
// scrolls the current street's row to the top and then on row by row.
// Panels layer; engine thread.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class IRouteLegend;
struct CRouLegItem;

class CLegendDlg : public COptionsDlg {
 public:
  // Timer ids: the one-off walk to the title's row and the row-by-row step.
  static constexpr unsigned kWalkTimer = 8801;
  static constexpr unsigned kStepTimer = 8802;

  CLegendDlg(void* parent, const vxchar* layout, bool);

  // The rows of the legend's shown kinds, the row points in step; 0 without
  // a legend or without any row.
  int InitBySettings();
  int OnInitDialog() override;
  int OnTimer(unsigned int id) override;
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  void OnCmdEdit() override { OnCmdShow(); }
  virtual void OnCmdShow();

  void SetLegend(const IRouteLegend* legend) { m_legend = legend; }
  void SetTitle(const vxchar* title) { m_title = title ? title : u""; }
  const VXSetingsList& GetRows() const { return m_rows; }
  const vx_vector<GEO_POINT>& GetRowPoints() const { return m_points; }

 private:
  void AddRow(const CRouLegItem& item, const vxchar* picture, const vxchar* unitM, const vxchar* unitKM);
  void WalkToTitle();
  void StepRow();

  const IRouteLegend* m_legend = nullptr;
  VXSetingsList m_rows;
  vx_vector<GEO_POINT> m_points;
  VXString m_title;
};

// "950 m", "1.5 km", "12 km" from the two unit texts; empty when negative.
void GenerateLegDistStrings(int metres, VXString& out, const vxchar* unitM, const vxchar* unitKM);
// "%d:%02d'" of hours and minutes, a stretch under a minute as one minute.
VXString VxLegendTimeText(int seconds);
// The picture of a legend kind; null for kinds that get no row.
const vxchar* VxLegendPicture(unsigned kind);
// A stretch's length and time as whole numbers; false when missing (negative,
// the largest double, a time of 1e20 or more, or beyond the int range).
bool VxLegendDistance(double metres, int& out);
bool VxLegendTime(double seconds, int& out);
// The row's fourth text from the distance and time (each null when missing).
VXString VxLegendRowText(const int* metres, const int* seconds, const vxchar* unitM, const vxchar* unitKM);
// The jam line colour of the stretch's average speed, red and blue swapped;
// 0 unless both are known and the time is positive.
unsigned VxLegendSpeedColour(double metres, double seconds);

// Runs the dialog over the legend (1 at once without one) with the current
// street as title (null or empty: no automatic walk); the result rule of
// the dialogs.
int ProcessLegendDlg(void* parent, VXString* out, const IRouteLegend* legend, const vxchar* title);

// Puts the legend dialog into the controller's run table.
void VxRegisterLegendDialog();
