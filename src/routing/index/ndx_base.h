// jRgNdxBase, the lane graph as the searches, route graphs and updates see
// it (edges 1..n-1, lane = signed edge + n, one turn cursor per index), its
// forwarding adaptor TRgNdxBase<T> and owning form TRgNdxOwn, and the two
// adjacency helpers over any index. Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "routing/chart/ndx_identity.h"

class jRgNdxBase : public VxOwnNewDelete {
 public:
  virtual ~jRgNdxBase() = default;
  virtual bool load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
                    const vxchar* path) = 0;
  virtual bool save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) = 0;
  // Re-derives the per-lane flags after the route index cache's edge states changed.
  virtual void syncronize() = 0;
  virtual unsigned edge2lane(int edge) const = 0;
  virtual int lane2edge(unsigned lane) const = 0;
  virtual unsigned lane2absedge(unsigned lane) const = 0;
  // n, the edge count including the non-existent edge 0.
  virtual unsigned getAmEdge() const = 0;
  virtual unsigned getLnkTot() const = 0;
  virtual unsigned getEdgeLength(unsigned edge) const = 0;
  virtual unsigned roundEdgeLength(unsigned length) const = 0;
  virtual bool isLaneOpen(unsigned lane) const = 0;
  virtual bool isNastyLane(unsigned lane) const = 0;
  virtual bool isBoundLane(unsigned lane) const = 0;
  virtual unsigned getTurnLength() const = 0;
  // The cursor: one enumeration at a time per index.
  virtual bool turnloop_start(unsigned lane, bool withUTurn) = 0;
  virtual bool turnloop_next() = 0;
  // -1 for the U-turn pseudo-turn.
  virtual int turnloop_cur_turn() const = 0;
  virtual unsigned turnloop_cur_lane() const = 0;
  // Units of 2 degrees, multiples of 45.
  virtual int turnloop_cur_angle() const = 0;
  virtual bool turnloop_cur_noturn() const = 0;
  virtual void turnloop_cur_set_noturn(bool noTurn) = 0;
  virtual bool reload(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
                      const vxchar* path) = 0;
};

// Every operation forwarded to the data object T, which has the same members.
template <class T>
class TRgNdxBase : public jRgNdxBase {
 public:
  virtual T& data() = 0;
  virtual const T& data() const = 0;

  bool load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
            const vxchar* path) override {
    return data().load(s, params, identity, path);
  }
  bool save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) override { return data().save(s, identity); }
  void syncronize() override { data().syncronize(); }
  unsigned edge2lane(int edge) const override { return data().edge2lane(edge); }
  int lane2edge(unsigned lane) const override { return data().lane2edge(lane); }
  unsigned lane2absedge(unsigned lane) const override { return data().lane2absedge(lane); }
  unsigned getAmEdge() const override { return data().getAmEdge(); }
  unsigned getLnkTot() const override { return data().getLnkTot(); }
  unsigned getEdgeLength(unsigned edge) const override { return data().getEdgeLength(edge); }
  unsigned roundEdgeLength(unsigned length) const override { return data().roundEdgeLength(length); }
  bool isLaneOpen(unsigned lane) const override { return data().isLaneOpen(lane); }
  bool isNastyLane(unsigned lane) const override { return data().isNastyLane(lane); }
  bool isBoundLane(unsigned lane) const override { return data().isBoundLane(lane); }
  unsigned getTurnLength() const override { return data().getTurnLength(); }
  bool turnloop_start(unsigned lane, bool withUTurn) override { return data().turnloop_start(lane, withUTurn); }
  bool turnloop_next() override { return data().turnloop_next(); }
  int turnloop_cur_turn() const override { return data().turnloop_cur_turn(); }
  unsigned turnloop_cur_lane() const override { return data().turnloop_cur_lane(); }
  int turnloop_cur_angle() const override { return data().turnloop_cur_angle(); }
  bool turnloop_cur_noturn() const override { return data().turnloop_cur_noturn(); }
  void turnloop_cur_set_noturn(bool noTurn) override { data().turnloop_cur_set_noturn(noTurn); }
  bool reload(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
              const vxchar* path) override {
    return data().reload(s, params, identity, path);
  }
};

// Holds the data object by value, made from its source (the route index
// cache the lane graph asks for per-direction states).
template <class T, class Src>
struct TRgNdxHolder {
  explicit TRgNdxHolder(Src& source) : m_data(source) {}
  T m_data;
};

template <class T, class Src, class Holder = TRgNdxHolder<T, Src>>
class TRgNdxOwn : public TRgNdxBase<T> {
 public:
  explicit TRgNdxOwn(Src& source) : m_holder(source) {}
  T& data() override { return m_holder.m_data; }
  const T& data() const override { return m_holder.m_data; }

 private:
  Holder m_holder;
};

// A turn leads from the lane of e1 straight to the lane of e2 (U-turn not offered).
bool is_edges_agjacent(jRgNdxBase& index, int e1, int e2);
// Appends the signed edges of the open targets of the turns out of e's lane;
// nothing for a bound lane.
void get_agjacent_edges(jRgNdxBase& index, int e, vx_vector<int>& out);
