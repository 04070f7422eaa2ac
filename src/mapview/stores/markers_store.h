// VXMarkersStore: a named, ordered list of user markers (a point, a name, a
// text, a flag); the "history" store of recent places is kept in a small
// UTF-8 text file, the "markers" store lives in memory. Map view layer;
// engine thread only.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct VXMarker {
  GEO_POINT point{0, 0};  // degrees
  VXString name;
  VXString text;          // second line: the description of the place
  bool flag = false;      // not stored in the file
};

class VXMarkersStore : public VxOwnNewDelete {
 public:
  static const int kHistoryLimit = 128;

  explicit VXMarkersStore(const vxchar* name);
  virtual ~VXMarkersStore();

  int GetSizeMarkers() const { return int(m_markers.size()); }
  VXMarker* GetMarkerByNdx(unsigned i);
  VXMarker* GetFirstMarker();
  // The argument is not used: the store keeps the position itself.
  VXMarker* GetNextMarker(const VXMarker* prev);
  VXMarker* AddMarker(const VXMarker* m);
  VXMarker* AddMarker(const GEO_POINT* p, const vxchar* name, bool flag, const vxchar* text);
  // Newest first: an entry of the same name and text (letter case ignored)
  // moves to the front; the list keeps at most 128 markers.
  VXMarker* AddMarker4History(const VXMarker* m);
  VXMarker* AddMarker4History(const GEO_POINT* p, const vxchar* name, bool flag, const vxchar* text);
  void ClearMarkers();

  // The store's file is folder + name + ".dat"; the folder ends with its
  // separator.
  void SetFolder(const vxchar* folder) { m_folder = folder ? folder : u""; }
  VXString FilePath() const;
  bool Load();
  bool Save();

 private:
  vx_vector<VXMarker> m_markers;
  unsigned m_cursor = 0;
  VXString m_folder;
  VXString m_name;
};
