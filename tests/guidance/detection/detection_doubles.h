// Test doubles of the detection front end: a detector that reports what the
// test scripts, a front end over it whose map-POI acronyms come from a
// table, a voice manager that records what it is asked to play and a
// controller with the two warning switches. Test support of the detection
// tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "guidance/detection/make_detection.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"

namespace vxtest {

class ScriptedDetector : public VxDetector {
 public:
  std::vector<VX_DETECTED_OBJ> next;  // what the next pass reports
  std::vector<VX_WARNING_OBJ> warned;
  std::vector<VX_DETECTED_OBJ> reported;
  int passes = 0;
  VxIsRoute* route = nullptr;
  CRouEdgeInfo* edge = nullptr;
  double speed = 0;

  int MakeDetection(const cPoint* position, double course, double kmh, VxIsRoute* r,
                    VX_DETECTED_OBJ** objects) override {
    StartPass(position, course);
    ++passes;
    route = r;
    edge = m_edgeInfo;
    speed = kmh;
    reported = next;
    *objects = reported.empty() ? nullptr : reported.data();
    return int(reported.size());
  }
  int GetWarnObects(VX_WARNING_OBJ** objects) override {
    *objects = warned.empty() ? nullptr : warned.data();
    return int(warned.size());
  }
};

// Acronym and status marks of a map POI by its kind.
struct PoiWords {
  std::u16string acronym;
  unsigned marks = 0;
};

class ScriptedDetection : public VxMakeDetectionImpl {
 public:
  using VxMakeDetectionImpl::VxMakeDetectionImpl;
  ScriptedDetector* detector = nullptr;
  std::map<unsigned, PoiWords> words;
  bool realWords = false;

 protected:
  VxDetector* NewDetector() override { return detector = new ScriptedDetector(); }
  bool PoiAcronym(const VX_DETECTED_OBJ& o, VXString& acronym, unsigned& marks) override {
    if (realWords) return VxMakeDetectionImpl::PoiAcronym(o, acronym, marks);
    auto w = words.find(o.Kind());
    if (w == words.end()) return false;
    acronym = w->second.acronym.c_str();
    marks = w->second.marks;
    return true;
  }
};

// The waves asked for, "+" behind a queued one.
class RecordingVoices : public VXVoiceManager {
 public:
  static std::vector<std::string>& Played() {
    static std::vector<std::string> played;
    return played;
  }
  void PlayWave(const vxchar* name, bool sync) override {
    std::string s;
    for (const vxchar* p = name; p && *p; ++p) s += char(*p);
    Played().push_back(s + (sync ? "+" : ""));
  }
};

struct WarningSwitches : CVxCommand {
  bool radars = true, signs = true;
  bool GetWarnRadars(bool) override { return radars; }
  bool GetWarnRoadSigns(bool) override { return signs; }
};

inline VX_DETECTED_OBJ Detected(uint32_t source, unsigned kind, uint32_t id, double distance) {
  VX_DETECTED_OBJ o;
  o.source = source;
  o.cookie = uint64_t(kind) << 48 | id;
  o.distance = distance;
  return o;
}

}  // namespace vxtest
