// The route graph's jam data: the statistic block of the current (or
// forecast) time, the live jams of each jam-manager refresh and the edges
// the driver bypasses.
#include <memory>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/jam_data/jam_press.h"

namespace {

constexpr double kOleUnixEpoch = 25569.0;  // 1970-01-01 in days since 1899-12-30
// The range spans 7305 days, far more than one 70-day step, so stepping in from either side cannot
// jump over it.
constexpr double kForecastFirst = 36525.0;
constexpr double kForecastLast = 43830.0;
constexpr double kForecastStep = 70.0;     // whole weeks, so the kind of day stays

bool SamePos(const vx_jams_statistic::c_cur_pos& a, const vx_jams_statistic::c_cur_pos& b) {
  return a.part == b.part && a.kind == b.kind && a.slot == b.slot;
}

// Negating as unsigned gives the magnitude even of the lowest int, where -e would overflow: it
// becomes 2147483648, which the range checks against the index then refuse.
unsigned AbsEdge(int e) { return e < 0 ? 0u - unsigned(e) : unsigned(e); }

}  // namespace

// The records of one statistic block, into this graph's statistic jams.
class jRouterGraph::c_jih_loader_rg : public vx_jams_statistic::c_jih_loader_base {
 public:
  explicit c_jih_loader_rg(jRouterGraph& graph) : m_graph(graph) {}
  bool JihLdrInitialize(unsigned count) override {
    m_previous = 0;
    return m_graph.InitializeStatisticJams(count);
  }
  void JihLdrFinalize() override { m_graph.FinalizeStatisticJams(true); }
  void JihLdrInsertJam(unsigned, const JamPress2::c_jam_2& jam) override {
    if (m_graph.IsEdgeOpen(jam.edge)) m_graph.InsertStatisticJams(jam.edge, jam.next_edge, m_previous, jam.speed);
    // Remembered even for a closed edge that was not inserted, so the next record is compared with
    // its true neighbour in the block.
    m_previous = jam.edge;
  }

 private:
  jRouterGraph& m_graph;
  int m_previous = 0;
};

// ---- statistic jams ----

int64_t jRouterGraph::GetStatisticTime() const {
  // Days become Unix seconds: a forecast of 36526.5 is 10957.5 days after the epoch, so 946728000.
  if (forecastSet()) return int64_t((m_forecast - kOleUnixEpoch) * 86400.0);
  return getLocalTime();
}

// Reads a block only when the time falls in another part, kind or slot than the one held in
// m_statPos; otherwise the loaded jams stay and the call is cheap.
bool jRouterGraph::DoSetStatisticJams() {
  // A file refused at first use (it may have been short of memory) is tried again.
  if (!m_statFile && (!GetRgNdxXi() || !CreateStatisticFile())) return false;
  const int64_t t = GetStatisticTime();
  // A time before 1970 is clamped to 0, since the cast to unsigned would turn it into a huge one.
  const vx_jams_statistic::c_cur_pos pos = m_statFile->time2curpos(t < 0 ? 0ul : (unsigned long)t);
  if (SamePos(pos, m_statPos)) return true;
  m_statPos = pos;
  bool ok = false;
  VxFailOnNoMemory("read a jam statistics block", [&] {
    std::unique_ptr<VxIo::CBinStream> s(m_chart ? m_chart->GetFile(62, true) : nullptr);
    VxIo::CBinStreamMemBuf block(nullptr, 0);
    if (!s || m_statFile->get_data_bs(*s, pos, block) != 0) return 0;
    // The highest valid edge number is one below the edge count, so 1000 gives 999. Without a
    // cache, or with an empty one, the limit is 0 rather than a wrapped -1.
    const jRgNdxCache* cache = m_cacheHolder.get();
    // Every record's edges are checked against the loaded cache.
    const unsigned long maxEdge = cache && cache->getAmEdge() ? cache->getAmEdge() - 1 : 0;
    c_jih_loader_rg loader(*this);
    ok = vx_jams_statistic::load_jaminfoholder_common(block, maxEdge, loader) == 0;
    return 1;
  });
  // A block that failed is asked for again next time.
  if (!ok) m_statPos = vx_jams_statistic::c_cur_pos();
  return ok;
}

bool jRouterGraph::SetStatisticJams() {
  if (DoSetStatisticJams()) return true;
  // Jams left from the previous slot would belong to another time, so a failed load leaves none.
  DeleteStatisticJams();
  return false;
}

// Called by the loader before the first record. Sets up one container by record count, compact up
// to kCompactLimit and dense above it, and deletes the other, so that at most one of the two
// exists.
bool jRouterGraph::InitializeStatisticJams(unsigned count) {
  jRgNdxXi* xi = GetRgNdxXi();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return false;
  // An empty slot has no slow-downs: the previous slot's must not stay.
  if (count < 1) {
    DeleteStatisticJams();
    return false;
  }
  // Cleared first, so the holder never points at a container deleted below; it is set again only
  // when the new one is ready.
  m_statHolder.SetPointer(nullptr);
  CJamDataFillingIFace* fill = nullptr;
  if (count <= kCompactLimit) {
    delete m_statDense;
    m_statDense = nullptr;
    if (!m_statCompact) m_statCompact = new jRgJamDataCompact(xi, false);
    fill = m_statCompact;
  } else {
    delete m_statCompact;
    m_statCompact = nullptr;
    if (!m_statDense) m_statDense = new jRgJamData(xi, false);
    fill = m_statDense;
  }
  m_statHolder.Report(fill->AssesmentOfMemory(count));
  // Only the dense form is also filled from the cache. In the compact branch m_statDense is null,
  // so that step is skipped.
  if (!fill->Initialize(count) || (m_statDense && !m_statDense->FillByCache(*cache))) {
    DeleteStatisticJams();
    return false;
  }
  m_statHolder.SetPointer(JamDataAccessIFaceStatistic());
  return true;
}

void jRouterGraph::InsertStatisticJams(int edge, int next, int previous, unsigned char speed) {
  jRgNdxXi* xi = GetRgNdxXi();
  if (!xi) return;
  const unsigned lane = xi->edge2lane(edge);
  const unsigned nextLane = next ? xi->edge2lane(next) : 0;
  if (m_statDense) {
    // A dense record goes in for the whole lane if it names no next edge, or if it has nonzero
    // speed bits and its edge differs from the previous record's. Of two such records 5 to 7 and 5
    // to 9, the first sets lane 5 as a whole and the second only the turn to 9.
    if (!next || ((speed & kJamNoSpeed) != 0 && edge != previous))
      m_statDense->InsertJamLane(lane, speed, true, false);
    else
      m_statDense->InsertJamLane(lane, nextLane, speed, true, false);
  } else if (m_statCompact) {
    m_statCompact->InsertJamLane(lane, nextLane, speed, false, false);
  }
}

void jRouterGraph::FinalizeStatisticJams(bool keep) {
  if (m_statDense) m_statDense->Finalize(keep);
  if (m_statCompact) m_statCompact->Finalize(keep);
}

void jRouterGraph::DeleteStatisticJams() { DeleteJams(m_statDense, m_statCompact, m_statHolder); }

// The pointers come by reference so that the graph's own members become null; either may be null
// already. Shared by the statistic and the live jams.
void jRouterGraph::DeleteJams(jRgJamData*& dense, jRgJamDataCompact*& compact,
                              TRoadGraphCachePtrHolder<CJamDataAccessIFace>& holder) {
  delete dense;
  delete compact;
  dense = nullptr;
  compact = nullptr;
  holder.SetPointer(nullptr);
}

void jRouterGraph::SetJamsForecast(double date) {
  // Written as a negated range so that NaN is refused too. The upper bound also keeps the stepping
  // loops short. A date of 44000 takes three steps to 43790, which is the same weekday.
  if (!(date >= 1.0 && date <= 365250.0)) {
    m_forecast = -1.0;
  } else {
    while (date > kForecastLast) date -= kForecastStep;
    while (date < kForecastFirst) date += kForecastStep;
    m_forecast = date;
  }
  SetStatisticJams();
}

// ---- live jams ----

bool jRouterGraph::InitializeAliveJams(unsigned kind, unsigned count) {
  // Kind 0 builds the dense form, any other kind the compact one, and the other container is
  // deleted. On a failed set-up both go and the holder stays null.
  m_aliveHolder.SetPointer(nullptr);
  jRgNdxXi* xi = GetRgNdxXi();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return false;
  bool ok = false;
  if (kind == 0) {
    delete m_aliveCompact;
    m_aliveCompact = nullptr;
    if (!m_aliveDense) m_aliveDense = new jRgJamData(xi, true);
    m_aliveHolder.Report(m_aliveDense->AssesmentOfMemory(count));
    // Dense live jams start as a copy of the dense statistics when these are valid, otherwise from
    // the cache, so lanes without a live record still have a value.
    ok = m_aliveDense->Initialize(count) &&
         (m_statDense && m_statDense->IsValid() ? m_aliveDense->Initialize(*m_statDense)
                                                : m_aliveDense->FillByCache(*cache));
  } else {
    delete m_aliveDense;
    m_aliveDense = nullptr;
    if (!m_aliveCompact) m_aliveCompact = new jRgJamDataCompact(xi, true);
    m_aliveHolder.Report(m_aliveCompact->AssesmentOfMemory(count));
    ok = m_aliveCompact->Initialize(count);
  }
  if (!ok) {
    DeleteAliveJams();
    return false;
  }
  m_aliveHolder.SetPointer(JamDataAccessIFaceAlive());
  return true;
}

void jRouterGraph::FinalizeAliveJams(bool keep) {
  if (m_aliveDense) m_aliveDense->Finalize(keep);
  if (m_aliveCompact) m_aliveCompact->Finalize(keep);
  // Comes last, after the closures that SetAliveJamsLanes and SetAliveJamsList write into the
  // cache as zero speeds.
  if (jRgNdxXi* xi = GetRgNdxXi()) xi->syncronize();
}

void jRouterGraph::DeleteAliveJams() { DeleteJams(m_aliveDense, m_aliveCompact, m_aliveHolder); }

bool jRouterGraph::SetAliveJams(unsigned size, const void* data, unsigned kind, double now, double dataTime,
                                bool closuresOnly) {
  // GetRgNdxXi only returns what is already held, so the index is loaded here first.
  RgNdx();
  if (!GetRgNdxXi() || !NdxCache()) return false;
  return VxFailOnNoMemory("take the live jams", [&] {
    // Must precede the live jams: their dense form copies the statistics, and the list form counts
    // the compact ones when it chooses a container.
    SetStatisticJams();
    actualize_bypass_jams();
    switch (kind) {
      // This kind brings no data: the live jams are rebuilt from the bypassed edges alone, or
      // dropped if none are left.
      case 0xFFFFFFFFu:
        if (m_bypass.empty()) {
          DeleteAliveJams();
          return 1;
        }
        if (!InitializeAliveJams(1, unsigned(m_bypass.size()))) return 1;
        break;
      case 0:
        if (!SetAliveJamsLanes(size, static_cast<const uint8_t*>(data), closuresOnly)) return 0;
        break;
      case 1:
        if (!SetAliveJamsList(size, data, now, dataTime)) return 0;
        break;
      default:
        break;
    }
    // Bypasses go in after the data, because setting up a container for new data starts it afresh.
    apply_bypass_jams();
    FinalizeAliveJams(true);
    return 1;
  }) != 0;
}

// The block holds one byte per lane, 2n in all, then one per link. With n = 4 and 5 links it must
// be exactly 13 bytes, and lanes 0 and 4 are skipped.
bool jRouterGraph::SetAliveJamsLanes(unsigned size, const uint8_t* bytes, bool closuresOnly) {
  jRgNdxXi* xi = GetRgNdxXi();
  const unsigned n = xi->getAmEdge();
  // Doubled and summed in 64 bits, so a large index cannot wrap to a small size that happens to
  // match.
  const uint64_t lanes = 2 * uint64_t(n), links = xi->getLnkTot();
  // Checked before a byte is read: a short block must not be read past its end.
  if (!bytes || size != lanes + links) return false;
  if (!InitializeAliveJams(0, 0)) return false;
  jRgJamData& live = *m_aliveDense;
  jRgNdxCache& cache = *m_cacheHolder.get();
  for (unsigned lane = 1; lane < lanes; ++lane) {
    if (lane == n) continue;
    const uint8_t b = bytes[lane];
    const unsigned speed = b & kJamNoSpeed;
    // A closure is also written to the cache as speed 0, whether or not closuresOnly is set.
    if (speed == 0) cache.setEdgeSpeed(xi->lane2edge(lane), 0);
    // With closuresOnly just the zero speeds go in; otherwise every lane whose byte has a speed,
    // zero included.
    if (closuresOnly ? speed == 0 : speed != kJamNoSpeed) live.InsertJamLane(lane, b, true, true);
  }
  if (!closuresOnly)
    for (unsigned t = 0; t < links; ++t)
      if ((bytes[lanes + t] & kJamNoSpeed) != kJamNoSpeed) live.SetTurnByte(t, bytes[lanes + t]);
  return true;
}

bool jRouterGraph::SetAliveJamsList(unsigned size, const void* data, double now, double dataTime) {
  JamPress2::c_file_info_2 info;
  if (!data || !JamPress2::InflateJams(info, data, size)) return false;
  // An upper estimate that also counts bypasses and compact statistics. It is summed in 64 bits
  // and capped below when passed on as 32.
  const uint64_t total = uint64_t(m_bypass.size()) + info.count + (m_statCompact ? m_statCompact->filled() : 0);
  // Dense statistics force dense live jams, whatever the count.
  const bool compact = total <= kCompactLimit && !m_statDense;
  if (!InitializeAliveJams(compact ? 1 : 0, unsigned(total > 0xFFFFFFFFu ? 0xFFFFFFFFu : total))) return false;
  jRgNdxXi* xi = GetRgNdxXi();
  jRgNdxCache& cache = *m_cacheHolder.get();
  CJamDataFillingIFace* live = compact ? static_cast<CJamDataFillingIFace*>(m_aliveCompact) : m_aliveDense;
  const unsigned n = xi->getAmEdge();
  const double nowMinutes = now * 1440.0, since = dataTime * 1440.0;
  unsigned previousLane = 0;
  bool inserted = false;
  for (uint32_t i = 0; i < info.count; ++i) {
    const JamPress2::c_jam_2& r = info.records[i];
    // Edges beyond the index name no lane of it.
    if (AbsEdge(r.edge) == 0 || AbsEdge(r.edge) >= n || AbsEdge(r.next_edge) >= n) continue;
    if (!IsEdgeOpen(r.edge)) continue;
    // A closure has speed 0 and no next edge. It goes into the cache and is exempt from the age
    // test below.
    const bool closure = r.speed == 0 && r.next_edge == 0;
    if (closure) cache.setEdgeSpeed(r.edge, 0);
    // The record's minutes count from dataTime and mark its end. With data from 12:00 and now
    // 12:30, a record of 10 minutes is dropped and one of 45 is kept.
    if (!closure && double(r.minutes) + since < nowMinutes) continue;
    const unsigned lane = xi->edge2lane(r.edge);
    if (r.next_edge == 0) {
      live->InsertJamLane(lane, 0, r.speed, true, true);
    } else {
      // In the dense form the first accepted record of a run on one lane also sets the whole lane
      // before its turn. This relies on records of a lane standing together.
      if (!compact && lane != previousLane) live->InsertJamLane(lane, 0, r.speed, true, false);
      live->InsertJamLane(lane, xi->edge2lane(r.next_edge), r.speed, true, true);
    }
    previousLane = lane;
    inserted = true;
  }
  // Nothing to show and no bypass to add, so the empty compact container is dropped.
  if (compact && !inserted && m_bypass.empty()) DeleteAliveJams();
  return true;
}

// ---- bypasses ----

void jRouterGraph::actualize_bypass_jams() {
  // Bypass appends with the current tick, so the oldest entry is in front and the loop can stop at
  // the first young one.
  const uint32_t now = VXGetTickCount();
  // By the engine's ticks, wrap-safe: entries 20 minutes old or older go.
  while (!m_bypass.empty() && int32_t(now - m_bypass.front().tick) >= int32_t(kBypassAgeMs)) m_bypass.pop_front();
}

void jRouterGraph::apply_bypass_jams() {
  jRgNdxXi* xi = GetRgNdxXi();
  if (!xi) return;
  const unsigned n = xi->getAmEdge();
  for (const c_bypass_edge& b : m_bypass) {
    // Bypass stores the caller's edge numbers unchecked, so those outside this index are skipped
    // here.
    if (AbsEdge(b.edge) == 0 || AbsEdge(b.edge) >= n) continue;
    const unsigned lane = xi->edge2lane(b.edge);
    // Next lane 0 means the whole lane, which gets speed 1 and not 0: the edge is slowed down, not
    // closed.
    if (m_aliveDense) m_aliveDense->InsertJamLane(lane, 0, 1, true, true);
    if (m_aliveCompact) m_aliveCompact->InsertExtraJamLane(lane, 0, 1, true, true);
  }
  if (m_aliveDense) m_aliveDense->Finalize(true);
  if (m_aliveCompact) m_aliveCompact->Finalize(m_aliveCompact->IsValid());
}

// All edges of one call share a tick and expire together. If there are no live jams yet, the
// entries wait in m_bypass for the next SetAliveJams.
void jRouterGraph::Bypass(const int* edges, unsigned count) {
  VxFailOnNoMemory("bypass edges", [&] {
    const uint32_t now = VXGetTickCount();
    for (unsigned i = 0; i < count && edges; ++i) m_bypass.push_back(c_bypass_edge{edges[i], now});
    apply_bypass_jams();
    return 1;
  });
}
