// The program's named geographic points: the marker jMarker (a name on the
// program heap, coordinates in radians, the next marker of its list) and
// the bookmark jBookmark with the operations on its singly linked lists
// (head pointer handed by address), and the bookmark file. Guidance layer.
#pragma once

#include <new>
#include <utility>

#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// A new T, or null without memory: list edits report failure as null.
template <class T, class... Args>
T* VxNewOrNull(Args&&... args) {
  try {
    return new T(std::forward<Args>(args)...);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

class jMarker : public VxOwnNewDelete {
 public:
  jMarker(double lat, double lon);
  virtual ~jMarker();
  jMarker(const jMarker&) = delete;
  jMarker& operator=(const jMarker&) = delete;

  const double* getCoords() const { return m_coords; }
  // "..." when the marker has no name.
  const vxchar* getName() const;
  // A copy of name (none for null); without memory for it, no name.
  void setName(const vxchar* name);
  void setCoords(double lat, double lon);
  bool hasName() const { return m_name != nullptr; }

  jMarker* next = nullptr;

 private:
  vxchar* m_name = nullptr;
  double m_coords[2];  // latitude, longitude
};

class jBookmark : public jMarker {
 public:
  using jMarker::jMarker;
  jBookmark* nextBookmark() const { return static_cast<jBookmark*>(next); }

  static constexpr unsigned kFinishBookmarksKept = 10;

  // Each returns the new bookmark, null when it could not be made.
  static jBookmark* AddBookmark(double lat, double lon, jBookmark** list);
  static jBookmark* AddBookmark2End(double lat, double lon, jBookmark** list);
  // A new named bookmark at the head; older ones at the same place (squared
  // distance below 1e-9) with the same name go, and ten are kept. 1, or 0
  // when the bookmark could not be made.
  static int AddFinishBookmark(double lat, double lon, jBookmark** list, const vxchar* name);
  static int AddFinishBookmark(double lat, double lon, jBookmark** list);
  // "(YYYY-MM-DD hh:mm)" of the local time into buffer (at least 19 units).
  static int GenerateFinishBMName(double lat, double lon, vxchar* buffer);
  // The 0-based position of the bookmark deleted, -1 (nothing deleted)
  // when it is not in the list.
  static int DelBookmark(jBookmark* bookmark, jBookmark** list);
  // Every bookmark of the list.
  static void DeleteList(jBookmark** list);
  // Chain edits: b linked in after prev (at the head for none), the
  // bookmark after prev (the head for none) unlinked, the last one.
  static void LinkAfter(jBookmark** list, jBookmark* prev, jBookmark* b);
  static jBookmark* UnlinkAfter(jBookmark** list, jBookmark* prev);
  static jBookmark* Last(jBookmark* list);

  // No street or address is known here: each reports failure and fills nothing.
  static int GetNearestStreet(double lat, double lon, vxchar* street, int size);
  static int GetNearestAddr(double lat, double lon, vxchar* address, int size);
  static int GetNearestStreetAndAddr(double lat, double lon, vxchar* street, int streetSize, vxchar* address,
                                     int addressSize);

  // The bookmark file, written through the durable replace in UTF-8
  // whatever codepage says: 1 when written, 0 without a path or when it
  // could not be written (the old file kept).
  static int SaveBookmarks(const vxchar* path, jBookmark* list, unsigned codepage);
  // The file's bookmarks at the head of the list, in the reverse of the
  // file's order; the older binary form too. 1 when there is no file; 0
  // for a text file without its header or when memory ran out (what was
  // read stays linked).
  static int LoadBookmarks(const vxchar* path, jBookmark** list);
};

// A copy of name on the program heap; null for null or without memory.
vxchar* VxHeapNameCopy(const vxchar* name);

// The squared planar distance, without latitude correction.
double distPnt2Pnt2(double a1, double b1, double a2, double b2);
// Every value is taken as valid.
bool is_double_valid(double value);
