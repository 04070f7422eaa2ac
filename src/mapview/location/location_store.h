// The location store: GPS fixes from the host's thread, filtered into a ring
// of three accepted fixes, and the car position extrapolated between them for
// each frame; the route simulator's positions; the binary and text GPS logs
// and the replay of a binary log. Map-view layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/listener_slots.h"
#include "foundation/text/wide_string.h"
#include "platform/view_services.h"

class VxWorkSpace;

// One car location; also the 56-byte record of the binary GPS log.
struct VX_LOCATION_DATA {
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  double speed = 0.0;      // km/h
  double course = 0.0;     // degrees
  // HDOP (0 or more) for a valid fix; -1 no fix; -2 no location; below -2
  // the receiver is off.
  int32_t state = -2;
  int32_t noExtrapolation = 0;  // bit 0 of the host's fix flags
  uint32_t tickOffset = 0;      // ms of the tick counter since the start tick
  uint32_t gpsTimeOffset = 0;   // ms of GPS time since the GPS time base
  uint32_t age = 0;             // ms since the fix, in extrapolated locations
};

// The stored form: little-endian fields, the last four bytes 0.
constexpr size_t VX_LOCATION_RECORD_SIZE = 56;
void VxEncodeLocation(const VX_LOCATION_DATA& in, unsigned char out[VX_LOCATION_RECORD_SIZE]);
VX_LOCATION_DATA VxDecodeLocation(const unsigned char in[VX_LOCATION_RECORD_SIZE]);
// The whole records of a binary GPS log; a torn last record is left out.
bool VxParseGpsLog(const unsigned char* bytes, size_t size, vx_vector<VX_LOCATION_DATA>& out);

// The one lock the host's GPS thread and the engine thread share the store
// under; process-wide, as a second store would still be fed by one receiver.
std::mutex& VxGpsMutex();

class VxLocation : public cListenerContainer, public IVxLocationStore, public VxOwnNewDelete {
 public:
  // Writes accepted fixes to a binary log and extrapolations to a text log
  // while the trace switch allows it, and replays a binary log.
  class VxLogSimulator {
   public:
    explicit VxLogSimulator(VxLocation* owner) : m_owner(owner) {}
    ~VxLogSimulator();
    VxLogSimulator(const VxLogSimulator&) = delete;
    VxLogSimulator& operator=(const VxLogSimulator&) = delete;

    void InitLog();
    VXString MakeLogPath();
    VXString MakeCalcPath();
    int StartSimulator();
    void WriteLog(VX_LOCATION_DATA* record);
    void WriteCalc(unsigned N, unsigned iP, unsigned iC, VX_LOCATION_DATA* location,
                   double dTimeExtrapol, double dTimeBase, double dLatPrev, double dLonPrev);
    void ProcSimulData(unsigned int t);

    uint32_t GetMode() const { return m_mode; }
    int GetPosition() const { return m_position; }

   private:
    VXString MakePath(const char* extension);
    void ApplyRecord(const VX_LOCATION_DATA& record);

    VxLocation* m_owner;
    FILE* m_binaryLog = nullptr;
    FILE* m_textLog = nullptr;
    vx_vector<VX_LOCATION_DATA> m_records;
    int m_position = -1;
    uint32_t m_replayBase = 0;
    uint32_t m_mode = 0;
    int m_writeEnabled = 1;
  };

  explicit VxLocation(VxWorkSpace* workSpace);
  ~VxLocation() override = default;
  VxLocation(const VxLocation&) = delete;
  VxLocation& operator=(const VxLocation&) = delete;

  // One host fix, on the host's GPS thread. speedMs in m/s (negative:
  // unknown); gpsTime in ms (0: the tick counter); flags bit 0 = do not
  // extrapolate, bit 4 = the course is valid.
  void SetMeasuredLocation(double latitude, double longitude, double speedMs, double course,
                           int altitude, int state, uint32_t gpsTime, int extra, double extra1,
                           double extra2, unsigned flags) override;
  // The position now; *lastFix (when given) receives the ring slot of the
  // latest fix, or null when there is none.
  bool GetExtrapolatedLocation(VX_LOCATION_DATA& out, VX_LOCATION_DATA** lastFix);
  void SetByRouteMode(int on);
  void SetRouteLocation(double latitude, double longitude, double speed, double course, int state,
                        unsigned long unused);
  int SwitchOnSimulator();

  VxWorkSpace* GetWorkSpace() const { return m_workSpace; }
  uint32_t GetFixCount() const;
  VxLogSimulator& GetLogSimulator() { return m_log; }

 private:
  friend class VxLogSimulator;

  // The filter values of one step between two fixes.
  struct Step {
    double acceleration;
    int lonSign, latSign;
    double absLon, absLat;
    double cosine;
  };
  static Step MeasureStep(const VX_LOCATION_DATA& from, const VX_LOCATION_DATA& to, double dt);
  void KeepStep(const Step& step);
  void StoreNoFix(double latitude, double longitude, double speed, double course, int state,
                  unsigned flags, uint32_t tickOffset, uint32_t gpsOffset);
  void StoreFix(VX_LOCATION_DATA& fix);
  void Extrapolate(VX_LOCATION_DATA& out, const VX_LOCATION_DATA& a, const VX_LOCATION_DATA& b,
                   int32_t dt, int32_t gpsDt);
  VX_LOCATION_DATA& Slot(uint32_t k) { return m_ring[k % 3]; }

  uint32_t m_startTick = 0;
  uint32_t m_gpsTimeBase = 0;
  double m_acceleration = 0.0;
  const double m_maxAcceleration = 0.02;
  const double m_maxSpeed = 250.0;
  int m_lonSign = 0;
  int m_latSign = 0;
  double m_absLon = 0.0;
  double m_absLat = 0.0;
  double m_cosine = 0.0;
  // Read by the GPS thread before it takes the lock.
  std::atomic<int> m_routeMode{0};
  double m_lastSpeed = 0.0;
  double m_lastCourse = 0.0;
  int m_standing = 0;
  VX_LOCATION_DATA m_current;
  VxWorkSpace* m_workSpace;
  VX_LOCATION_DATA m_ring[3];
  uint32_t m_count = 0;
  // The latest slot holds a fix that jumped from the previous one and is not
  // yet confirmed by a plausible successor: the car is not moved onto it.
  bool m_unconfirmedJump = false;
  VxLogSimulator m_log{this};
};
