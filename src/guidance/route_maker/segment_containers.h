// The route maker's two views of its route: c_rmsc_trivial over the whole
// route (for drawing) and c_rmsc_ptr over the pieces still to be driven
// (for calculating), behind jRouMakerSegmentContainer. Guidance layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "routing/route/route_on_map.h"

class jRouMakerSegmentContainer : public VxOwnNewDelete {
 public:
  virtual ~jRouMakerSegmentContainer() = default;
  virtual bool IsEmpty() const = 0;
  virtual unsigned SegmentsCount() const = 0;
  virtual const jRcOnMap* GetFirstSegment() const = 0;
  // Null, with "VIn", when the index is not below the count.
  virtual const jRcOnMap* GetSegment(unsigned index) const = 0;
  // -1: not found.
  virtual int GetIndex(const jRcOnMap* piece) const = 0;
};

// The whole route, as the maker holds it.
class c_rmsc_trivial : public jRouMakerSegmentContainer {
 public:
  explicit c_rmsc_trivial(const jRcSegmentCont& route) : m_route(route) {}
  bool IsEmpty() const override { return m_route.empty(); }
  unsigned SegmentsCount() const override { return unsigned(m_route.size()); }
  const jRcOnMap* GetFirstSegment() const override { return m_route.empty() ? nullptr : &m_route.front(); }
  const jRcOnMap* GetSegment(unsigned index) const override;
  // The first piece of the same leg, part, map and level as the given one.
  int GetIndex(const jRcOnMap* piece) const override;

 private:
  const jRcSegmentCont& m_route;
};

// Pointers into the route: the part still to be driven.
class c_rmsc_ptr : public jRouMakerSegmentContainer {
 public:
  bool IsEmpty() const override { return m_pieces.empty(); }
  unsigned SegmentsCount() const override { return unsigned(m_pieces.size()); }
  const jRcOnMap* GetFirstSegment() const override { return m_pieces.empty() ? nullptr : m_pieces.front(); }
  const jRcOnMap* GetSegment(unsigned index) const override;
  int GetIndex(const jRcOnMap*) const override { return -1; }

  // Points at every piece of the route, in order.
  void rebuild(const jRcSegmentCont& route);
  vx_vector<const jRcOnMap*>& pieces() { return m_pieces; }

 private:
  vx_vector<const jRcOnMap*> m_pieces;
};
