// The trip computer's counting and its file.
#include "mapview/stores/trip_computer.h"

#include <cmath>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_string.h"
#include "foundation/time/tick_clock.h"
#include "platform/command_interface.h"
#include "platform/folders.h"

namespace {
const double kEarthRadius = 6.37e6;
const double kPi = 3.14159265358979323846;
const double kRadPerDegree = kPi / 180.0;
// One format serves both the sscanf in LoadFromFile and the snprintf in SaveToFile, so the order
// of the nine values in those two calls must stay the same. Saving keeps six decimals.
const char kFormat[] = "%lf %lf %lf %lf %lf %lf %lf %lf %lf";

// "roadcomp._dat" beside "roadcomp.dat", as the program's other saves name
// their temporary files.
VXString TempPath(const VXString& target) {
  const int dot = target.ReverseFind(u'.');
  return dot < 0 ? target + u"._" : target.Left(dot + 1) + u"_" + target.Mid(dot + 1);
}

VXString RoadCompPath() {
  vxchar buffer[VX_PATH_UNITS];
  return VXString(AddDocumentsFolder(buffer, u"roadcomp.dat"));
}
}  // namespace

VXRoadComputer* GetRoadComputer() {
  static VXRoadComputer computer;
  return &computer;
}

// A period without car data adds nothing and leaves lastTick alone, so the next counted sample
// also covers the time of the gap. ProcessEnded runs in either case.
void VXRoadComputer::StartProcess() {
  double latitude = 0.0, longitude = 0.0, speed = 0.0;
  if (GetCommandProcessor()->GetLastCarData(latitude, longitude, speed)) {
    AddVal(static_cast<int>(VXGetTickCount()), latitude, longitude, speed);
  }
  ProcessEnded();
}

void VXRoadComputer::AddVal(int tick, double latitude, double longitude, double speed) {
  const double lat = latitude * kRadPerDegree, lon = longitude * kRadPerDegree;
  // A coordinate of exactly 0 counts as no position. The first sample therefore only sets the
  // starting point, and a sample with a zero in it breaks the chain for itself and for the one
  // after it.
  const bool chained = lastLatitude != 0.0 && lastLongitude != 0.0 && lat != 0.0 && lon != 0.0;
  // Counting waits for the first chained sample with a speed; from then on moving stays 1, and
  // samples with speed 0 add their time as well.
  if (chained && (moving || speed != 0.0)) {
    moving = 1;
    const double north = (lat - lastLatitude) * kEarthRadius;
    // A step across the 180th meridian is short, not most of the way round.
    double dLon = lon - lastLongitude;
    // From 179.9 to -179.9 degrees the raw difference is -359.8; adding a full turn leaves 0.2.
    if (dLon > kPi) dLon -= 2 * kPi;
    if (dLon <= -kPi) dLon += 2 * kPi;
    const double east = dLon * kEarthRadius * std::cos(lat);
    const double d = std::sqrt(north * north + east * east);
    // The unsigned subtraction stays right when the 32-bit tick wraps: from 4294967290 to 10 it
    // gives 16 ms, or 0.016 s.
    const double dt = static_cast<uint32_t>(static_cast<uint32_t>(tick) - lastTick) / 1000.0;
    for (int i = 0; i < 3; ++i) {
      distance[i] += d;
      time[i] += dt;
      // Metres times litres per 100 km: 5000 m at 8 litres adds 0.4.
      fuel[i] += d * consumption / 100000.0;
    }
    if (speed > maxSpeed) maxSpeed = speed;
  }
  // The last sample is replaced even when it was not counted, so the next step is measured from
  // here and not from the last counted point.
  lastTick = static_cast<uint32_t>(tick);
  lastLatitude = lat;
  lastLongitude = lon;
}

void VXRoadComputer::ResetTrip() { distance[kTrip] = time[kTrip] = fuel[kTrip] = 0.0; }

int VXRoadComputer::LoadFromFile(const vxchar* path) {
  char text[4096];
  size_t n = 0;
  try {
    const VXString target(path);
    // Runs before the file is opened, with the same temporary name that SaveToFile writes; both
    // must take it from TempPath.
    VxDurableRecover(TempPath(target).c_str(), path);
    FILE* f = vxwfopen(path, u"rb");
    if (!f) return 0;
    // The nine fields are short: a longer file is not one of ours.
    n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("roadcomp.dat not read: no memory");
    return 0;
  }
  text[n] = 0;
  double* fields[9] = {&fuelPrice,    &reserved,        &consumption,  &distance[kTotal],
                       &distance[kTrip], &time[kTotal], &time[kTrip], &fuel[kTotal],
                       &fuel[kTrip]};
  // Values go through a local array because "%lf" also accepts "nan" and "inf"; such a value, like
  // one after the first unreadable field, leaves the member as it was. An empty file gives a read
  // of -1 and changes nothing, yet still returns 1.
  double v[9];
  const int read = std::sscanf(text, kFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                               &v[7], &v[8]);
  for (int i = 0; i < read; ++i) {
    if (std::isfinite(v[i])) *fields[i] = v[i];
  }
  if (read < 9) trace("roadcomp.dat holds %d of its 9 values", read < 0 ? 0 : read);
  return 1;
}

int VXRoadComputer::SaveToFile(const vxchar* path) const {
  char text[4096];
  const int n = std::snprintf(text, sizeof text, kFormat, fuelPrice, reserved, consumption,
                              distance[kTotal], distance[kTrip], time[kTotal], time[kTrip],
                              fuel[kTotal], fuel[kTrip]);
  // snprintf returns the length the whole text needs, so a cut text is refused and not saved. Nine
  // of the largest doubles take under 2900 characters and still fit.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return 0;
  try {
    const VXString target(path);
    return VxDurableReplace(TempPath(target).c_str(), path, text, static_cast<size_t>(n)) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("roadcomp.dat not saved: no memory");
    return 0;
  }
}

namespace {

// The controller's part (InitRoadComp, CloseRoadComp) on the one computer.
void initRoadComp(VXProcessManager* manager) {
  VXRoadComputer* computer = GetRoadComputer();
  if (manager) manager->AddProcess(1, 100, computer, 0, 0.0);
  // Time is counted from now, since the tick is not among the stored values and 0 would stand for
  // a much earlier moment. A null manager only skips the periodic run; the counters are loaded all
  // the same.
  computer->lastTick = VXGetTickCount();
  computer->LoadFromFile(RoadCompPath().c_str());
}

// Part of the settings save, whose failures are results: running out of
// memory for the path is a failed save.
int closeRoadComp() {
  return VxFailOnNoMemory("save roadcomp.dat", [] { return GetRoadComputer()->SaveToFile(RoadCompPath().c_str()); });
}

void resetTrip() { GetRoadComputer()->ResetTrip(); }

const VxRoadCompHooks kRoadCompHooks = {initRoadComp, closeRoadComp, resetTrip};
// Registered wherever the computer is part of the program.
const bool kRoadCompRegistered = (VxRegisterRoadComputer(), true);

}  // namespace

// May be called repeatedly: it hands over the address of the same table, which has static storage
// and lasts as long as the program.
void VxRegisterRoadComputer() { VxSetRoadCompHooks(&kRoadCompHooks); }
