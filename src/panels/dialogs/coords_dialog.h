// The coordinates dialog CCoordsDlg: latitude and longitude rows typed in
// any of the search's degree notations, checked and shown back in normal
// form, the point confirmed (and in set-finish mode made the route finish)
// by "next"; the point as one text. Panels layer; engine thread.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"

class CCoordsDlg : public COptionsDlg {
 public:
  CCoordsDlg(void* parent, const VXString& layout, bool setFinish);

  int OnInitDialog() override;
  void OnCmdNext() override;
  // A row's editing ends here with the typed text.
  void EditStart(VXSetting* setting) override;
  // The focused row's new text; a text that does not read as degrees of
  // its row changes nothing and tells the user.
  virtual void SetNewStr(const VXString& text);

  void SetPoint(jFL point) { m_point = point; }
  jFL GetPoint() const { return m_point; }
  bool IsConfirmed() const { return m_resultValue != 0; }

 private:
  jFL m_point{0, 0};
  bool m_bSetFinish;
};

// The two rows of a point: "latitude" and "longitude".
VXSetingsList MakeCoordsRows(jFL point);
// 1 when the user confirmed the point, 0 when the dialog was left.
int ProcessCoordsDlg(void* parent, bool setFinish);
// "N43.73000° : E7.42000°".
VXString GetCoordsStr(jFL point);
// The controller's coordinates entry: the dialog without set-finish.
void VxRegisterCoordsDialog();
