/*
 * Answers speed questions for one lane, either from the route index cache or by asking a list of
 * sources in order until one has something to say. Averages are made by running a source's own
 * speed report into a small collecting sink. The closure tests combine the index's open state with
 * these answers, where 255 means no value and 0 is a real answer.
 */
#include "routing/jam_data/jam_data_access.h"

#include "routing/index/ndx_base.h"
#include "routing/index/ndx_cache.h"

namespace {

class c_average_sink : public CJamDataAccessIFace::c_lane_speeds_sink {
 public:
  void sink(unsigned char speed, unsigned) override {
    m_sum += speed;
    ++m_count;
  }
  unsigned count() const override { return m_count; }
  // The division truncates: 30, 45 and 50 sum to 125 and give 41. The count test also keeps an
  // empty sink from dividing by zero.
  unsigned char average() const { return m_count ? (unsigned char)(m_sum / m_count) : kJamNoValue; }

 private:
  unsigned m_sum = 0, m_count = 0;
};

}  // namespace

unsigned char CJamDataAccessIFace::GetLaneAverageSpeed(unsigned lane) const {
  c_average_sink s;
  GetLaneSpeeds(lane, s);
  return s.average();
}

unsigned char CJamDataNdxAccess::GetLaneAnySpeed(unsigned lane) const {
  jRgNdxCache* cache = NdxCache();
  jRgNdxBase* ndx = RgNdx();
  if (!cache || !ndx) return kJamNoValue;
  return (unsigned char)cache->getEdgeSpeed(ndx->lane2edge(lane));
}

void CJamDataNdxAccess::GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const {
  sink.sink(GetLaneAnySpeed(lane), 0);
}

namespace {

typedef unsigned char (CJamDataAccessIFace::*c_lane_read)(unsigned) const;

unsigned char FirstAnswer(const CJamDataCompositeAccess& c, c_lane_read read, unsigned lane) {
  for (unsigned i = 0; i < c.JdcaCount(); ++i) {
    const CJamDataAccessIFace* s = c.JdcaJamData(i);
    if (!s || !s->IsValid()) continue;
    const unsigned char v = (s->*read)(lane);
    // A 0 counts as an answer, so a closure reported by an earlier source hides the speeds of
    // later ones.
    if (v != kJamNoValue) return v;
  }
  return kJamNoValue;
}

}  // namespace

unsigned char CJamDataCompositeAccess::GetLaneAnySpeed(unsigned lane) const {
  return FirstAnswer(*this, &CJamDataAccessIFace::GetLaneAnySpeed, lane);
}

unsigned char CJamDataCompositeAccess::GetLaneAverageSpeed(unsigned lane) const {
  return FirstAnswer(*this, &CJamDataAccessIFace::GetLaneAverageSpeed, lane);
}

void CJamDataCompositeAccess::GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const {
  for (unsigned i = 0; i < JdcaCount(); ++i) {
    const CJamDataAccessIFace* s = JdcaJamData(i);
    if (!s || !s->IsValid()) continue;
    s->GetLaneSpeeds(lane, sink);
    // The sink has to arrive empty: a count left from earlier use would end the loop after the
    // first valid source.
    if (sink.count() != 0) return;
  }
}

bool CJamDataCompositeAccess::IsValid() const {
  for (unsigned i = 0; i < JdcaCount(); ++i) {
    const CJamDataAccessIFace* s = JdcaJamData(i);
    if (s && s->IsValid()) return true;
  }
  return false;
}

bool IsOneLaneClosed(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, unsigned lane) {
  if (ndx.isLaneOpen(lane)) return false;
  const unsigned char v = jams.GetLaneAnySpeed(lane);
  return v == 0 || v == kJamNoValue;
}

bool IsEdgeClosed(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, int edge) {
  // One direction that is not closed keeps the whole edge from counting as closed.
  return IsOneLaneClosed(ndx, jams, ndx.edge2lane(edge)) && IsOneLaneClosed(ndx, jams, ndx.edge2lane(-edge));
}
