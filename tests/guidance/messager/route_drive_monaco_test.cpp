// A drive on the writer's Monaco map (one-way streets announced): two route
// pieces the route maker makes (the first ending at a via point), described by
// the route information and driven as 1 Hz fixes along their polylines at the
// edges' speeds, a slow start and a stop at the via point. Each fix is matched
// by the nearest edge search and handed to the messager, whose prompts go
// through the voice manager onto the command stream with the sample pack.
// Map data © OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "guidance/messager/route_messager.h"
#include "guidance/route_info/route_info_manager.h"
#include "guidance/route_maker/monaco_maker.h"
#include "guidance/voice/voice_manager.h"
#include "platform/command_interface.h"
#include "routing/snapping/nearest_edge.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kEarthMetres = 6371000;

std::vector<std::string> g_sent;

struct Controller : CVxCommand {
  bool GetVolume(int &v) override {
    v = 5;
    return true;
  }
};

class ChartCache : public jRouChartEdgeCacheBase {
 public:
  explicit ChartCache(jCtxChartBase *c) : chart(c) {}
  jCtxChartBase *get_ctx_chart() override { return chart; }
  jCtxChartBase *chart;
};

// Plays through the voice manager and keeps each prompt's waves, with the
// manoeuvre the messager was heading for when it was said.
struct Ear : VxPlayWave {
  struct Prompt {
    std::vector<std::string> waves;
    int piece = 0;
    unsigned turnEdge = 0;
    unsigned carEdge = 0;
    unsigned second = 0;
  };
  VXVoiceManagerImpl *voices = nullptr;
  std::vector<Prompt> prompts;
  std::vector<std::string> open;
  void PlayWave(const vxchar *name, bool sync) override {
    voices->PlayWave(name, sync);
    if (sync) {
      open.emplace_back(name, name + std::char_traits<vxchar>::length(name));
    } else {
      prompts.push_back({open});
      open.clear();
    }
  }
};

bool isFile(const std::string &path) { return std::ifstream(path, std::ios::binary).good(); }

std::u16string widened(const std::string &s) { return std::u16string(s.begin(), s.end()); }

int distanceWord(const std::string &w) { return w.size() == 6 && w.rfind("in", 0) == 0 ? std::stoi(w.substr(2)) : -1; }

// The word a double turn is said with: both of its turns at once.
bool isDoubleTurnWord(const std::string &w) {
  return w == "leftagainleft" || w == "leftthenright" || w == "rightthenleft" || w == "rightagainright";
}

// The words a manoeuvre's prompt ends with.
bool isManoeuvreWord(const std::string &w) {
  static const char *words[] = {"turnleft",   "turnright", "keepleft", "keepright", "keepcenter", "uturn", "uturnleft",
                                "uturnright", "uturnasap", "exitleft", "exit",      "finish",     "stop",  "mapchange"};
  for (const char *x : words)
    if (w == x) return true;
  return isDoubleTurnWord(w);
}

class MonacoDrive : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    g_sent.clear();
    VxSetVoiceLinks({nullptr, [](const char *text) { g_sent.push_back(text); }});
    VxSetCommandProcessor(&controller);
    voices.MakeVoicePackList(nullptr);
    ear.voices = &voices;
    ASSERT_NO_FATAL_FAILURE(road.Open());
    chart = road.chart;
    graph = road.graph;
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    VxSetVoiceLinks({});
  }
  cGeoPoint RandomPoint(std::mt19937 &rng) {
    for (;;) {
      const auto &e = listing.edges[rng() % listing.edges.size()];
      const auto &pts = listing.points.at(e.number);
      if (pts.size() < 2) continue;
      const size_t k = rng() % (pts.size() - 1);
      return road.Geo((pts[k].first + pts[k + 1].first) / 2.0, (pts[k].second + pts[k + 1].second) / 2.0);
    }
  }
  static unsigned Manoeuvres(const CRsInfoData &info) {
    unsigned n = 0;
    for (const CRsEdgeInfo &e : info.Edges()) n += e.turn.kind != c_rs_none && e.turn.kind != c_rs_finish;
    return n;
  }
  // A prompt for this manoeuvre came due less than 4 s after the prompt said
  // before it and was lost, and no later prompt for it was said.
  bool LostInTheGap(int piece, unsigned turnEdge) const {
    const Ear::Prompt *lastSaid = nullptr;
    bool lost = false;
    for (const Ear::Prompt &p : ear.prompts) {
      const bool mine = p.piece == piece && p.turnEdge == turnEdge;
      if (!p.waves.empty()) {
        if (mine) lost = false;
        lastSaid = &p;
      } else if (mine && lastSaid && p.second - lastSaid->second < 4) {
        lost = true;
      }
    }
    return lost;
  }
  GEO_POINT Geo(double x, double y) const { return road.Geo(x, y); }
  static double Metres(const GEO_POINT &a, const GEO_POINT &b) {
    const double dy = (b.lat - a.lat) / kDegrees, dx = (b.lon - a.lon) / kDegrees * std::cos(a.lat / kDegrees);
    return kEarthMetres * std::hypot(dx, dy);
  }

  // Drives `info` from its start to its end: `slow` fixes at 3 km/h, then
  // each edge at its own speed, then `stand` fixes standing at the end.
  void Drive(const vx_shared_ptr<CRsInfoData> &info, int pieceNumber, unsigned slow, unsigned stand) {
    const CRsInfoData &d = *info.GetRef();
    const jRcOnMap &p = d.Piece();
    jRcPolyRouteInfo summary;
    summary.clear();
    messager.SetRouteInfoData(info, unsigned(pieceNumber), summary);
    // The polyline in metres, with the route edge each segment belongs to.
    std::vector<double> at{0};
    std::vector<unsigned> segEdge;
    std::vector<GEO_POINT> geo;
    for (const jXY &q : p.points) geo.push_back(Geo(q.x, q.y));
    for (size_t i = 0; i + 1 < p.points.size(); ++i) {
      at.push_back(at.back() + Metres(geo[i], geo[i + 1]));
      unsigned e = 0;
      while (e + 1 < p.pointIndexes.size() && p.pointIndexes[e + 1] <= i) ++e;
      segEdge.push_back(e);
    }
    const double total = at.back();
    double s = 0;
    size_t seg = 0;
    unsigned preferred = 0;
    for (unsigned fix = 0;; ++fix) {
      while (seg + 1 < segEdge.size() && at[seg + 1] <= s) ++seg;
      const CRsEdgeInfo &edge = d.Edges()[segEdge[seg]];
      const double roadMs = edge.time.value > 0 ? edge.length.value / edge.time.value : 10;
      const bool standing = s >= total;
      const double ms = standing ? 0 : fix < slow ? 3 / 3.6 : roadMs;
      const double len = at[seg + 1] - at[seg];
      const double t = len > 0 ? std::min(1.0, (std::min(s, total) - at[seg]) / len) : 0;
      const jXY &a = p.points[seg];
      const jXY &b = p.points[seg + 1];
      const cDblPoint here{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      const GEO_POINT ga = geo[seg], gb = geo[seg + 1];
      const double course = std::atan2((gb.lon - ga.lon) * std::cos(ga.lat / kDegrees), gb.lat - ga.lat) * kDegrees;
      CRouteCarPos pos;
      pos.point = pos.fix = Geo(here.x, here.y);
      pos.hdop = 1;
      pos.course = course < 0 ? course + 360 : course;
      pos.speed = ms * 3.6;
      pos.stop = standing;
      Feed(d, pos, here, preferred, pieceNumber, segEdge[seg]);
      if (standing && ++standingFixes >= stand) break;
      s += ms;
      ASSERT_LT(fix, 3000u);
    }
    standingFixes = 0;
  }
  // `driving` is the index of the route edge the car is on: a route that
  // drives one edge both ways holds it twice, and the fix names it with the
  // sign of the way it is driven now.
  void Feed(const CRsInfoData &d, const CRouteCarPos &pos, const cDblPoint &here, unsigned &preferred,
            int pieceNumber, unsigned driving) {
    tick += 1000;
    unsigned edge = 0;
    bool forward = false, backward = false;
    CPointOnEdgeInfoEx poe;
    const int found = GetNearestEdgeEx(*chart, *graph->RouGraphInfo(), here, vx_unit::c_angle(pos.course), 30, 60,
                                       preferred, 2, true, false, cache, nullptr, edge, forward, backward, poe, false);
    int number = 0;
    if (found) {
      const int routeEdge = d.Piece().edges[driving];
      if (unsigned(std::abs(routeEdge)) == edge)
        number = routeEdge;
      else
        number = d.FindEdgeIndex(int(edge)) >= 0 ? int(edge) : d.FindEdgeIndex(-int(edge)) >= 0 ? -int(edge) : int(edge);
      preferred = edge;
    }
    const bool onRoute = found && d.FindEdgeIndex(number) >= 0;
    const GEO_POINT matched = found ? Geo(poe.point.x, poe.point.y) : pos.point;
    // Junctions behind the car when it first goes faster than 4 km/h were
    // passed while the messager stayed silent: no prompt could be said.
    if (!moved) mutedBehind[pieceNumber] = std::max(mutedBehind[pieceNumber], driving);
    if (pos.speed > CRouMessager::kMovingKmh) moved = true;
    const size_t before = ear.prompts.size();
    messager.SetRoutePosition(pos, tick, matched, poe, number, graph, true, onRoute, found != 0);
    const jRouAccStateOnRoute &st = messager.State();
    for (size_t i = before; i < ear.prompts.size(); ++i) {
      ear.prompts[i].piece = pieceNumber;
      ear.prompts[i].turnEdge = st.data.turnEdge;
      ear.prompts[i].carEdge = st.data.curEdge;
      ear.prompts[i].second = tick / 1000;
      EXPECT_TRUE(moved) << "a prompt before the car first went faster than 4 km/h";
    }
    if (st.data.turnEdge != jRouAccStateOnRoute::kNoEdge) {
      double &far = farthest[{pieceNumber, st.data.turnEdge}];
      far = std::max(far, st.DistToTurnMet());
    }
    // The manoeuvres the panel shows, in the order they appear.
    if (st.data.turnEdge != jRouAccStateOnRoute::kNoEdge &&
        (shown.empty() || shown.back().first != pieceNumber || shown.back().second.first != st.data.turnEdge))
      shown.push_back({pieceNumber, {st.data.turnEdge, st.data.crossType}});
  }

  Controller controller;
  const std::string root = VX_VOICE_PACKS;
  VXVoiceManagerImpl voices{widened(root + "/voice/").c_str()};
  Ear ear;
  vxtest::MakerOnRoadMap road{{"monaco_one_way", 114500}};
  const vxtest::RoadListing &listing = road.listing;
  jRouterGraph *graph = nullptr;
  jCtxChartBase *chart = nullptr;
  ChartCache cache{nullptr};
  CRouMessager messager;
  uint32_t tick = 100000;
  unsigned standingFixes = 0;
  bool moved = false;
  std::vector<std::pair<int, std::pair<unsigned, int>>> shown;
  std::set<std::pair<int, unsigned>> skipped;
  std::map<int, unsigned> mutedBehind;
  // Per manoeuvre the farthest the car was from it while it was the next one.
  std::map<std::pair<int, unsigned>, double> farthest;
  // The prompter speaks only farther than 1 m from the manoeuvre: one that
  // was next only for fixes within 1 m of it (a few-metre edge met at 1 Hz)
  // cannot be prompted.
  bool OnlyNextWithinAMetre(int piece, unsigned turnEdge) const {
    const auto it = farthest.find({piece, turnEdge});
    return it != farthest.end() && it->second <= 1;
  }
};

TEST_P(MonacoDrive, PromptsFollowTheRouteFromASlowStartThroughAViaPointToTheFinish) {
  cache.chart = chart;
  messager.SetWavePlayer(&ear);
  // Three points whose two pieces are long enough to hold manoeuvres.
  std::mt19937 rng(GetParam());
  jRcOnMap first, second;
  vx_shared_ptr<CRsInfoData> info[2];
  CRsInfoManager made[2];
  bool ok = false;
  for (unsigned tries = 0; !ok && tries < 60; ++tries) {
    const cGeoPoint a = RandomPoint(rng), v = RandomPoint(rng), b = RandomPoint(rng);
    first = jRcOnMap();
    second = jRcOnMap();
    if (!road.Route(a, v, first, 2 * tries) || !road.Route(v, b, second, 2 * tries + 1)) continue;
    if (first.length.value < 900 || second.length.value < 900) continue;
    first.finishKind = ERouBoundType::kViaPoint;
    second.finishKind = ERouBoundType::kRouteEnd;
    if (!made[0].Make(first, &second) || !made[1].Make(second, nullptr)) continue;
    info[0] = made[0].Data();
    info[1] = made[1].Data();
    ok = Manoeuvres(*info[0].GetRef()) >= 2 && Manoeuvres(*info[1].GetRef()) >= 2;
  }
  ASSERT_TRUE(ok);
  Drive(info[0], 0, 8, 6);
  Drive(info[1], 1, 5, 3);

  // Every command names a file of the sample pack or is the end mark.
  ASSERT_GT(g_sent.size(), 10u);
  const std::string endMark = root + "/voice/en/sample/.en.wav";
  for (std::string c : g_sent) {
    if (c == endMark) continue;
    ASSERT_EQ(c.back(), '*') << c;
    c.pop_back();
    EXPECT_TRUE(isFile(c)) << c;
  }
  // The panel shows each piece's manoeuvres in route order, ending with the
  // stop at the via point and the finish; a manoeuvre whose way from the one
  // before is shorter than a second's drive may pass between two fixes.
  for (int piece = 0; piece < 2; ++piece) {
    SCOPED_TRACE(testing::Message() << "piece " << piece);
    const CRsInfoData &d = *info[piece].GetRef();
    std::vector<unsigned> seen;
    int last = 0;
    for (const auto &s : shown)
      if (s.first == piece) {
        seen.push_back(s.second.first);
        const CRsEdgeTurn &turn = d.Edges()[s.second.first].turn;
        if (turn.announce && turn.kind != c_rs_center && turn.kind != c_rs_special) {
          EXPECT_NE(s.second.second, 0) << "edge " << s.second.first << " kind " << turn.kind;
        }
        last = s.second.second;
      }
    size_t k = 0;
    double since = 0;
    for (const CRsEdgeInfo &e : d.Edges()) {
      since += e.length.value;
      if (e.turn.kind == c_rs_none) continue;
      if (k < seen.size() && seen[k] == e.index) {
        ++k;
      } else {
        EXPECT_LT(since, 30) << "manoeuvre at edge " << e.index << " never shown";
        skipped.insert({piece, e.index});
      }
      since = 0;
    }
    EXPECT_EQ(k, seen.size()) << "shown out of route order";
    EXPECT_EQ(last, piece == 0 ? int(c_cross_stop) : int(c_cross_finish));
  }
  // Per manoeuvre: distance words only falling, the final prompt (no
  // distance word) said before its junction is passed, as the "then" part
  // of the manoeuvre before it, or, behind a double turn, by that turn's
  // double-turn word; "stop" and "finish" at the ends. A
  // manoeuvre right behind the one before (soon-next and immediately flags,
  // neither a roundabout nor a double turn before it) must be said as that
  // "then" part, with no distance word. Otherwise a prompt that falls due
  // less than 4 s after the one said before is lost (only the end mark goes
  // out): only then may a manoeuvre lack its final prompt, or when it was
  // passed before the car first moved, or was next only within a metre of it.
  std::map<std::pair<int, unsigned>, std::vector<const Ear::Prompt *>> byTurn;
  for (const Ear::Prompt &p : ear.prompts) {
    if (p.waves.empty()) continue;  // a prompt dropped within the gap: the end mark alone
    byTurn[{p.piece, p.turnEdge}].push_back(&p);
  }
  for (int piece = 0; piece < 2; ++piece) {
    const CRsInfoData &d = *info[piece].GetRef();
    unsigned before = 0;
    bool hadBefore = false;
    bool thenDue = false, doubleBefore = false;
    for (const CRsEdgeInfo &e : d.Edges()) {
      if (e.turn.kind == c_rs_none) continue;
      const unsigned previous = before;
      const bool hadPrevious = hadBefore;
      const bool saidAsThen = thenDue;
      const bool secondOfDouble = doubleBefore;
      before = e.index;
      hadBefore = true;
      doubleBefore = e.turn.announce && e.turn.double_turn;
      thenDue = e.turn.announce && e.turn.soon_next && e.turn.immediately && !e.turn.double_turn &&
                e.turn.kind != c_rs_circle;
      if (mutedBehind.count(piece) && e.index < mutedBehind[piece]) skipped.insert({piece, e.index});
      if (!e.turn.announce || skipped.count({piece, e.index})) continue;
      SCOPED_TRACE(testing::Message() << "piece " << piece << " manoeuvre at edge " << e.index);
      const auto &said = byTurn[{piece, e.index}];
      int lastDistance = 1 << 30;
      bool final = false;
      for (const Ear::Prompt *p : said) {
        EXPECT_LE(p->carEdge, e.index);
        const int w = distanceWord(p->waves.front());
        if (w >= 0) {
          EXPECT_FALSE(final) << "a distance word after the final prompt";
          EXPECT_LT(w, lastDistance) << p->waves.front();
          lastDistance = w;
        } else {
          for (const std::string &word : p->waves) final = final || isManoeuvreWord(word);
        }
      }
      // Said as the "then" part of the manoeuvre before it, or as the second
      // turn of its double-turn word in that one's final prompt.
      const Ear::Prompt *asThen = nullptr;
      if (hadPrevious)
        for (const Ear::Prompt *p : byTurn[{piece, previous}]) {
          const auto then = std::find(p->waves.begin(), p->waves.end(), "then");
          if (then != p->waves.end() && then + 1 != p->waves.end() && distanceWord(*(then + 1)) < 0) {
            final = true;
            asThen = p;
          }
          if (secondOfDouble && distanceWord(p->waves.front()) < 0 &&
              std::find_if(p->waves.begin(), p->waves.end(), isDoubleTurnWord) != p->waves.end())
            final = true;
        }
      std::string heard;
      for (const Ear::Prompt *p : said) {
        heard += " [";
        for (const std::string &w : p->waves) heard += " " + w;
        heard += " ]";
      }
      if (saidAsThen && !skipped.count({piece, previous}) && !OnlyNextWithinAMetre(piece, previous)) {
        EXPECT_TRUE(final) << "not said after \"then\", kind " << e.turn.kind << ", heard" << heard;
      } else if (!final) {
        EXPECT_TRUE(LostInTheGap(piece, e.index) || OnlyNextWithinAMetre(piece, e.index))
            << "no final prompt, kind " << e.turn.kind << ", heard" << heard;
      }
      // The end's word: in its own last prompt, or as the "then" part of the
      // manoeuvre before it when the last edge is too short for a prompt.
      if (e.turn.kind == c_rs_finish) {
        const char *word = piece == 0 ? "stop" : "finish";
        const bool ownWord = !said.empty() && std::find(said.back()->waves.begin(), said.back()->waves.end(),
                                                        word) != said.back()->waves.end();
        const bool thenWord =
            asThen && std::find(asThen->waves.begin(), asThen->waves.end(), word) != asThen->waves.end();
        EXPECT_TRUE(ownWord || thenWord) << word << " not said, heard" << heard;
      }
    }
  }
}

// Drives of a few seeds, each its own three points: among them a start on a
// few-metre edge, a route that drives one edge both ways, a last edge too
// short for its own prompt and a keep met only within a metre of it.
INSTANTIATE_TEST_SUITE_P(Seeds, MonacoDrive, ::testing::Values(78u, 4u, 5u, 7u, 11u, 20u));

}  // namespace
