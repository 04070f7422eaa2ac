// VxView::VxMouseMove: the one-finger drag on the map view (rotate strips at
// the top and bottom, tilt strips at the sides, pan elsewhere), the glide
// after a released pan and the rotation part of a two-finger gesture. Map
// view layer; engine thread.
#pragma once

#include <cstdint>

#include "mapview/view/map_view.h"

class VxView::VxMouseMove : public VxOwnNewDelete {
 public:
  // Reads the tunables through the view's work space (the defaults without).
  explicit VxMouseMove(VxView* view);

  void LButtonDown(int x, int y);
  void MouseMove(int x, int y);
  void LButtonUp(int x, int y);
  // Moves the camera so that the map point geo (geographic units) comes
  // under (x, y); 0 when it is there already.
  int MakeCameraMove(int x, int y, const tagPOINT& geo);
  // Measures the speed the map glides on with after a release.
  void SetParamsInertMove(const tagPOINT* delta, unsigned now);

  // A gesture takes the drag over: moves during it are only noted, and the
  // finger left after it drags on from where it is, not from the point
  // where the first finger went down.
  void StartRotateMap();
  void ContinueRotateMap(int x, int y, double angle);
  void StopRotateMap();

  // Whether the touch was a drag or a gesture rather than a tap.
  int Moved() const { return m_moved; }
  int GetMode() const { return m_mode; }
  unsigned GetLastMoveTick() const { return m_lastMoveTick; }
  double GetInertSpeed() const { return m_speed; }
  double GetFading() const { return m_fading; }
  // Bit 3 of the controller's perspective mode: pans keep the tilt.
  int PanKeepsTilt() const { return m_keepTilt; }
  void SetPanKeepsTilt(int keep) { m_keepTilt = keep; }

 private:
  enum Mode { kNone = 0, kRotating = 1, kTilting = 2, kPanning = 3 };
  struct Strips {
    int w, h, top, side;  // device size; the rotate strips' height, the tilt strips' width
  };
  Strips strips() const;
  bool rotate(int x, int y, int dx, int dy, const Strips& s, bool deciding);
  bool tilt(int x, int dx, int dy, const Strips& s, bool deciding);
  bool pan(int x, int y, int dx, int dy, unsigned now);
  void glide();

  VxView* m_view;
  unsigned m_lastEventTick = 0, m_lastMoveTick = 0;
  uint8_t m_moved = 0;
  int m_lastX = 0, m_lastY = 0;
  int m_mode = kNone;
  double m_speed = 0;  // pixels per ms
  double m_fading;
  double m_thresholdMm, m_coeffSpeed, m_maxSpeed, m_minStartSpeed, m_minFading, m_maxFading;
  unsigned m_rotateStrip, m_minInertPics, m_maxInertPics;
  int m_keepTilt = 1;
  double m_gestureRotation = 0;
  bool m_inGesture = false, m_restartDrag = false;
};
