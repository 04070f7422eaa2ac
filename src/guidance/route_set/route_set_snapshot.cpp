/*
 * Copies a route-point set by value and moves that copy through a binary stream. Writing and
 * reading must keep the same order: start, finish, via points. Reading fills a temporary set first
 * and replaces the caller's only after all three parts have succeeded.
 */
#include "guidance/route_set/route_set_snapshot.h"

#include <new>
#include <utility>

#include "foundation/diagnostics/trace.h"

namespace {

// Two f64 coordinates of 8 bytes each.
constexpr unsigned kPointBytes = 16;

void PutPoint(VxIo::CBinStream& s, const jFL* point) {
  s << static_cast<unsigned char>(point ? 1 : 0);
  if (point) VxIo::ToBinStream(s, *point);
}

// False for a presence byte that is neither 0 nor 1.
bool TakePoint(VxIo::CBinStream& s, i_route_set& set, bool start) {
  unsigned char present = 0;
  s >> present;
  if (!s.IsValid() || present > 1) return false;
  jFL point{0, 0};
  if (present && !VxIo::FromBinStream(s, point)) return false;
  if (start) {
    set.SetStart(present ? &point : nullptr);
  } else {
    set.SetFinish(present ? &point : nullptr);
  }
  return true;
}

bool TakeVia(VxIo::CBinStream& s, i_route_set& set) {
  unsigned count = 0;
  s >> count;
  uint64_t left = 0;
  // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 40 bytes
  // left, 40 / 16 = 2, so a count of 3 is refused before the loop starts.
  if (!s.IsValid() || !s.GetBytesLeft(left) || count > left / kPointBytes) return false;
  for (unsigned i = 0; i < count; ++i) {
    jFL point{0, 0};
    if (!VxIo::FromBinStream(s, point)) return false;
    set.AddRoutePoint(&point);
  }
  return true;
}

}  // namespace

i_route_set::i_route_set(const IRouteSet* source) {
  if (!source) return;
  SetStart(source->GetStart());
  SetFinish(source->GetFinish());
  const unsigned n = source->GetRoutePointsNum();
  m_via.reserve(n);
  // Each point is copied before the next getter call, because a source such as jStoredRouteSet
  // returns its via points through one reused slot.
  for (unsigned i = 0; i < n; ++i) AddRoutePoint(source->GetRoutePoint(i));
}

vx_shared_ptr<jFL> i_route_set::Shared(const jFL* point) {
  return point ? vx_shared_ptr<jFL>(new jFL(*point)) : vx_shared_ptr<jFL>();
}

bool i_route_set::AddRoutePoint(const jFL* point) {
  if (point) m_via.push_back(*point);
  return true;
}

const jFL* i_route_set::GetRoutePoint(unsigned index) const {
  if (index < m_via.size()) return &m_via[index];
  trace("VIn");
  return nullptr;
}

namespace VxIo {

template <>
int ToBinStream<i_route_set>(CBinStream& s, const i_route_set& set) {
  PutPoint(s, set.GetStart());
  PutPoint(s, set.GetFinish());
  const unsigned n = set.GetRoutePointsNum();
  s << n;
  for (unsigned i = 0; i < n; ++i) ToBinStream(s, *set.GetRoutePoint(i));
  return s.IsValid();
}

template <>
int FromBinStream<i_route_set>(CBinStream& s, i_route_set& set) {
  try {
    i_route_set read;
    if (TakePoint(s, read, true) && TakePoint(s, read, false) && TakeVia(s, read)) {
      // A move allocates nothing: the set changes whole or not at all.
      set = std::move(read);
      return 1;
    }
  } catch (const std::bad_alloc&) {
    trace("no memory to read the route points");
  }
  // A presence byte of 2 or too large a count leaves the stream itself valid, so the failure has
  // to be marked here.
  s.SetFailed();
  return 0;
}

}  // namespace VxIo
