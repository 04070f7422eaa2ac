// The point information dialog CInfoDlg: the map under a point, the point's
// coordinates and nearest address, then the general POIs around it within
// 180 screen pixels, nearest first; a POI row's info button opens the POI's
// own information. ProcessInfoDlg runs it for the controller's info command.
// Panels layer; engine thread.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"
#include "search_dialogs/poi/poi_category_page.h"

class CInfoDlg : public VXPoiCatPage {
 public:
  // The rows at most, the title and coordinate rows included.
  static constexpr int kMaxRows = 125;
  // The id of the rows that are no POI.
  static constexpr unsigned kTextRow = 0xFFFFFFFEu;
  // Screen pixels around the point the POIs are taken from.
  static constexpr double kSearchPixels = 180.0;

  CInfoDlg(const VXString& layout, void* parent);

  int OnInitDialog() override;
  void OnCmdNext() override { OnOK(); }
  void OnCmdDone() override;
  // False (the dialog then cancels itself) when no map of the catalog holds
  // the point or its POI index or dictionary does not open.
  bool Init(VX_MAP_PROPERTY res, VXString& title) override;
  // The selected POI's information; the text rows do nothing.
  virtual void OnCmdShowInfo();

  // 1 with the nearest address of the point written, else 0.
  int GenerateAddrStr(const jFL& point, VXString& address);

  void SetPoint(jFL point) { m_point = point; }
  jFL GetPoint() const { return m_point; }

 private:
  // The input names the map under the point by its file; false for none.
  bool NameMapAtPoint();
  int AddTextRows(const VXString& title, const VXString& address);
  void AddPoiRows(int row);

  jFL m_point{0, 0};
};

// Always 0. The point in radians; the dialog has its own POI index.
int ProcessInfoDlg(void* parent, jFL point);
// The controller's point information entry.
void VxRegisterInfoDialog();
