/*
 * Fills, sorts and searches a list of jam records ordered by lane. Initialize makes room, the
 * insert methods write into that room or behind it, and Finalize removes the unused room and
 * sorts, which the lane lookup depends on. Both speed reads go through that lookup and use flagged
 * records only. The lane bits let it skip the search for lanes without data.
 */
#include "routing/jam_data/jam_data_compact.h"

#include <algorithm>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "routing/index/ndx_base.h"

unsigned jRgJamDataCompact::AssesmentOfMemory(unsigned records) {
  return m_ndx ? records / 8 + 16 * m_ndx->getAmEdge() : records / 8;
}

bool jRgJamDataCompact::Initialize(unsigned records) {
  m_finalized = false;
  if (!m_ndx) return false;
  if (!m_laneBits.resize(2 * m_ndx->getAmEdge())) return false;
  m_filled = m_written = m_presized = 0;
  m_records.clear();
  if (records > m_records.max_size()) return false;
  return VxFailOnNoMemory("size the jam records", [&] {
    m_records.assign(records, c_jam_info{0, 0, 0});
    // Set only after the assignment has succeeded, so after a failed one InsertJamLane finds no
    // room and writes nothing.
    m_presized = records;
    return 1;
  }) != 0;
}

bool jRgJamDataCompact::laneBit(unsigned lane) {
  if (lane >= m_laneBits.size()) {
    trace("VIn");
    return false;
  }
  m_laneBits.set_value(lane);
  return true;
}

bool jRgJamDataCompact::InsertJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool) {
  if (!laneBit(lane)) return false;
  if (m_written >= m_presized) {
    trace("VIn");
    return true;
  }
  m_records[m_written++] = c_jam_info{lane, targetLane & 0xFFFFFF, uint32_t(speed & kJamNoSpeed) | (jam ? kJamFlag : 0u)};
  ++m_filled;
  return true;
}

bool jRgJamDataCompact::InsertExtraJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam,
                                           bool) {
  laneBit(lane);
  const c_jam_info r{lane, targetLane & 0xFFFFFF, uint32_t(speed & kJamNoSpeed) | (jam ? kJamFlag : 0u)};
  if (!VxFailOnNoMemory("append a jam record", [&] {
        m_records.push_back(r);
        return 1;
      }))
    return false;
  ++m_filled;
  return true;
}

// The pre-sized records left unwritten go; those appended behind them stay.
void jRgJamDataCompact::Finalize(bool keep) {
  m_finalized = keep;
  // With room for 5, 3 written and 2 appended, the list holds 7 and positions 3 and 4 go. This has
  // to precede the sort, which would mix the blank records with the real ones.
  if (m_written < m_presized) m_records.erase(m_records.begin() + m_written, m_records.begin() + m_presized);
  // A repeated call then erases nothing; with the old count it would take real records.
  m_presized = m_written;
  std::sort(m_records.begin(), m_records.end(), s_edge_less());
}

jRgJamDataCompact::c_range jRgJamDataCompact::GetLaneJivRange(unsigned lane) const {
  if (lane >= m_laneBits.size()) {
    trace("VIn");
    return c_range(nullptr, nullptr);
  }
  if (!m_laneBits.get_value(lane) || m_records.empty()) return c_range(nullptr, nullptr);
  // The first record of the lane by a search without branches on the data
  // (the lanes asked are random, so a branch would be mispredicted every
  // other step); a lane has few records (its own and one per turn), so its
  // end is found by walking on, cheaper than a second search.
  const c_jam_info* first = m_records.data();
  const c_jam_info* const end = first + m_records.size();
  // For lanes 2, 5, 5, 9 and a search for 5, first stays at 0 through both halvings and the step
  // after the loop moves it to 1. The walk then stops at 3, so the range holds records 1 and 2.
  for (size_t n = m_records.size(); n > 1;) {
    const size_t half = n / 2;
    first = first[half].lane < lane ? first + half : first;
    n -= half;
  }
  // This can move first to end when every lane is lower, which is why the walk tests for end
  // before it reads.
  first += first->lane < lane;
  const c_jam_info* last = first;
  while (last != end && last->lane == lane) ++last;
  return c_range(first, last);
}

unsigned char jRgJamDataCompact::GetLaneAnySpeed(unsigned lane) const {
  if (!m_readable) return kJamNoValue;
  const c_range r = GetLaneJivRange(lane);
  // The sort puts a whole-lane record (target 0) ahead of the turns, so it decides when there is
  // one. If the first record is unflagged, the later ones are not tried.
  if (r.first == r.second || !(r.first->speed & kJamFlag)) return kJamNoValue;
  return (unsigned char)(r.first->speed & kJamNoSpeed);
}

void jRgJamDataCompact::GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const {
  if (!m_readable) return;
  const c_range r = GetLaneJivRange(lane);
  for (const c_jam_info* p = r.first; p != r.second; ++p)
    if (p->speed & kJamFlag) sink.sink((unsigned char)(p->speed & kJamNoSpeed), p->target);
}

void jRgJamDataCompact::SetNdxBase(jRgNdxBase* ndx) {
  // The records' lane numbers belong to the old index, so other counts drop both records and
  // index. With either pointer null nothing is compared and the records stay.
  if (m_ndx && ndx && (m_ndx->getAmEdge() != ndx->getAmEdge() || m_ndx->getLnkTot() != ndx->getLnkTot())) {
    m_records.clear();
    m_filled = m_written = m_presized = 0;
    m_finalized = false;
    m_ndx = nullptr;
    return;
  }
  m_ndx = ndx;
}
