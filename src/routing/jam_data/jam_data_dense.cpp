/*
 * Stores speeds in a single block, lane bytes first and turn bytes behind them, addressed directly
 * by lane and turn number. The block is sized from the index, filled by background values and jam
 * inserts, and read back per lane. Inserts and reads of turns walk the index's own turn loop,
 * whose position is kept outside this class, so two such walks over one index must not overlap.
 * Releasing the block also zeroes the counts, which makes the range checks refuse later access.
 */
#include "routing/jam_data/jam_data_dense.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "routing/index/ndx_base.h"
#include "routing/index/ndx_cache.h"

namespace {

// Without a new jam the old flag survives: old 0x80 with speed 50 and no jam gives 0xB2, still
// flagged, with the new speed.
uint8_t Stored(uint8_t old, unsigned char speed, bool jam) {
  return uint8_t((speed & kJamNoSpeed) | (jam ? kJamFlag : (old & kJamFlag)));
}

}  // namespace

bool jRgJamData::allocate(unsigned lanes, unsigned links) {
  if (m_mark && !m_marks.resize(lanes) && lanes < vx_bool_array::kMaxBits) {
    Release();
    return false;
  }
  // Nothing to store counts as success, but the store is left empty and IsValid stays false.
  if (lanes == 0 || links == 0) {
    Release();
    return true;
  }
  // Another split of the same total would shift the turn bytes.
  if (m_block && lanes == m_lanes && links == m_links) return true;
  // The sum is tested in 64 bits because the allocation below adds the counts in 32 bits, where a
  // wrap would give too small a block.
  if (uint64_t(lanes) + links > 0xFFFFFFFFu) {
    Release();
    return false;
  }
  uint8_t* block = static_cast<uint8_t*>(chkCalloc(0, lanes + links, 1, __FILE__, __LINE__));
  // The old block goes even when the new one could not be had, so a failure leaves an empty store
  // and not old bytes under counts the caller no longer expects.
  Release();
  if (!block) return false;
  m_block = block;
  m_lanes = lanes;
  m_links = links;
  m_laneBytes = m_block;
  m_turnBytes = m_block + lanes;
  return true;
}

void jRgJamData::Release() {
  chkFree(0, m_block, __FILE__, __LINE__);
  m_block = m_laneBytes = m_turnBytes = nullptr;
  m_lanes = m_links = 0;
}

unsigned jRgJamData::AssesmentOfMemory(unsigned) {
  return m_ndx ? m_ndx->getLnkTot() + 2 * m_ndx->getAmEdge() : 0;
}

bool jRgJamData::Initialize(unsigned) {
  if (!m_ndx) return false;
  return allocate(2 * m_ndx->getAmEdge(), m_ndx->getLnkTot());
}

bool jRgJamData::Initialize(const jRgJamData& other) {
  if (&other == this) return true;
  // Counts of 0 accept any source, while a filled store refuses an empty one.
  if ((m_lanes && m_lanes != other.m_lanes) || (m_links && m_links != other.m_links)) return false;
  if (!allocate(other.m_lanes, other.m_links)) return false;
  // The turn bytes follow the lane bytes directly, so one copy takes both. The marks are not
  // copied.
  if (m_block) std::memcpy(m_block, other.m_laneBytes, size_t(m_lanes) + m_links);
  return true;
}

// Background values carry no jam flag: a block kept from an earlier fill
// must not pass its jams' flags on.
bool jRgJamData::FillByCache(jRgNdxCache& cache) {
  if (!m_ndx || 2 * m_ndx->getAmEdge() != m_lanes) return false;
  // The test comes before the decrement: with 6 lanes the body runs for 5 down to 1, and lane 0 is
  // left alone.
  for (unsigned lane = m_lanes; lane-- > 1;) {
    // Zeroed first because Stored would otherwise carry the old flag over. The turn bytes need no
    // such step, as the insert overwrites them unflagged.
    m_laneBytes[lane] = 0;
    InsertJamLane(lane, (unsigned char)cache.getEdgeSpeed(m_ndx->lane2edge(lane)), false, false);
  }
  return true;
}

void jRgJamData::SetNdxBase(jRgNdxBase* ndx) {
  // A null index only detaches the store and leaves the bytes in place.
  if (ndx && !(m_lanes == 2 * ndx->getAmEdge() && m_links == ndx->getLnkTot())) {
    Release();
    ndx = nullptr;
  }
  m_ndx = ndx;
}

void jRgJamData::Finalize(bool keep) {
  chkMemLock(m_block);
  if (!keep) Release();
}

void jRgJamData::UnlockMemory() { chkMemUnlock(m_block); }

void jRgJamData::markLane(unsigned lane) {
  if (m_mark) m_marks.set_value(lane);
}

// This overwrites the turn bytes, so whole-lane values have to go in before values for single
// turns. A turn flagged at 20 becomes an unflagged 60 when its lane is inserted afterwards at 60.
bool jRgJamData::InsertJamLane(unsigned lane, unsigned char speed, bool jam, bool mark) {
  if (!m_ndx) return false;
  if (lane >= m_lanes) {
    trace("VIn");
    return false;
  }
  if (mark) markLane(lane);
  m_laneBytes[lane] = Stored(m_laneBytes[lane], speed, jam);
  for (bool on = m_ndx->turnloop_start(lane, false); on; on = m_ndx->turnloop_next()) {
    // The cast turns a negative turn number into a very large one, so the single range test below
    // rejects it too.
    const unsigned turn = unsigned(m_ndx->turnloop_cur_turn());
    if (turn >= m_links) {
      trace("VIn");
      continue;
    }
    m_turnBytes[turn] = uint8_t(speed & kJamNoSpeed);
  }
  return true;
}

bool jRgJamData::InsertJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool mark) {
  if (!m_ndx) return false;
  if (lane >= m_lanes) {
    trace("VIn");
    return false;
  }
  if (mark) markLane(lane);
  // The lane has been marked already, hence false for the mark. A target that no turn leads to
  // writes nothing and still returns true.
  if (targetLane == 0) return InsertJamLane(lane, speed, jam, false);
  for (bool on = m_ndx->turnloop_start(lane, true); on; on = m_ndx->turnloop_next()) {
    if (m_ndx->turnloop_cur_lane() != targetLane) continue;
    // The U-turn pseudo-turn has no record to hold a value.
    const int turn = m_ndx->turnloop_cur_turn();
    if (turn < 0) return true;
    if (unsigned(turn) >= m_links) {
      trace("VIn");
      return false;
    }
    m_turnBytes[turn] = Stored(m_turnBytes[turn], speed, jam);
    return true;
  }
  return true;
}

bool jRgJamData::SetTurnByte(unsigned turn, uint8_t byte) {
  if (turn >= m_links || !m_turnBytes) {
    trace("VIn");
    return false;
  }
  // Written as given, without Stored, so this can also clear a jam flag.
  m_turnBytes[turn] = byte;
  return true;
}

bool jRgJamData::InsertJamEdge(int edge, int targetEdge, unsigned char speed, bool jam, bool mark) {
  if (!m_ndx) return false;
  // Edge 0 means no target and becomes lane 0, the whole-lane case, without asking the index.
  const unsigned target = targetEdge ? m_ndx->edge2lane(targetEdge) : 0;
  return InsertJamLane(m_ndx->edge2lane(edge), target, speed, jam, mark);
}

unsigned char jRgJamData::GetLaneSpeed(unsigned lane, unsigned char dflt) const {
  if (!m_lanes || !m_laneBytes) return dflt;
  if (lane >= m_lanes) {
    trace("VIn");
    return dflt;
  }
  // The flag is dropped, so background values are returned like jams. A byte not yet written reads
  // as 0, not as dflt.
  return (unsigned char)(m_laneBytes[lane] & kJamNoSpeed);
}

unsigned char jRgJamData::GetEdgeSpeed(int edge) const { return m_ndx ? GetLaneSpeed(m_ndx->edge2lane(edge), 0) : 0; }

void jRgJamData::GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const {
  if (!m_ndx) return;
  if (lane >= m_lanes) {
    trace("VIn");
    return;
  }
  if (m_mark && !m_marks.get_value(lane)) return;
  unsigned reported = 0;
  for (bool on = m_ndx->turnloop_start(lane, false); on; on = m_ndx->turnloop_next()) {
    const unsigned turn = unsigned(m_ndx->turnloop_cur_turn());
    if (turn >= m_links) {
      trace("VIn");
      continue;
    }
    const uint8_t b = m_turnBytes[turn];
    if ((b & kJamNoSpeed) == kJamNoSpeed || !(b & kJamFlag)) continue;
    // The sink is called in the middle of the turn loop, so it must not start another one on the
    // same index.
    sink.sink((unsigned char)(b & kJamNoSpeed), m_ndx->turnloop_cur_lane());
    ++reported;
  }
  const uint8_t own = m_laneBytes[lane];
  // Flagged turns at 20 and 40 with an own value of 35 report all three; a single flagged turn at
  // 20 reports only that 20.
  if ((own & kJamNoSpeed) != kJamNoSpeed && (own & kJamFlag) && reported != 1)
    sink.sink((unsigned char)(own & kJamNoSpeed), 0);
}
