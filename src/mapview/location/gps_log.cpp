// The GPS logs of the location store: accepted fixes into a binary ".blog",
// extrapolations into a text ".log", both in the write folder's "GpsLog"
// folder while "trace.xml" allows it, and the replay of a binary log.
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/code_page.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "mapview/location/location_environment.h"
#include "mapview/location/location_store.h"

namespace {
// A replay refuses a log larger than this instead of allocating for it: a
// day of fixes once a second is about 5 MB.
const long kMaxLogBytes = 64L * 1024 * 1024;

// Reads the whole file before parsing, so a failed or short read never yields part of the records.
// An empty file counts as read and gives none.
bool ReadLog(const VXString& path, vx_vector<VX_LOCATION_DATA>& out) {
  FILE* f = vxwfopen(path.c_str(), u"rb");
  if (!f) return false;
  vx_vector<unsigned char> bytes;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxLogBytes && std::fseek(f, 0, SEEK_SET) == 0;
  try {
    if (ok) bytes.resize(static_cast<size_t>(size));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    ok = false;
  }
  ok = ok && std::fread(bytes.p_arr(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) trace("GPS log cannot be read for replay");
  return ok && VxParseGpsLog(bytes.p_arr(), bytes.size(), out);
}
}  // namespace

VxLocation::VxLogSimulator::~VxLogSimulator() {
  if (m_binaryLog) std::fclose(m_binaryLog);
  if (m_textLog) std::fclose(m_textLog);
}

// Runs while the store's count is zero, so the switch is read again for each new series of fixes.
// Logging stays off unless the attribute is there; the clamp turns any higher value into 1.
void VxLocation::VxLogSimulator::InitLog() {
  m_mode = static_cast<uint32_t>(VxReadTraceSwitch(m_owner->GetWorkSpace(), u"location", u"AllowLog", 0, 0, 1));
}

// Empty when the path cannot be made: the log write is then lost, as when
// the folder cannot be created.
VXString VxLocation::VxLogSimulator::MakePath(const char* extension) {
  if (m_mode != 1) return VXString();
  try {
    VXString folder = VxLocationWriteFolder(m_owner->GetWorkSpace());
    if (folder.empty()) return VXString();
    if (folder.back() != u'/') folder += u"/";
    folder += u"GpsLog";
    VXCreateDirectory(folder.c_str(), nullptr);
    SYSTEMTIME now;
    VXGetLocalTime(&now);
    char name[64];
    std::snprintf(name, sizeof name, "%02d%02d%02d-%02d%02d%02d.%s", now.wYear % 100, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, extension);
    vxchar wide[64];
    ToUnicode(wide, name);
    return folder + u"/" + wide;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("GPS log path not made: no memory");
    return VXString();
  }
}

VXString VxLocation::VxLogSimulator::MakeLogPath() { return MakePath("blog"); }
VXString VxLocation::VxLogSimulator::MakeCalcPath() { return MakePath("log"); }

// Opens the file at the first record, so that a run without fixes leaves no empty log. A failed
// open leaves the pointer null, and the next record tries again under a new time. The store calls
// this with its mutex held.
void VxLocation::VxLogSimulator::WriteLog(VX_LOCATION_DATA* record) {
  if (m_mode != 1 || !m_writeEnabled) return;
  if (!m_binaryLog) {
    const VXString path = MakeLogPath();
    if (path.empty() || !(m_binaryLog = vxwfopen(path.c_str(), u"wb"))) return;
  }
  unsigned char bytes[VX_LOCATION_RECORD_SIZE];
  VxEncodeLocation(*record, bytes);
  std::fwrite(bytes, 1, sizeof bytes, m_binaryLog);
  // Flushed for each record, so that what is written so far outlives a crash of the process.
  std::fflush(m_binaryLog);
}

// Logs one result of GetExtrapolatedLocation: iP and iC are the ring slots of the older and the
// newer fix, dTimeExtrapol the milliseconds since the newer one arrived and dTimeBase the GPS time
// between the two.
void VxLocation::VxLogSimulator::WriteCalc(unsigned N, unsigned iP, unsigned iC,
                                           VX_LOCATION_DATA* l, double dTimeExtrapol,
                                           double dTimeBase, double dLatPrev, double dLonPrev) {
  if (m_mode != 1 || !m_writeEnabled) return;
  if (!m_textLog) {
    const VXString path = MakeCalcPath();
    if (path.empty() || !(m_textLog = vxwfopen(path.c_str(), u"wb"))) return;
  }
  std::fprintf(m_textLog,
               "N=%d, iP=%d, iC=%d lat=%f lon=%f speed=%f course=%f hdop=%d time=%u timeGps=%u "
               "dTimeExtrapol=%f dTimeBase=%f dLatPrev=%f dLonPrev=%f\r\n",
               static_cast<int>(N), static_cast<int>(iP), static_cast<int>(iC), l->latitude,
               l->longitude, l->speed, l->course, l->state, l->tickOffset, l->gpsTimeOffset,
               dTimeExtrapol, dTimeBase, dLatPrev, dLonPrev);
  std::fflush(m_textLog);
}

int VxLocation::VxLogSimulator::StartSimulator() {
  // Must come first: MakePath gives an empty path in any other mode.
  m_mode = 1;
  m_records.clear();
  m_position = -1;
  const VXString path = MakeLogPath();
  if (path.empty() || !ReadLog(path, m_records) || m_records.empty()) {
    m_records.clear();
    return 0;
  }
  // The first record only sets the time base; ProcSimulData starts with the second. Restarting the
  // owner's tick below makes the replay and the store count from the same zero.
  m_position = 0;
  m_replayBase = m_records[0].tickOffset;
  m_owner->m_startTick = VXGetTickCount();
  return 1;
}

// Feeds the records that are due, as the receiver would have delivered them;
// the last loaded record ends the replay without being applied.
void VxLocation::VxLogSimulator::ProcSimulData(unsigned int t) {
  if (m_mode != 1 || m_position < 0) return;
  auto dueAt = [this](size_t i) { return m_records[i].tickOffset - m_replayBase; };
  size_t next = static_cast<size_t>(m_position) + 1;
  if (next >= m_records.size() || dueAt(next) > t) return;
  // Several records may fall due between two calls, and only the newest of them is applied. With
  // records due at 0, 1000, 2000, 3000 and 4000, position 0 and t = 2500, the loop moves from 1 to
  // 2 and stops, as 3000 is still ahead.
  size_t at = next;
  for (;;) {
    if (at + 1 >= m_records.size()) {
      m_records.clear();
      m_position = -1;
      return;
    }
    const bool sameTick = m_records[at + 1].tickOffset == m_records[at].tickOffset;
    if (!sameTick && dueAt(at + 1) > t) break;
    ++at;
  }
  m_position = static_cast<int>(at);
  ApplyRecord(m_records[at]);
}

void VxLocation::VxLogSimulator::ApplyRecord(const VX_LOCATION_DATA& record) {
  VxLocation& o = *m_owner;
  VX_LOCATION_DATA& slot = o.Slot(o.m_count);
  slot = record;
  // Moves the tick to the replay's own zero: 5000 with a base of 2000 becomes 3000.
  // GetExtrapolatedLocation compares it with ticks counted from m_startTick.
  slot.tickOffset = record.tickOffset - m_replayBase;
  o.m_acceleration = 0.0;
  if (o.m_count > 0) {
    const VX_LOCATION_DATA& previous = o.Slot(o.m_count + 2);
    const uint32_t dt = slot.gpsTimeOffset - previous.gpsTimeOffset;
    // Equal GPS times would divide by zero in MeasureStep; the acceleration then stays at the zero
    // set above.
    if (dt != 0) o.KeepStep(MeasureStep(previous, slot, static_cast<double>(dt)));
  }
  ++o.m_count;
}
