// VXNavPanel: the navigation panel (the next manoeuvres, streets, distances,
// GPS state and lane signs), with the free functions that turn a turn angle
// into the names of its pictures. Panels layer; engine thread.
#pragma once

#include "mapview/layers/objects/detector_records.h"
#include "mapview/route_links/route_guidance.h"
#include "panels/map/panel_base.h"

// The direction step of an angle in 22.5-degree steps, rounded away from
// zero; never 0 for a non-zero angle, and not limited.
int GetDirIVal(short angle);
// a - b, each and the difference brought into [-half, half] by one step.
double diffAngle(double a, double b, double half);
// The arrow of a turn ("navPanel_man<n>_c|r|l_<step>", step limited to 6);
// side: 0 straight, 1 the negative steps, 2 the positive ones.
VXString GetNameByDir(short angle, int& side, bool first);
// The mask of a side road's line (step limited to 7); empty for an unknown
// side.
VXString GetNameByLineDir(short angle, int side, bool first);
// The ring picture of a roundabout exit at that angle ("navPanel_man1_k_NN").
VXString GetNameByLineDirCircle(short angle);

class VXNavPanel : public VXPanel {
 public:
  VXNavPanel(void* parent, int flags, const vxchar* name) : VXPanel(parent, flags, name) { ClearState(); }
  void ClearState() override;
  bool Init4Draw() override;

  // The next manoeuvre: its picture stack by cross type, the street texts
  // and the distances. The state gives the records after a roundabout's
  // entry; without one no exit is counted. Returns 0.
  int SetRouteParams(const vxchar* curText, const vxchar* nextText, int distToTurn, int distToFinish, double speed,
                     int timeToFinish, int crossType, const jCross* cross, bool showSpeed, int distToPoint,
                     int timeToPoint, bool leftTraffic, const CStateOnRoute* state);
  void Set2ndTurnParams(int distToTurn2, int crossType2, const jCross* cross2, bool leftTraffic);
  void SetDispParams(bool showDateTime, int routeType, double hdop, int jamIndicator, bool notNorthUp, int powerState,
                     int phoneLineState);
  void Reset() override;
  const vx_vector<VXString>& GetSecondImages() const { return m_second; }
  const VXString& GetInfoText() const { return m_info; }
  const VXString& GetRouteForCarImage() const { return m_routeAvto; }
  const VXString& GetNorthUpImage() const { return m_northUp; }
  const VXString& GetGpsImage() const { return m_gps; }
  const vx_vector<VXString>& GetFirstImages() const { return m_first; }
  bool FirstChanged() const { return m_firstChanged; }
  bool FirstFlipped() const { return m_flipFirst; }
  int ExitCount() const { return m_exitCount; }

  // The lane signs to show; null shows none.
  void SetTrLaneParams(TrLaneSignPack* pack);
  // Appends one lane's images of one pass; true when images is not empty.
  bool ProcSigns(TrLaneSign* sign, bool preferred, vx_vector<VXString>& images) const;
  bool GetLaneBySign(TrLaneSign* sign, unsigned long bit, bool preferred, VXString& name) const;
  void GetLaneBySignVal(unsigned long bit, bool preferred, VXString& name) const;
  // The lane cells drawn again when the lanes changed.
  void ProcessLanes();
  const vx_vector<vx_vector<VXString>>& GetLaneImages() const { return m_lanes; }
  bool LanesChanged() const { return m_lanesChanged; }
  // Switches the shared route texts between the finish and the next route
  // point; any other mode stays.
  static void OnSbrButton();

 private:
  void ShowImage(const vxchar* cell, const VXString& image, bool& changed);
  void TurnImages(int crossType, const jCross& cross, vx_vector<VXString>& images) const;
  void RoundaboutImages(const jCross& cross, bool leftTraffic, const CStateOnRoute* state,
                        vx_vector<VXString>& images);

  vx_vector<VXString> m_first, m_second;
  bool m_secondChanged = true;
  VXString m_dist2, m_dist2Unit, m_info;
  bool m_showDateTime = false;
  VXString m_jams, m_gps, m_routeType, m_routeAvto, m_northUp, m_battery, m_gsm;
  bool m_jamsChanged = true, m_gpsChanged = true, m_routeTypeChanged = true, m_routeAvtoChanged = true,
       m_northUpChanged = true, m_batteryChanged = true, m_gsmChanged = true;
  bool m_firstChanged = true;
  bool m_flipFirst = false;
  int m_exitCount = 0;
  VXString m_curStreet, m_nextStreet, m_dist1, m_dist1Unit;
  vx_vector<vx_vector<VXString>> m_lanes;
  bool m_lanesChanged = true;
  // The pack shown last, shared by every navigation panel.
  static TrLaneSignPack s_lastPack;
};
