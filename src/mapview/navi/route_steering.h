// VxNaviView::VxRouteSteering in the least form the navigation view needs
// until car following and auto-scale are built: it takes the car position
// from the location store into the view, keeps the heading-up flag and the
// follow-delay grade, and switches following. Map view layer; engine thread.
#pragma once

#include "mapview/navi/navi_view.h"

class VxNaviView::VxRouteSteering : public VxOwnNewDelete {
 public:
  explicit VxRouteSteering(VxNaviView* view);
  // Each timer pass: the car location into the view; a changed location
  // kind renders the view.
  void OnTimer(unsigned tick);
  // The location store's position into the view settings; true when the
  // car location kind changed.
  bool TakeCarLocation();
  void CarFollow(int on);
  void CameraAltered(unsigned reason);
  void SetCarFollowDelayGrad(int grade) { m_followDelayGrade = grade; }
  int GetCarFollowDelayGrad() const { return m_followDelayGrade; }
  int IsHeadingUp() const { return m_headingUp; }
  void SetHeadingUp(int on) { m_headingUp = on; }
  // The pause after which following resumes (10 s in the least form).
  void StartFollowDelay();
  int IsFollowDelayRunning() const { return m_followDelay != 0; }
  int IsSimulating() const { return m_simulating; }
  void CreateSimulatorLocation(unsigned) {}
  void StopRouteSimulator();

 private:
  VxNaviView* m_view;
  int m_headingUp = 1;
  int m_followDelayGrade = 0;
  int m_simulating = 0;
  unsigned m_followDelay = 0, m_delayStart = 0;  // ms, 0: none running
};
