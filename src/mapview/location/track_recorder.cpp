// The track recorder's writing side: the file of the day, its header, point
// lines, GPS-loss marks and event comments.
#include "mapview/location/track_recorder.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/local_clock.h"
#include "platform/folders.h"

namespace {
const double kFeetPerMetre = 3.2808399;

void Narrow(const VXString& text, char* out, size_t size) {
  size_t n = 0;
  for (; n + 1 < size && n < text.size(); ++n) out[n] = static_cast<char>(text[n] & 0xFF);
  out[n] = 0;
}

// The length of f up to and including its last line end; 0 when it holds none.
long WholeLinesLength(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(f);
  char chunk[256];
  while (end > 0) {
    const long from = end > long(sizeof chunk) ? end - long(sizeof chunk) : 0;
    if (std::fseek(f, from, SEEK_SET) != 0) return 0;
    const size_t n = std::fread(chunk, 1, size_t(end - from), f);
    if (n != size_t(end - from)) return 0;
    for (size_t i = n; i > 0; --i) {
      if (chunk[i - 1] == '\n') return from + long(i);
    }
    end = from;
  }
  return 0;
}

// A kill while a line was being written leaves it torn; appending to it would
// glue the next fix onto the fragment and invent a point, so the fragment is
// cut off first. The length kept is returned.
long CutTornLine(FILE* f, const VXString& path) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(f);
  const long keep = size > 0 ? WholeLinesLength(f) : 0;
  if (keep < size) {
    std::fflush(f);
    if (ftruncate(fileno(f), keep) == 0) {
      trace(u"track file %s: torn last line cut", path.c_str());
    }
  }
  std::fseek(f, 0, SEEK_END);
  return keep;
}

// Feet as the plt line holds them; a huge altitude is clamped rather than
// overflowing the integer.
int Feet(int altitude) {
  const double feet = altitude * kFeetPerMetre;
  if (feet >= double(INT_MAX)) return INT_MAX;
  if (feet <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(feet);
}
}  // namespace

CTrackProc::CTrackProc() : m_ext(u"plt") {
  vxchar buffer[VX_PATH_UNITS];
  m_folder = AddTracksFolder(buffer, u"/");
}

CTrackProc::CTrackProc(const CTrackProc& other) : IVxTrackStore(), VxOwnNewDelete() {
  CopyState(other);
}

CTrackProc& CTrackProc::operator=(const CTrackProc& other) {
  if (this != &other) CopyState(other);
  return *this;
}

void CTrackProc::CopyState(const CTrackProc& other) {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_segments = other.m_segments;
  m_curSeg = other.m_curSeg;
  m_fileName.clear();
  m_folder = other.m_folder;
  m_prefix = other.m_prefix;
  m_ext = other.m_ext;
  m_lines = other.m_lines;
  m_recording = other.m_recording;
  m_keepPoints = other.m_keepPoints;
  m_lastLatitude = other.m_lastLatitude;
  m_lastLongitude = other.m_lastLongitude;
  m_lastAltitude = other.m_lastAltitude;
}

CTrackProc::~CTrackProc() {
  if (m_file) LogStop();
  if (m_file) std::fclose(m_file);
}

void CTrackProc::SetPrefix(const vxchar* prefix) { m_prefix = prefix ? prefix : u""; }
void CTrackProc::SetCurPath(const vxchar* folder) { m_folder = folder ? folder : u""; }

VXString& CTrackProc::ms_Folder() {
  static VXString* folder = new VXString();
  return *folder;
}

bool CTrackProc::IsPlt() const { return m_ext.CompareNoCase(u"plt") == 0; }

VXString CTrackProc::Folder() const {
  if (!m_folder.empty() && m_folder.back() == u'/') return m_folder;
  return m_folder + u"/";
}

VXString CTrackProc::GetCurFileName() const {
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  char name[64];
  std::snprintf(name, sizeof name, "%04d_%02d_%02d_gps.", now.wYear, now.wMonth, now.wDay);
  return m_prefix + name + m_ext;
}

VXString CTrackProc::GetCurFilePath() const { return Folder() + GetCurFileName(); }

// A new day gets a new file at its first line; a file created here starts
// with the header an OziExplorer reader expects.
FILE* CTrackProc::GetCurFile() {
  try {
    return OpenDayFile();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;  // as a file that cannot be opened
  }
}

FILE* CTrackProc::OpenDayFile() {
  const VXString name = GetCurFileName();
  if (m_file && name == m_fileName) return m_file;
  m_fileName = name;
  m_lines = 0;
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  VXCreateDirectory(m_folder.c_str(), nullptr);
  const VXString path = Folder() + name;
  m_file = vxwfopen(path.c_str(), u"a+");
  if (m_file && CutTornLine(m_file, path) == 0 && IsPlt()) {
    char narrow[260];
    Narrow(name, narrow, sizeof narrow);
    std::fprintf(m_file,
                 "OziExplorer Track Point File Version 2.1\nWGS 84\nAltitude is in Feet\n"
                 "Reserved 3\n0,2,255,%s,0,0,0,255\n0\n",
                 narrow);
  }
  return m_file;
}

void CTrackProc::WriteEvent(FILE* f, const char* what) {
  if (IsPlt()) return;
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  std::fprintf(f, "#%s %02d:%02d:%02d\n", what, now.wHour, now.wMinute, now.wSecond);
}

void CTrackProc::WritePoint(FILE* f, double latitude, double longitude, int code, int altitude) {
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  const double day = GetCurrentDoubleTimeUtc();
  char feet[16] = "-777";
  if (altitude != -1000) std::snprintf(feet, sizeof feet, "%d", Feet(altitude));
  std::fprintf(f, "%.6f,%.6f,%d,%s,%.7f,%04d-%02d-%02d,%02d-%02d-%02d\n", latitude, longitude, code,
               feet, day, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

bool CTrackProc::LogStart() {
  FILE* f = GetCurFile();
  if (!f) return false;
  m_recording = 1;
  WriteEvent(f, "user started");
  return true;
}

bool CTrackProc::LogStop() {
  if (!m_recording) return false;
  m_recording = 0;
  FILE* f = GetCurFile();
  if (!f) return false;
  m_file = nullptr;
  WriteEvent(f, "user stopped");
  std::fclose(f);
  return true;
}

bool CTrackProc::GPSStart() {
  FILE* f = m_recording ? GetCurFile() : nullptr;
  if (!f) return false;
  WriteEvent(f, "gps started");
  return true;
}

// The plt mark repeats the last written position with code 1; before any
// position there is nothing to mark (a point at 0,0 would be a real place to
// other readers).
bool CTrackProc::GPSStop() {
  FILE* f = m_recording ? GetCurFile() : nullptr;
  if (!f) return false;
  if (!IsPlt()) {
    WriteEvent(f, "gps stopped");
  } else if (m_lastLatitude != 0.0 || m_lastLongitude != 0.0) {
    WritePoint(f, m_lastLatitude, m_lastLongitude, 1, m_lastAltitude);
  }
  return true;
}

bool CTrackProc::AddCoords(double latitude, double longitude, float hdop, int altitude, int) {
  if (!m_recording || hdop < -1.0f) return false;
  if (latitude == m_lastLatitude && longitude == m_lastLongitude) return false;
  if (latitude == 0.0 && longitude == 0.0) return false;
  FILE* f = GetCurFile();
  if (!f) return false;
  m_lastLatitude = latitude;
  m_lastLongitude = longitude;
  m_lastAltitude = altitude;
  if (m_keepPoints) {
    try {
      m_curSeg.points.push_back(CTP_TrackPoint{latitude, longitude, altitude});
    } catch (...) {
      VxRethrowUnlessNoMemory();
      // The file keeps the point; only the on-screen copy misses it.
    }
  }
  if (IsPlt()) {
    WritePoint(f, latitude, longitude, 0, altitude);
  } else {
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %.6f %.1f\n", latitude, longitude, static_cast<double>(hdop));
    for (char* c = line; *c; ++c) {
      if (*c == ',') *c = '.';
    }
    std::fputs(line, f);
  }
  if (++m_lines >= 50) {
    std::fflush(f);
    m_lines = 0;
  }
  return true;
}
