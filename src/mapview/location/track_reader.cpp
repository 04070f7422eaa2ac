// The track recorder's reading side: track files of both forms back into
// segments, and into plain point lists.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "mapview/location/track_recorder.h"

namespace {
const double kFeetPerMetre = 3.2808399;
const double kRadPerDegree = 3.14159265358979323846 / 180.0;
// OpenDayFile writes exactly six header lines into a new plt file; the reader skips this many
// unparsed, so the two must change together.
const int kHeaderLines = 6;

// One line of at most 511 characters without its line end; a longer line is
// read to its end and reported as such, so its tail never becomes a line.
enum class Line { Ok, TooLong, End };
Line ReadLine(FILE* f, char (&buf)[512]) {
  if (!std::fgets(buf, sizeof buf, f)) return Line::End;
  size_t n = std::strlen(buf);
  const bool whole = n > 0 && buf[n - 1] == '\n';
  // A last line without a line end still counts as a line: fgets has then met the end of the file,
  // so feof is set and the text is returned as Ok.
  if (!whole && !std::feof(f)) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
    return Line::TooLong;
  }
  while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
  return Line::Ok;
}

// A number field up to the next separator; false unless the whole field is a
// finite number.
bool Field(const char*& p, char separator, double& out) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  out = std::strtod(p, &end);
  if (end == p || !std::isfinite(out)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != separator && *end != 0) return false;
  // At the end of the line p rests on the terminating zero, so another Field call finds no digits
  // and fails; that is how a line with too few fields is refused.
  p = *end ? end + 1 : end;
  return true;
}

bool Plausible(double latitude, double longitude) {
  return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

// timeText points into the caller's line buffer, so it holds only until the next ReadLine and must
// be copied before that.
struct PltLine {
  double latitude, longitude, code, feet;
  const char* timeText;
};

// latitude,longitude,code,altitude in feet,day count,date,time
bool ParsePlt(const char* line, PltLine& out) {
  const char* p = line;
  double day;
  if (!Field(p, ',', out.latitude) || !Field(p, ',', out.longitude) || !Field(p, ',', out.code) ||
      !Field(p, ',', out.feet) || !Plausible(out.latitude, out.longitude)) {
    return false;
  }
  // The day count is parsed only to step over it. A line that ends after the altitude is accepted
  // and leaves timeText empty.
  if (*p && !Field(p, ',', day)) return false;
  out.timeText = p;
  return true;
}

// latitude longitude value, split at blanks.
bool ParseLog(const char* line, double& latitude, double& longitude) {
  char* end = nullptr;
  latitude = std::strtod(line, &end);
  if (end == line || (*end != ' ' && *end != '\t')) return false;
  const char* p = end;
  longitude = std::strtod(p, &end);
  // The third value is not looked at, so "55.75 37.61" is a point just as "55.75 37.61 1.2" is.
  return end != p && std::isfinite(latitude) && std::isfinite(longitude) &&
         Plausible(latitude, longitude);
}

VXString Widen(const char* text) {
  VXString out;
  out.Assign(text);
  return out;
}

// Holds the one open segment and moves it to the output when it ends. End names are set only on a
// segment with points, and Finish drops an empty one, so every segment handed over has at least
// one point.
class SegmentBuilder {
 public:
  explicit SegmentBuilder(vx_vector<CTP_TrackSeg>& out) : m_out(out) {}

  // A segment whose end was named is closed before the next line.
  void NextLine() {
    // Closing waits for the next line because a GPS-loss line names the end first and then still
    // adds its own point to the same segment.
    if (!m_seg.endName.empty()) HandOver();
  }
  void HandOver() {
    m_out.push_back(std::move(m_seg));
    m_seg = CTP_TrackSeg();
  }
  // Exact comparison works here: GPSStop prints the last position again with the same format, and
  // equal text parses to equal doubles.
  bool Repeats(double latitude, double longitude) const {
    return !m_seg.points.empty() && m_seg.points.back().latitude == latitude &&
           m_seg.points.back().longitude == longitude;
  }
  void Add(double latitude, double longitude, int altitude) {
    // AddCoords and GPSStop also treat 0,0 as no position.
    if (latitude == 0.0 && longitude == 0.0) return;
    m_seg.points.push_back(CTP_TrackPoint{latitude, longitude, altitude});
  }
  CTP_TrackSeg& Seg() { return m_seg; }
  void Finish(const VXString& lastTime) {
    // Only plt lines fill lastTime; in a log it stays empty and the last segment keeps the end
    // name it was read with, if any.
    if (!lastTime.empty()) m_seg.endName = VXString(u"End - ") + lastTime;
    if (!m_seg.points.empty()) HandOver();
  }

 private:
  vx_vector<CTP_TrackSeg>& m_out;
  CTP_TrackSeg m_seg;
};

// Code 1 on a line that repeats the previous point is this recorder's GPS
// loss: it ends the segment. Other writers (OziExplorer, GPSBabel) put code
// 1 on the first point of each new segment instead; such a line starts one.
void AddPltPoint(SegmentBuilder& b, const PltLine& l, VXString& lastTime) {
  lastTime = Widen(l.timeText);
  const bool marked = l.code != 0.0;
  // Take points A and B. A with code 0, then A with code 1, ends the segment after the repeat, and
  // B opens the next one. A with code 0, then B with code 1, closes A's segment under B's time and
  // starts a new one at B. A marked line with no open points falls through both branches and
  // simply begins the segment.
  if (marked && !b.Seg().points.empty() && !b.Repeats(l.latitude, l.longitude)) {
    if (b.Seg().endName.empty()) b.Seg().endName = VXString(u"End - ") + lastTime;
    b.HandOver();
    b.Seg().startName = VXString(u"Start - ") + lastTime;
  } else if (marked && !b.Seg().points.empty()) {
    b.Seg().endName = VXString(u"End - ") + lastTime;
  }
  if (b.Seg().startName.empty()) b.Seg().startName = VXString(u"Start - ") + lastTime;
  // A file's altitude is any text: out of range (or not a number) it saturates.
  const int altitude = l.feet == -777.0 ? -1000 : vx_trunc_int32(l.feet / kFeetPerMetre);
  b.Add(l.latitude, l.longitude, altitude);
}

// A comment line names the start while the segment has no points, and the end once it has some.
// After a few points, "#gps stopped 10:00:00" becomes the end name; the following "#gps started
// 10:05:00" arrives after NextLine has closed that segment and names the start of a new one. Blank
// lines are passed over without being reported.
void AddLogLine(SegmentBuilder& b, const char* line, bool& bad) {
  if (line[0] == '#') {
    CTP_TrackSeg& s = b.Seg();
    if (s.points.empty()) {
      s.startName = Widen(line + 1);
    } else if (s.endName.empty()) {
      s.endName = Widen(line + 1);
    }
    return;
  }
  double latitude, longitude;
  if (ParseLog(line, latitude, longitude)) {
    // A log line carries no altitude; -1000 is the value an altitude of -777 feet also becomes,
    // and WritePoint turns it back into -777.
    b.Add(latitude, longitude, -1000);
  } else if (line[0]) {
    bad = true;
  }
}

bool IsPltPath(const vxchar* path) {
  const VXString p(path);
  return p.size() >= 4 && p.Right(4).CompareNoCase(u".plt") == 0;
}
bool IsLogPath(const vxchar* path) {
  const VXString p(path);
  return p.size() >= 4 && p.Right(4).CompareNoCase(u".log") == 0;
}
}  // namespace

// Replaces the contents of out and leaves f open for the caller to close. Unreadable lines are
// skipped and still give true, as does a plt file shorter than its header, with no segments.
bool VxReadTrackFile(FILE* f, bool plt, vx_vector<CTP_TrackSeg>& out) {
  out.clear();
  char buf[512];
  bool bad = false;
  try {
    SegmentBuilder b(out);
    VXString lastTime;
    for (int i = 0; plt && i < kHeaderLines; ++i) {
      if (ReadLine(f, buf) == Line::End) return true;
    }
    for (Line l; (l = ReadLine(f, buf)) != Line::End;) {
      b.NextLine();
      if (l == Line::TooLong) {
        bad = true;
        continue;
      }
      PltLine p;
      if (!plt) {
        AddLogLine(b, buf, bad);
      } else if (ParsePlt(buf, p)) {
        AddPltPoint(b, p, lastTime);
      } else {
        bad = bad || buf[0] != 0;
      }
    }
    b.Finish(lastTime);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // Segments already handed over are dropped too, so a failed read never passes for a shorter
    // track.
    out.clear();
    trace("track file not read: no memory");
    return false;
  }
  if (bad) trace("track file: lines without a point skipped");
  return true;
}

bool CTrackProc::LoadTrackFromFile(const vxchar* path) {
  // Every load, even one that fails, stops AddCoords from collecting points in m_curSeg;
  // LoadCurTrack turns that on again afterwards.
  m_keepPoints = 0;
  if (!path) return false;
  bool isOpen = false, ok = false;
  try {
    // The file being recorded may hold up to 49 point lines still in its buffer, as AddCoords
    // flushes at every fiftieth. Closing it writes them out, so the read below sees them.
    isOpen = m_file && GetCurFilePath().CompareNoCase(path) == 0;
    if (isOpen) {
      std::fclose(m_file);
      m_file = nullptr;
    }
    if (FILE* f = vxwfopen(path, u"rt")) {
      vx_vector<CTP_TrackSeg> segments;
      ok = VxReadTrackFile(f, IsPltPath(path), segments);
      std::fclose(f);
      // Swapped in only after a complete read; on failure the track loaded before stays.
      if (ok) m_segments.swap(segments);
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("track file not read: no memory");
    ok = false;
  }
  // Runs after a failed read as well, so that the recorder has its day file open again.
  if (isOpen) GetCurFile();
  return ok;
}

// The path builders below allocate; without memory there is nothing loaded.
bool CTrackProc::LoadTrack(uint16_t year, uint16_t month, uint16_t day) {
  char name[64];
  // The trailing dot belongs to the name because m_ext holds none: 7 March 2024 with "plt" gives
  // 2024_03_07_gps.plt.
  std::snprintf(name, sizeof name, "%04d_%02d_%02d_gps.", year, month, day);
  try {
    return LoadTrack((Widen(name) + m_ext).c_str());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool CTrackProc::LoadTrack(const vxchar* name) {
  if (!name) return false;
  try {
    return LoadTrackFromFile((Folder() + name).c_str());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool CTrackProc::LoadTrack() {
  try {
    return LoadTrackFromFile(GetCurFilePath().c_str());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool CTrackProc::LoadCurTrack() {
  if (!LoadTrack()) return false;
  // Must follow LoadTrack, which clears the flag. With it set, AddCoords appends new fixes to
  // m_curSeg, here a copy of the last loaded segment.
  m_keepPoints = 1;
  if (!m_segments.empty()) m_curSeg = m_segments.back();
  return true;
}

// Flattens all segments into one list in radians, so the breaks between them are lost. The loaded
// track is not touched; an extension other than .plt or .log gives an empty list.
vx_vector<jFL> CTrackProc::ProcessTracFromFile(const vxchar* path) {
  vx_vector<jFL> points;
  // Declared outside the try block so that the file is closed below after an exception too.
  FILE* f = nullptr;
  try {
    if (!path || (!IsPltPath(path) && !IsLogPath(path)) || !(f = vxwfopen(path, u"rt"))) return points;
    vx_vector<CTP_TrackSeg> segments;
    if (VxReadTrackFile(f, IsPltPath(path), segments)) {
      for (const CTP_TrackSeg& s : segments) {
        for (const CTP_TrackPoint& p : s.points) {
          points.push_back(jFL{p.latitude * kRadPerDegree, p.longitude * kRadPerDegree});
        }
      }
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    points.clear();
  }
  if (f) std::fclose(f);
  return points;
}

// Gives degrees, unlike GetTrackGeoArea, which gives radians. The outputs are left unchanged when
// false is returned.
bool CTrackProc::GetFirstPoint(double& latitude, double& longitude) const {
  if (m_segments.empty() || m_segments[0].points.empty()) return false;
  latitude = m_segments[0].points[0].latitude;
  longitude = m_segments[0].points[0].longitude;
  return true;
}

bool CTrackProc::GetTrackGeoArea(double& north, double& west, double& south, double& east) const {
  north = west = south = east = 0.0;
  bool any = false;
  for (const CTP_TrackSeg& s : m_segments) {
    for (const CTP_TrackPoint& p : s.points) {
      const double lat = p.latitude * kRadPerDegree, lon = p.longitude * kRadPerDegree;
      // The first point sets all four edges. Compared with the initial zeros instead, a lone point
      // at 55 north would leave the south edge on the equator.
      if (!any || lat > north) north = lat;
      if (!any || lat < south) south = lat;
      if (!any || lon < west) west = lon;
      if (!any || lon > east) east = lon;
      any = true;
    }
  }
  return any;
}
