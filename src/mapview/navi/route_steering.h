// VxNaviView::VxRouteSteering: car following of the navigation view. Each
// timer pass it takes the car position from the location store, hands it to
// the route manager and into the view settings, and while following keeps
// the camera on the car (pan, heading-up turns, auto-scale of scale and
// tilt), pauses after user camera moves, and drives the route simulator.
// Map view layer; engine thread.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/track_interpolator.h"
#include "mapview/navi/navi_view.h"

// How auto-scale sets the camera while the car is followed.
enum VX_TYPE_AUTOSCALE : int32_t {
  VX_AUTOSCALE_OFF = 0,    // follow only: scale and pitch stay as the user set them
  VX_AUTOSCALE_FIXED = 1,  // auto scale with the stored pitch
  VX_AUTOSCALE_2D_3D = 2,  // auto scale; flat, tilted above a speed
  VX_AUTOSCALE_3D_2D = 3,  // auto scale; tilted, flat above a speed
};

// The tunables of "navi_view_params" and of the loose file "autoscale.xml".
struct VX_STEERING_PARAMS {
  unsigned delayShortSec = 3, delaySec = 10, delayLongSec = 60;
  unsigned minProcIntervalOglMs = 20, minProcIntervalMs = 50;
  unsigned minPixelsToShiftMap = 2;
  unsigned scaleDrawRouteManeuver = 50000;
  double zoomInCoeff = 0.7, zoomOutCoeff = 1.5;
  double yawChangeDeg = 3;
  double maxDistManeuverMet = 700;
  double screenManeuverPosCoeff = 0.8;
  unsigned minScale = 20000, maxScale = 300000;
  double minSpeedKmH = 30, maxSpeedKmH = 120;
  double speedZoomInKmH = 30, speedZoomOutKmH = 50;
  double pitch3DDeg = 60;
  unsigned maxScale3dBuildings = 20000, minScale3dBuildings = 10000;
  double speedOn3DKmH = 50, speedOff3DKmH = 0;
  double speedOn2DKmH = 50, speedOff2DKmH = 0;
  unsigned timeZoomMs = 700, timeLeanMs = 1200, timeCourseMs = 200, timeCourse1DegMs = 5;
  unsigned delayAfterManeuverMs = 3000;
  double minDistManeuvScaleMet = 200, minDistManeuvYawMet = 70;
};

class VxNaviView::VxRouteSteering : public VxOwnNewDelete {
 public:
  explicit VxRouteSteering(VxNaviView* view);

  // From the view's client timer.
  void OnTimer(unsigned tick);
  void OnLocationTimer(unsigned tick);
  // The location store's position to the route manager and into the view
  // settings; true when the car location kind changed.
  bool TakeCarLocation();
  // Keeps the camera on the car the view settings hold.
  void HandleCarLocation(unsigned tick);

  void CarFollow(int on);
  // Starts the pause after which following resumes, by the delay grade.
  void MakeCarFollowDelay();
  void SetCarFollowDelayGrad(int grade);
  // The grade the next delay takes, starting none.
  void SetNextDelayGrad(int grade) { m_grade = grade; }
  int GetCarFollowDelayGrad() const { return m_grade; }
  void SetTypeAutoScale(int type);
  int GetTypeAutoScale() const { return m_type; }
  // A user camera change (VX_CAMERA_REASON bits).
  void CameraAltered(unsigned reason);
  // The scale for the distances to the next two manoeuvres and the speed
  // (km/h); the pitch it goes with in *pitch; atMin and atMax tell whether
  // it lies at its bounds (left unset when the user zoomed).
  double GetAutoScale(double distNext, double distAfter, double speed, double* pitch, int* atMin, int* atMax);
  void MoveToAutoscalePos();

  // The simulator drives the car along the route (or the given points) by
  // the location store's route mode; 0 when there is nothing to drive.
  int StartRouteSimulator();
  int StartRouteTrackSimulator(unsigned count, const GEO_POINT* points);
  void StopRouteSimulator();
  void CreateSimulatorLocation(unsigned tick);
  // The same from inside a frame: the zoom-out at the end of the track then
  // waits for the next timer pass, since a camera move the frame belongs to
  // would set its own scale over it when it ends.
  void CreateSimulatorLocationInFrame(unsigned tick);

  int IsHeadingUp() const { return m_headingUp; }
  void SetHeadingUp(int on) { m_headingUp = on ? 1 : 0; }
  int IsTiltFollow() const { return m_tiltFollow; }
  void SetTiltFollow(int on) { m_tiltFollow = on ? 1 : 0; }
  int IsFollowDelayRunning() const { return m_followDelay != 0; }
  unsigned GetFollowDelay() const { return m_followDelay; }
  unsigned GetFollowDelayStart() const { return m_delayStart; }
  unsigned GetCameraAlteredMask() const { return m_mask; }
  int IsSimulating() const { return m_simulating; }
  double GetSimulatedSpeed() const { return m_simSpeed; }
  double GetStoredPitch() const { return m_storedPitch; }
  const VX_STEERING_PARAMS& Params() const { return m_params; }

 private:
  void readTunables();
  bool hasCar() const;
  bool delayOver(unsigned tick) const;
  // Sets following without the moves CarFollow makes.
  void setFollowing(int on);
  int isFollowing() const;
  void onLocation(unsigned tick, bool changed);
  // The camera to centre with rotation and pitch, animated when time is set.
  void moveCamera(bool animate, unsigned time, unsigned scale, GEO_POINT centre, double rotation, double pitch);
  int startSimulator();
  void endOfSimulatedTrack();
  void zoomOutAfterTrack();
  void adaptSimulatedSpeed(unsigned dt);

  VxNaviView* m_view;
  VX_STEERING_PARAMS m_params;
  int m_firstPass = 1;
  int m_simulating = 0;
  unsigned m_followDelay = 0, m_delayStart = 0;  // ms; 0: no delay running
  cGeoTrackInterpolator m_track;
  int m_headingUp = 1;
  int m_tiltFollow = 1;
  int m_type = VX_AUTOSCALE_OFF;
  unsigned m_mask = 0;
  unsigned m_lastProcTick = 0;
  unsigned m_maneuverZoomTick = 0;
  bool m_maneuverZoomSet = false;
  unsigned m_lastSimTick = 0;
  int m_simFirstStep = 0;
  bool m_inFrame = false, m_zoomOutPending = false;
  double m_lastSpeed = 10000.0;
  tagPOINT m_lastScreen{0, 0};
  double m_simSpeed = 25.0;
  int m_grade = 0;
  int m_state3D = 0;
  double m_storedPitch = 0.0;
};
