// VXCoordsSearchDlg: a typed latitude and longitude shown on a small map,
// with the finish, the point actions and a POI search around the point;
// the controller keeps the point between runs. And its entry functions.
// Search dialogs layer; engine thread.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "search_dialogs/points/point_search_dialog.h"

class VXCoordsSearchDlg : public VXPointSearchDlg {
 public:
  explicit VXCoordsSearchDlg(void* parent);
  ~VXCoordsSearchDlg() override;

  int OnInitDialog() override;
  // Stores the point however the dialog ends.
  int OnClose() override;
  int Invoke(const vxchar* command) override;

  void ProcessSearchData();
  void MoveChartByNewData();
  // The point made the finish, entered in the history under its title.
  void ProcessFinish();

  // A typed coordinate into radians: what the hemisphere parser reads, a
  // leading minus read as south (west); false (rad untouched) when the
  // text does not read as one.
  static bool ParseCoordinate(const VXString& text, bool latitude, double& rad);
  // A stored point in radians truncates to at most 10 in both parts.
  static bool IsUsablePoint(const jFL& point);

  // Radians.
  jFL m_point{0, 0};

 private:
  void EditCoordinate(bool latitude);
  VXString CoordsText() const;
};

// The controller's "setcoords" and "fin_setcoords": 0 after Back, else 1.
int ProcessCoordsSearch(void* window, bool finish);
// The dialog on the navigation view itself: true when its command is not
// "menu_back".
bool ProcessCoordsSearchDlg(void* window);
// The entry's loop with the POI search dialog it opens around the point.
int VxRunCoordsSearch(VXCoordsSearchDlg& dlg, VxView* view, const std::function<bool(VxView* view)>& poiSearch);
