// What the message handlers and the GPS entry point need of the work space
// and the navigation view, which live in the map-view layer above: narrow
// interfaces that layer registers at start-up (and tests set). Platform layer.
#pragma once

#include <cstdint>

class VXProcessManager;

// The navigation view's input operations.
class IVxNaviViewInput {
 public:
  virtual ~IVxNaviViewInput() = default;
  // Written from posting threads; camera animations poll it and stop.
  virtual void SetInterrupt(bool) {}
  virtual void KeyDown(int /*action*/, unsigned /*key*/) {}
  virtual void KeyUp(int /*action*/, unsigned /*key*/) {}
  virtual void LButtonDown(int /*x*/, int /*y*/) {}
  virtual void LButtonUp(int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void GestureStart() {}
  virtual void GestureChange(int, int, double, double) {}
  virtual void GestureStop() {}
  virtual void Render(int /*detail*/, int /*flag*/, unsigned /*mask*/) {}
  virtual void SetProcState(int /*state*/) {}
};

// The location store; called on the posting thread under its own lock.
class IVxLocationStore {
 public:
  virtual ~IVxLocationStore() = default;
  virtual void SetMeasuredLocation(double latitude, double longitude, double speed,
                                   double course, int altitude, int state, uint32_t time,
                                   int extra, double extra1, double extra2, unsigned flags) = 0;
};

// The track processor that records fixes on the engine thread; true when a
// line was written.
class IVxTrackStore {
 public:
  virtual ~IVxTrackStore() = default;
  virtual bool AddCoords(double latitude, double longitude, float state, int altitude,
                         int flag) = 0;
};

// The location store the GPS entry point feeds while the work space does not
// name one of its own; the engine's work space always does, so only tests
// register one here.
void VxSetLocationStore(IVxLocationStore* store);
IVxLocationStore* VxGetLocationStore();

class IVxWorkSpaceServices {
 public:
  virtual ~IVxWorkSpaceServices() = default;
  // Ticks the main process manager and the timer listeners.
  virtual void OnTimer() {}
  // The server-protocol process manager, ticked while a modal dialog runs.
  virtual VXProcessManager* GetProcessManager() { return nullptr; }
  virtual IVxLocationStore* GetLocation() { return VxGetLocationStore(); }
  virtual IVxTrackStore* GetTrackProc() { return nullptr; }
};

// Null while the objects do not exist (before start-up, after shutdown).
void VxSetNaviViewInput(IVxNaviViewInput* view);
IVxNaviViewInput* VxGetNaviViewInput();
void VxSetWorkSpaceServices(IVxWorkSpaceServices* workSpace);
IVxWorkSpaceServices* VxGetWorkSpaceServices();
