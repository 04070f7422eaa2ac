// The taxi screens: the order sheet, the route sheet and the sheet that
// deletes a point (settings-list dialogs over the order manager's current
// order), the taxi menu page, the pick-up time entry and the warning that
// the service works in one region only. Online services; engine thread.
#pragma once

#include "gui/dialogs/options_dialog.h"
#include "online/taxi/taxi_order.h"

// The order as labelled rows: cost, name, telephone, comment with the
// chosen options, pick-up time, then the points. Next (result 1) and Close
// (result 2) keep the edits; Back (0) drops them.
class CTaxiUserDlg : public COptionsDlg {
 public:
  static constexpr int kFirstPointRow = 5;

  CTaxiUserDlg(void* parent, const vxchar* text);

  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdNext() override;

  void InitTaxiOrder(CTaxiOrder* order, bool noTariff);
  // The rows back into the order; the manager's defaults stay.
  void GetTaxiOrder(CTaxiOrder* order);
  bool TestValidity();
  void Close();
  double GetWorkingTimeStamp() const { return m_timeStamp; }

 private:
  void EnableNext();
  void EditTimeRow(VXSetting& row);

  double m_timeStamp = 0;  // local day count; 0 = now
};

// Cost, length and time of the order's route; Next shows the route.
class CTaxiUserRouteDlg : public COptionsDlg {
 public:
  CTaxiUserRouteDlg(void* parent, const vxchar* text);
  int OnInitDialog() override;
  void OnCmdEdit() override {}
  void OnCmdNext() override;
};

// The order's points; Next deletes the tapped one.
class CTaxiUserDeleteAddrDlg : public COptionsDlg {
 public:
  CTaxiUserDeleteAddrDlg(void* parent, const vxchar* text);
  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdNext() override;
};

// Stores "taxi_from" and "taxi_to" and opens the page "taxi_user".
void ShowTaxiMenu(void* parent);
// The sheet's result; on 1 or 2 the sheet is copied into the order.
int ShowTaxiOrderDlg(void* parent);
int ShowTaxiRouteDlg(void* parent);
void ShowTaxiDeleteAddressesDlg(void* parent);
// A typed time that does not read changes nothing, silently.
void ShowTaxiTimeStampDlg(void* parent);
// True when there is no car position or it lies outside the service's
// region; the warning itself shows at most twice per run.
bool ShowTaxiRegionWarn(void* parent);
// The run's count of warnings shown, back to 0 (tests).
void VxResetTaxiRegionWarnings();
