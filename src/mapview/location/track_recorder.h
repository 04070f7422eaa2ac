// The track recorder: the GPS positions of each calendar day appended to a
// track file of the tracks folder (OziExplorer 2.1 "plt" text, or the plain
// "log" form), GPS-loss marks, and track files read back into segments.
// Map-view layer; engine thread.
#pragma once

#include <cstdio>

#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/track_points.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "platform/view_services.h"

struct tagRECT;

// Reads a track text into segments: plt (six header lines, then points whose
// third field 1 marks a GPS loss or a break) or the log form. Lines that do
// not hold a point are skipped with a trace line. False only when memory ran
// out, with out empty.
bool VxReadTrackFile(FILE* f, bool plt, vx_vector<CTP_TrackSeg>& out);

class CTrackProc : public IVxTrackStore, public VxOwnNewDelete {
 public:
  CTrackProc();
  // A copy shares no open file: it opens its own on its next line.
  CTrackProc(const CTrackProc& other);
  CTrackProc& operator=(const CTrackProc& other);
  ~CTrackProc() override;

  void SetPrefix(const vxchar* prefix);
  void SetCurPath(const vxchar* folder);
  const vxchar* GetCurPath() const { return m_folder.c_str(); }
  VXString GetCurFileName() const;
  VXString GetCurFilePath() const;
  FILE* GetCurFile();

  bool LogStart();
  bool LogStop();
  bool GPSStart();
  bool GPSStop();
  bool AddCoords(double latitude, double longitude, float hdop, int altitude, int flag) override;

  bool LoadTrackFromFile(const vxchar* path);
  bool LoadTrack(uint16_t year, uint16_t month, uint16_t day);
  bool LoadTrack(const vxchar* name);
  bool LoadTrack();
  bool LoadCurTrack();
  vx_vector<jFL> ProcessTracFromFile(const vxchar* path);

  bool GetFirstPoint(double& latitude, double& longitude) const;
  bool GetTrackGeoArea(double& north, double& west, double& south, double& east) const;
  void DrawCurTrack(void*, const tagRECT&) {}
  void DrawTrack(void*, const tagRECT&) {}
  static VXString& ms_Folder();

  const vx_vector<CTP_TrackSeg>& GetSegments() const { return m_segments; }
  const CTP_TrackSeg& GetCurSegment() const { return m_curSeg; }
  bool IsRecording() const { return m_recording != 0; }

 private:
  FILE* OpenDayFile();
  bool IsPlt() const;
  VXString Folder() const;
  void WriteEvent(FILE* f, const char* what);
  void WritePoint(FILE* f, double latitude, double longitude, int code, int altitude);
  void CopyState(const CTrackProc& other);

  vx_vector<CTP_TrackSeg> m_segments;
  CTP_TrackSeg m_curSeg;
  FILE* m_file = nullptr;
  VXString m_fileName;
  VXString m_folder;
  VXString m_prefix;
  VXString m_ext;
  uint32_t m_lines = 0;
  uint8_t m_recording = 0;
  uint8_t m_keepPoints = 0;
  double m_lastLatitude = 0.0;
  double m_lastLongitude = 0.0;
  int32_t m_lastAltitude = -1000;
};
