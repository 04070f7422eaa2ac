// i_route_set: a value copy of any route-point set (start, finish, via
// points) that the route log writes and reads back in its binary form: a
// presence byte and two f64 radians for the start and the finish, then a
// u32 count of via points and their pairs, little-endian. Guidance layer.
#pragma once

#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/bin_stream_containers.h"
#include "mapview/navi/navi_neighbours.h"

class i_route_set : public IRouteSet, public VxOwnNewDelete {
 public:
  // The source's points; none for a null source.
  explicit i_route_set(const IRouteSet* source = nullptr);

  void SetStart(const jFL* point) override { m_start = Shared(point); }
  const jFL* GetStart() const override { return m_start.GetRef(); }
  void SetFinish(const jFL* point) override { m_finish = Shared(point); }
  const jFL* GetFinish() const override { return m_finish.GetRef(); }
  // A null point is passed over (true all the same).
  bool AddRoutePoint(const jFL* point) override;
  unsigned GetRoutePointsNum() const override { return unsigned(m_via.size()); }
  // Past the via points: "VIn" and null.
  const jFL* GetRoutePoint(unsigned index) const override;

  // A snapshot is not edited as a set is: these do nothing.
  bool Save() override { return false; }
  void ClearRoutePoints() override {}
  bool DelRoutePointByIndex(unsigned) override { return false; }
  bool DelRoutePoint(const tagPOINT*, VxDevRecord*) override { return false; }
  int FindRoutePoint(const tagPOINT*, unsigned*, VxDevRecord*) override { return 0; }

 private:
  static vx_shared_ptr<jFL> Shared(const jFL* point);

  vx_shared_ptr<jFL> m_start;
  vx_shared_ptr<jFL> m_finish;
  vx_vector<jFL> m_via;
};

namespace VxIo {
template <>
int ToBinStream<i_route_set>(CBinStream& s, const i_route_set& set);
// A presence byte other than 0 or 1, or more via points than the bytes
// left can hold, fails the stream (nothing reserved for them); a failed
// read leaves the set as it was.
template <>
int FromBinStream<i_route_set>(CBinStream& s, i_route_set& set);
}  // namespace VxIo
