// A detection and a voice manager (of three packs) that keep the settings
// they are given, made by the work space while a Keepers object lives.
// Controller tests.
#pragma once

#include "mapview/workspace/neighbour_services.h"

namespace vxtest {

// Replaces the setters and getters of the detection with plain fields, so a test can read back
// what the controller passed on. Nothing is forwarded to the base class, and values are kept
// unchanged, without range checks.
struct KeptDetection : VxMakeDetection {
  using VxMakeDetection::VxMakeDetection;
  void SetRouteDetectionDist(int metres) override { dist = metres; }
  int GetRouteDetectionDist() const override { return dist; }
  void SetCodirDetectAngle(double degrees) override { angle = degrees; }
  double GetCodirDetectAngle() const override { return angle; }
  void SetApproachDist(unsigned metres) override { approach = metres; }
  unsigned GetApproachDist() const override { return approach; }
  void SetDpoiMask(unsigned mask) override { events = mask; }
  unsigned GetDpoiMask() const override { return events; }
  int dist = 0;
  double angle = 0;
  unsigned approach = 0;
  unsigned events = 0;
};

struct KeptVoices : VXVoiceManager {
  KeptVoices() {
    packs.push_back(u"default");
    packs.push_back(u"Anna");
    packs.push_back(u"Boris");
  }
  bool GetPlaySounds() const override { return play; }
  void SetPlaySounds(bool on) override { play = on; }
  // A null name leaves the current pack as it was; other names are kept even if the list lacks
  // them.
  void SetCurVoicePackName(const vxchar* name) override {
    if (name) pack = name;
  }
  VXString GetCurVoicePackName() const override { return pack; }
  const vx_vector<VXString>& GetVoicePackList() const override { return packs; }
  bool play = true;
  VXString pack = u"default";
  vx_vector<VXString> packs;
};

// Must be constructed before the work space makes its services, because the factories are
// consulted only then.
struct Keepers {
  Keepers() {
    VxNeighbourFactories make;
    make.detection = [](VxWorkSpace* ws) -> VxMakeDetection* { return new KeptDetection(ws); };
    make.voices = []() -> VXVoiceManager* { return new KeptVoices(); };
    VxSetNeighbourFactories(make);
  }
  // Puts back default-constructed factories, not whichever were set before this object.
  ~Keepers() { VxSetNeighbourFactories(VxNeighbourFactories()); }
};

}  // namespace vxtest
