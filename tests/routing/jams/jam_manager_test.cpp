// The jam manager against the loopback jam server, driven the way the
// program drives it: the server-protocol manager ticked on the tick seam,
// the socket reports pumped on the test's thread. Jam use off, full and
// delta blocks (packed and stored, on the right and on a wrong base, of the
// wrong size), updates, refusals and dropped sockets with the status and
// the error prompt, sources and references, stale jams, a catalog change
// while an exchange runs, and the manager going while one runs.
#include "routing/jams/jam_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/neighbour_services.h"
#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "routing/cache_files_tool.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;
constexpr double kMinute = 1.0 / 1440;

using Query = CJamManager::c_query_jam;
using Status = CJamManager::c_inet_info;

struct Event {
  char kind;  // 'u' update, 'j' jams, 'c' clear, 'a' all maps proceeded
  unsigned map;
  std::string bytes;
  uint32_t jamKind;
  unsigned extra;
  double dateTime;
  bool stale;
};

struct Listener : CJamManNotifier {
  void JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) override {
    events.push_back({'u', map, std::string(static_cast<const char*>(data), size), 0, 0, 0, false});
  }
  void JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind, unsigned char extra,
                      double dateTime, bool stale) override {
    events.push_back({'j', map, std::string(static_cast<const char*>(data), size), kind, extra, dateTime, stale});
  }
  void JmnClearJams(unsigned map) override { events.push_back({'c', map, "", 0, 0, 0, false}); }
  void JmnAllMapsProceeded() override { events.push_back({'a', 0, "", 0, 0, 0, false}); }
  // The last jams handed for the map, or null.
  const Event* LastJams(unsigned map) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if ((it->kind == 'j' || it->kind == 'c') && it->map == map) return &*it;
    return nullptr;
  }
  unsigned Count(char kind) const {
    unsigned n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }
  std::vector<Event> events;
};

struct Users : CSrvProtSourceOfUserData {
  CSrvProtUserData* GetUserData() override {
    return new CSrvProtUserData(u"driver1", u"pw", 41216, nullptr, "CODE", "DATA", 4);
  }
};

struct Player : VxPlayWave {
  void PlayWave(const vxchar* name, bool) override { played.push_back(std::u16string(name)); }
  std::vector<std::u16string> played;
};

std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + size_t(seed) * 13) % 127);
  return s;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

class JamManager : public ::testing::Test {
 protected:
  JamManager() : clocks(1000, kNoon), catalog(nullptr) {
    for (const char* name : {"closed_roads", "nearest_edges"}) {
      const std::string path = std::string(VX_ROAD_MAPS) + "/" + name + ".vxmap";
      catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    }
    uid0 = catalog.GetMapCtlgInfo(0).UniqueId();
    uid1 = catalog.GetMapCtlgInfo(1).UniqueId();
    jm.reset(new CJamManager(catalog, nullptr, &history, &pm, &users));
    const std::string folder = dir.str();
    jm->SetJamFolder(std::u16string(folder.begin(), folder.end()).c_str());
    CInetAddr a;
    a.host = u"127.0.0.1";
    a.port = server.Port();
    jm->SetJamUpdaterInetAddr(&a);
    jm->SetPlayWave(&player);
    jm->SetJamUsage(true);
    // The manager's entry is stamped on the first tick.
    pm.TimerFunc(vxtest::TestTick());
  }

  void Ask(unsigned source, std::vector<unsigned> maps, Listener& l) {
    jm->SetNotifier(source, &l);
    jm->QueryJam(source, unsigned(maps.size()), maps.data());
  }
  // One exchange with the next script, started at once; true when it ended.
  bool Exchange(const vxtest::JuxiScript& script) {
    server.Script(script);
    jm->ReceiveJamsImmediately();
    const int closed = history.closed;
    return vxtest::RunUntil(pm, [&] { return history.closed > closed; }, &vxtest::TestTick(), 1);
  }
  bool Exchange(std::vector<vxtest::JuxiBlock> blocks) {
    vxtest::JuxiScript s;
    for (const auto& b : blocks) s.blocks.push_back(b.Bytes());
    return Exchange(s);
  }
  // The extra words of the last query block for a unique id.
  vxtest::JuxiQuery LastQuery(uint32_t uid) {
    const auto seen = server.Seen();
    for (const auto& q : seen.back().queries)
      if (q.uid == uid) return q;
    ADD_FAILURE() << "no query for " << uid;
    return {};
  }
  std::string JamFileDesc(uint32_t revision, const std::string& data, double date, unsigned extra = 10,
                          unsigned kind = 0) {
    const VxMapCtlgInfo r = catalog.GetMapCtlgInfo(0);
    return "{\"date\": " + std::to_string(date) + ", \"unique_id\": " + std::to_string(r.UniqueId()) +
           ", \"map_version\": " + std::to_string(r.Version()) + ", \"router_edges\": " +
           std::to_string(r.RouterEdgesNumber()) + ", \"revision\": " + std::to_string(revision) +
           ", \"kind\": " + std::to_string(kind) + ", \"extra\": " + std::to_string(extra) + ", \"data\": \"" +
           Hex(data) + "\"}";
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks;
  VxMapCatalog catalog;
  uint32_t uid0 = 0, uid1 = 0;
  VXProcessManager pm;
  vxtest::RecordingHistory history;
  Users users;
  Player player;
  vxtest::JamServer server;
  std::unique_ptr<CJamManager> jm;
  Listener route;
};

TEST_F(JamManager, FullBlocksReachTheListenerAndTheCacheFile) {
  Ask(1, {0, 1}, route);
  EXPECT_EQ(jm->GetInetInfo().state, Status::kNone);
  const std::string a = Pattern(300, 1), b = Pattern(40, 2);
  server.Script({false, 1,
                 {vxtest::FullJams(0, uid0, 17, kNoonDays, a, true, 0, 12).Bytes(),
                  vxtest::FullJams(1, uid1, 5, kNoonDays, b, false, 1).Bytes()},
                 {},
                 false});
  jm->ReceiveJamsImmediately();
  vxtest::TestTick() += 1;
  pm.TimerFunc(vxtest::TestTick());
  EXPECT_EQ(jm->GetInetInfo().state, Status::kRunning);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &vxtest::TestTick(), 1));
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
  EXPECT_EQ(jm->GetInetInfo().span, 180000u);
  // The first query: everything wanted, nothing held yet.
  const auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].layoutOk);
  EXPECT_TRUE(seen[0].tailZero);
  ASSERT_EQ(seen[0].queries.size(), 2u);
  const VxMapCtlgInfo r0 = catalog.GetMapCtlgInfo(0);
  // The records go in the order of their unique ids.
  const vxtest::JuxiQuery q0{uid0, uint16_t(r0.Version()), uint16_t(r0.SubVersion()), r0.RouterEdgesNumber(), 0, 7,
                             0, 0};
  EXPECT_EQ(seen[0].queries[uid0 < uid1 ? 0 : 1], q0);
  const Event* j0 = route.LastJams(0);
  ASSERT_NE(j0, nullptr);
  EXPECT_EQ(j0->kind, 'j');
  EXPECT_EQ(j0->bytes, a);
  EXPECT_EQ(j0->extra, 12u);
  EXPECT_EQ(j0->dateTime, kNoonDays);
  EXPECT_FALSE(j0->stale);
  const Event* j1 = route.LastJams(1);
  ASSERT_NE(j1, nullptr);
  EXPECT_EQ(j1->bytes, b);
  EXPECT_EQ(j1->jamKind, 1u);
  EXPECT_EQ(route.events.back().kind, 'a');
  EXPECT_TRUE(jm->AreJamsApplied());
  // The cache file, decoded by our writer's decoder.
  EXPECT_TRUE(vxtest::DecodesTo(dir.str(), "jam", dir.str() + "/closed_roads.jam",
                                JamFileDesc(17, a, kNoonDays, 12)));
  CJamManager::c_map_info info;
  EXPECT_TRUE(jm->GetJamInfo(0, info));
  EXPECT_EQ(info.jamDateTime, kNoonDays);
  // The next exchange tells the server the revisions held.
  ASSERT_TRUE(Exchange(vxtest::JuxiScript{}));
  EXPECT_EQ(LastQuery(uid0).extra1, 17u);
  EXPECT_EQ(LastQuery(uid1).extra1, 5u);
}

TEST_F(JamManager, DeltasApplyOnTheirBaseOnly) {
  Ask(1, {0}, route);
  const std::string s17 = Pattern(200, 1), s18 = Pattern(200, 2), s19 = Pattern(200, 3);
  ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, 17, kNoonDays, s17)}));
  ASSERT_EQ(route.LastJams(0)->bytes, s17);
  struct Step {
    const char* name;
    vxtest::JuxiBlock block;
    std::string held;   // the jams after it ("" none)
    uint32_t revision;  // sent with the next query
  };
  const Step steps[] = {
      // Another base: ignored, the held revision is sent again.
      {"wrong base", vxtest::DeltaJams(0, uid0, 16, s17, 18, s18, kNoonDays), s17, 17},
      {"packed delta", vxtest::DeltaJams(0, uid0, 17, s17, 18, s18, kNoonDays), s18, 18},
      // Stored as it comes (no unpacked size): still the differences.
      {"stored delta", vxtest::DeltaJams(0, uid0, 18, s18, 19, s19, kNoonDays, false), s19, 19},
      // A stored delta of another length cannot apply: the jams go.
      {"short stored delta", vxtest::DeltaJams(0, uid0, 19, s19, 20, s19.substr(0, 150), kNoonDays, false), "", 0},
  };
  for (const Step& st : steps) {
    ASSERT_TRUE(Exchange({st.block})) << st.name;
    const Event* e = route.LastJams(0);
    ASSERT_NE(e, nullptr) << st.name;
    EXPECT_EQ(e->bytes, st.held) << st.name;
    EXPECT_EQ(e->kind, st.held.empty() ? 'c' : 'j') << st.name;
    ASSERT_TRUE(Exchange(vxtest::JuxiScript{})) << st.name;
    EXPECT_EQ(LastQuery(uid0).extra1, st.revision) << st.name;
  }
}

TEST_F(JamManager, AFullBlockOfAnotherSizeIsRefusedThenAccepted) {
  Ask(1, {0}, route);
  ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, 17, kNoonDays, Pattern(100, 1))}));
  const std::string wider = Pattern(120, 2);
  ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, 30, kNoonDays, wider)}));
  EXPECT_EQ(route.LastJams(0)->kind, 'c');
  EXPECT_FALSE(jm->AreJamsApplied());
  // More than LZF can make of the payload: refused before any room is taken.
  vxtest::JuxiBlock huge = vxtest::FullJams(0, uid0, 32, kNoonDays, Pattern(20, 3));
  huge.rawSize = 0xFFFFFF;
  ASSERT_TRUE(Exchange({huge}));
  EXPECT_EQ(route.LastJams(0)->kind, 'c');
  ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, 31, kNoonDays, wider)}));
  EXPECT_EQ(LastQuery(uid0).extra1, 0u);  // the block just accepted was asked for with nothing held
  EXPECT_EQ(route.LastJams(0)->bytes, wider);
}

TEST_F(JamManager, UpdatesReachTheListenerOnceAndTheirFile) {
  Ask(1, {0}, route);
  vxtest::JuxiBlock update;
  update.uid = uid0, update.type = 1, update.revision = 9, update.time = kNoonDays;
  update.payload = "CUPD update bytes";
  vxtest::JuxiBlock badKind = update;
  badKind.kind = 1;
  badKind.payload = "never";
  ASSERT_TRUE(Exchange({badKind, update}));
  ASSERT_EQ(route.Count('u'), 1u);
  EXPECT_EQ(route.events[0].kind, 'u');
  EXPECT_EQ(route.events[0].bytes, "CUPD update bytes");
  EXPECT_EQ(vxtest::ReadBytes(dir.str() + "/closed_roads.prod.upd"), "CUPD update bytes");
  jm->KickNotifiers(nullptr);
  EXPECT_EQ(route.Count('u'), 1u);
}

TEST_F(JamManager, FailuresSetTheStatusAndPromptAtMostEvery15Seconds) {
  Ask(1, {0}, route);
  ASSERT_TRUE(Exchange({false, 7, {}, {}, false}));
  EXPECT_EQ(jm->GetInetInfo().state, Status::kFailed);
  EXPECT_EQ(jm->GetInetInfo().value, 4);
  EXPECT_EQ(player.played, std::vector<std::u16string>{u"errorupdate"});
  EXPECT_EQ(route.events.back().kind, 'a');
  ASSERT_TRUE(Exchange({true, 1, {}, {}, false}));
  EXPECT_EQ(jm->GetInetInfo().value, 3);
  EXPECT_EQ(player.played.size(), 1u);
  vxtest::TestTick() += 15001;
  ASSERT_TRUE(Exchange({false, 1, {vxtest::FullJams(0, uid0, 1, kNoonDays, "x", false).Bytes()}, {}, true}));
  EXPECT_EQ(jm->GetInetInfo().value, 3);
  EXPECT_EQ(player.played.size(), 2u);
  // The block before the drop was kept.
  EXPECT_EQ(route.LastJams(0)->bytes, "x");
  ASSERT_TRUE(Exchange(vxtest::JuxiScript{}));
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
}

TEST_F(JamManager, JamUseOffExchangesNothingAndClearsEachPeriod) {
  jm->SetJamUsage(false);
  Ask(1, {0}, route);
  EXPECT_EQ(jm->GetInetInfo().state, Status::kNone);
  route.events.clear();
  for (int period = 0; period < 2; ++period) {
    vxtest::TestTick() += 175001;
    pm.TimerFunc(vxtest::TestTick());
  }
  EXPECT_EQ(server.Connections(), 0u);
  ASSERT_EQ(route.Count('c'), 2u);
  EXPECT_EQ(route.Count('j'), 0u);
  EXPECT_EQ(route.Count('a'), 2u);
}

TEST_F(JamManager, TheFirstExchangeWaitsEightSecondsThenTheyComeEvery175) {
  // A manager registered now, with no request pending.
  history = vxtest::RecordingHistory();
  jm.reset(new CJamManager(catalog, nullptr, &history, &pm, &users));
  CInetAddr a;
  a.host = u"127.0.0.1";
  a.port = server.Port();
  jm->SetJamUpdaterInetAddr(&a);
  jm->SetJamUsage(true);
  jm->SetNotifier(1, &route);
  unsigned maps[] = {0};
  jm->QueryJam(1, 1, maps);
  jm->Impl().ProcessImmediately();  // the query's request, dropped
  const uint32_t t0 = vxtest::TestTick();
  uint32_t tick = t0;
  pm.TimerFunc(t0);
  pm.TimerFunc(t0 + 8000);
  EXPECT_EQ(history.opened, 0);
  tick = t0 + 8001;
  pm.TimerFunc(tick);
  EXPECT_EQ(history.opened, 1);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 0));
  EXPECT_EQ(server.Connections(), 1u);
  pm.TimerFunc(t0 + 8001 + 175000);
  EXPECT_EQ(history.opened, 1);
  tick = t0 + 8002 + 175000;
  pm.TimerFunc(tick);
  EXPECT_EQ(history.opened, 2);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 1; }, &tick, 0));
}

TEST_F(JamManager, TwoSourcesHoldAMapByReferences) {
  Listener view;
  Ask(1, {0}, route);
  Ask(2, {0, 1}, view);
  ASSERT_NE(jm->Impl().Record(uid0), nullptr);
  EXPECT_EQ(jm->Impl().Record(uid0)->references, 2u);
  jm->QueryJam(1, 0, static_cast<const unsigned*>(nullptr));
  ASSERT_NE(jm->Impl().Record(uid0), nullptr);
  EXPECT_EQ(jm->Impl().Record(uid0)->references, 1u);
  jm->QueryJam(2, 1, std::vector<unsigned>{1}.data());
  EXPECT_EQ(jm->Impl().Record(uid0), nullptr);
  ASSERT_NE(jm->Impl().Record(uid1), nullptr);
  EXPECT_EQ(jm->Impl().RecordCount(), 1u);
}

TEST_F(JamManager, TheSameQueryAgainArmsNothing) {
  Ask(1, {0, 1}, route);
  EXPECT_TRUE(jm->Impl().ProcessImmediately());
  jm->QueryJam(1, 2, std::vector<unsigned>{0, 1}.data());
  EXPECT_FALSE(jm->Impl().ProcessImmediately());
  std::vector<Query> q(2);
  q[0].map = 0, q[1].map = 1, q[1].third = 0;
  jm->QueryJam(1, 2, q.data());
  EXPECT_TRUE(jm->Impl().ProcessImmediately());
}

TEST_F(JamManager, JamsAnHourOldAreStale) {
  Ask(1, {0, 1}, route);
  ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, 1, kNoonDays - 61 * kMinute, "old"),
                        vxtest::FullJams(1, uid1, 1, kNoonDays - 59 * kMinute, "new")}));
  EXPECT_TRUE(route.LastJams(0)->stale);
  EXPECT_FALSE(route.LastJams(1)->stale);
}

TEST_F(JamManager, ACatalogChangeMatchesRepliesByUniqueIdAndDropsTheListeners) {
  Ask(1, {0, 1}, route);
  server.Script({false, 1,
                 {vxtest::FullJams(0, uid0, 4, kNoonDays, "first").Bytes(),
                  vxtest::FullJams(1, uid1, 5, kNoonDays, "second").Bytes()},
                 {},
                 false});
  jm->ReceiveJamsImmediately();
  vxtest::TestTick() += 1;
  pm.TimerFunc(vxtest::TestTick());
  ASSERT_EQ(jm->GetInetInfo().state, Status::kRunning);
  // The catalog is built again while the exchange runs, without the first
  // map: the second is now map 0.
  catalog.CloseAtlas();
  const std::string path = std::string(VX_ROAD_MAPS) + "/nearest_edges.vxmap";
  catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
  ASSERT_EQ(catalog.GetMapsNumber(), 1u);
  ASSERT_EQ(catalog.GetMapCtlgInfo(0).UniqueId(), uid1);
  jm->OnChangeMapCatalog();
  route.events.clear();
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &vxtest::TestTick(), 1));
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
  EXPECT_EQ(jm->Impl().Record(uid0), nullptr);
  ASSERT_NE(jm->Impl().Record(uid1), nullptr);
  EXPECT_EQ(jm->Impl().Record(uid1)->map, 0u);
  EXPECT_EQ(jm->Impl().Record(uid1)->jams.revision, 5u);
  jm->KickNotifiers(nullptr);
  EXPECT_TRUE(route.events.empty());
  Ask(1, {0}, route);
  jm->KickNotifiers(nullptr);
  ASSERT_NE(route.LastJams(0), nullptr);
  EXPECT_EQ(route.LastJams(0)->bytes, "second");
  EXPECT_TRUE(std::filesystem::exists(dir.str() + "/nearest_edges.jam"));
}

TEST_F(JamManager, GoingWhileAnExchangeRunsLeavesTheProtocolManagerClean) {
  Ask(1, {0}, route);
  server.Script({false, 1, {vxtest::FullJams(0, uid0, 4, kNoonDays, "late").Bytes()}, {}, false});
  jm->ReceiveJamsImmediately();
  vxtest::TestTick() += 1;
  pm.TimerFunc(vxtest::TestTick());
  ASSERT_TRUE(pm.IsBusyProtocol());
  jm.reset();
  EXPECT_FALSE(pm.IsBusyProtocol());
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &vxtest::TestTick(), 1));
  EXPECT_TRUE(route.events.empty());
  for (int i = 0; i < 3; ++i) {
    vxtest::TestTick() += 200000;
    pm.TimerFunc(vxtest::TestTick());
  }
  EXPECT_LE(server.Connections(), 1u);
}

TEST_F(JamManager, TheDrawersOptionsPassThrough) {
  std::string log = vxtest::TraceOf([&] { jm->SetDrawMode(7); });
  EXPECT_EQ(jm->GetDrawMode(), 3);
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);
  log = vxtest::TraceOf([&] { jm->SetDrawMode(-2); });
  EXPECT_EQ(jm->GetDrawMode(), 0);
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);
  log = vxtest::TraceOf([&] { jm->SetDrawMode(2); });
  EXPECT_EQ(jm->GetDrawMode(), 2);
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 0u);
  jm->SetDrawOneWay(true);
  EXPECT_TRUE(jm->GetDrawOneWay());
  jm->SetUseOnlyClosedStreets(true);
  EXPECT_FALSE(jm->GetUseOnlyClosedStreets());
  EXPECT_FALSE(jm->ApplyFile(u"x"));
  EXPECT_EQ(&jm->MapCatalog(), &catalog);
}

// The cache files of a query: loaded when a source asks, with the time check.
TEST_F(JamManager, AQueryLoadsTheCacheFiles) {
  vxtest::WriteBytes(dir.str() + "/closed_roads.jam",
                     vxtest::MakeCacheFile(dir.str(), "jam", JamFileDesc(8, "cached", kNoonDays, 11)));
  Ask(1, {0}, route);
  ASSERT_NE(route.LastJams(0), nullptr);
  EXPECT_EQ(route.LastJams(0)->bytes, "cached");
  EXPECT_EQ(route.LastJams(0)->extra, 11u);
  ASSERT_TRUE(Exchange(vxtest::JuxiScript{}));
  EXPECT_EQ(LastQuery(uid0).extra1, 8u);
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
  // Jam use off drops them and the status; on again reloads the file.
  jm->SetJamUsage(false);
  EXPECT_EQ(jm->GetInetInfo().state, Status::kNone);
  EXPECT_EQ(route.LastJams(0)->kind, 'c');
  jm->SetJamUsage(true);
  EXPECT_EQ(route.LastJams(0)->bytes, "cached");
}

// The dates of a map nobody asks for come from its files: the jam file's,
// held to a load's rules without the time check (a refused one deleted),
// else the update file's.
TEST_F(JamManager, JamInfoOfAMapWithoutARecordReadsItsFiles) {
  const double old = kNoonDays - 1.0;
  const std::string good = JamFileDesc(3, "a day old", old);
  auto with = [&](const std::string& more) { return good.substr(0, good.size() - 1) + ", " + more + "}"; };
  const std::string update = R"({"version": 4, "stamp": 31, "date": 46384.25, "speeds": [[2, 5, "both"]]})";
  struct Case {
    const char* what;
    std::string jam, upd;  // descriptions, "" no file
    bool known;
    double jamDate, updDate;
    bool jamStays;
  } cases[] = {
      {"no file", "", "", false, 0, 0, false},
      {"a jam file a day old", good, "", true, old, 0, true},
      {"a jam file and an update", good, update, true, old, 0, true},
      {"an update only", "", update, true, 0, 46384.25, false},
      {"another tag, an update", with(R"("tag": "JAMX")"), update, true, 0, 46384.25, false},
      {"another map version", with(R"("map_version": 9999)"), "", false, 0, 0, false},
      {"packed bytes past the end", with(R"("packed_size": 4000)"), "", false, 0, 0, false},
      {"no packed bytes", with(R"("stored": true)"), "", false, 0, 0, false},
      {"kind 2", with(R"("kind": 2)"), "", false, 0, 0, false},
      // Only the head is read for a date: bytes that unpack to another size
      // are found when the jams are loaded.
      {"another unpacked size", with(R"("raw_size": 12)"), "", true, old, 0, true},
  };
  const std::string jamPath = dir.str() + "/closed_roads.jam", updPath = dir.str() + "/closed_roads.prod.upd";
  for (const Case& c : cases) {
    std::filesystem::remove(jamPath);
    std::filesystem::remove(updPath);
    if (!c.jam.empty()) vxtest::WriteBytes(jamPath, vxtest::MakeCacheFile(dir.str(), "jam", c.jam));
    if (!c.upd.empty()) vxtest::WriteBytes(updPath, vxtest::MakeCacheFile(dir.str(), "upd", c.upd));
    CJamManager::c_map_info info;
    info.jamDateTime = info.updateDateTime = 7;
    EXPECT_EQ(jm->GetJamInfo(0, info), c.known) << c.what;
    EXPECT_EQ(info.jamDateTime, c.jamDate) << c.what;
    EXPECT_EQ(info.updateDateTime, c.updDate) << c.what;
    EXPECT_EQ(std::filesystem::exists(jamPath), c.jamStays) << c.what;
    EXPECT_EQ(std::filesystem::exists(updPath), !c.upd.empty()) << c.what;
    EXPECT_EQ(jm->Impl().RecordCount(), 0u) << c.what;
  }
}

// A jam file the date query cannot read in full (cut inside its 43-byte
// head: a short read) is not answered and not deleted: the trace names it,
// and its bytes stay for the jams' load to judge.
TEST_F(JamManager, JamInfoKeepsAFileItCannotRead) {
  const std::string whole = vxtest::MakeCacheFile(dir.str(), "jam", JamFileDesc(3, "a day old", kNoonDays - 1.0));
  const std::string jamPath = dir.str() + "/closed_roads.jam";
  for (size_t cut = 0; cut < 43; ++cut) {
    const std::string part = whole.substr(0, cut);
    vxtest::WriteBytes(jamPath, part);
    CJamManager::c_map_info info;
    info.jamDateTime = 7;
    bool known = true;
    const std::string log = vxtest::TraceOf([&] { known = jm->GetJamInfo(0, info); });
    EXPECT_FALSE(known) << cut;
    EXPECT_EQ(info.jamDateTime, 0) << cut;
    ASSERT_TRUE(std::filesystem::exists(jamPath)) << cut;
    EXPECT_EQ(vxtest::ReadBytes(jamPath), part) << cut;
    EXPECT_NE(log.find("closed_roads.jam could not be read"), std::string::npos) << cut << ": " << log;
  }
}

// The dates read under failing allocations: the answer or false, never a
// throw; a good file stays, a refused one is never answered.
TEST_F(JamManager, JamInfoUnderFailingAllocations) {
  const double old = kNoonDays - 1.0;
  const std::string good = vxtest::MakeCacheFile(dir.str(), "jam", JamFileDesc(3, "a day old", old));
  const std::string desc = JamFileDesc(3, "a day old", old);
  const std::string refused =
      vxtest::MakeCacheFile(dir.str(), "jam", desc.substr(0, desc.size() - 1) + R"(, "tag": "JAMX"})");
  const std::string jamPath = dir.str() + "/closed_roads.jam";
  for (const std::string* file : {&good, &refused}) {
    CJamManager::c_map_info info;
    bool known = false;
    vxtest::AllocSweep([&] { vxtest::WriteBytes(jamPath, *file); },
                       [&] { known = jm->GetJamInfo(0, info); },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << (file == &good ? "good " : "refused ") << run.n;
                         if (file == &good) {
                           EXPECT_EQ(known ? info.jamDateTime : old, old) << run.n;
                           EXPECT_TRUE(std::filesystem::exists(jamPath)) << run.n;
                         } else {
                           EXPECT_FALSE(known) << run.n;
                         }
                       });
    EXPECT_EQ(known, file == &good);
  }
}

// A listener that, the first time it hears anything, runs `then` (which
// may drop listeners through the manager).
struct DroppingListener : Listener {
  std::function<void()> then;
  void Once() {
    if (!then) return;
    const std::function<void()> f = std::move(then);
    then = nullptr;
    f();
  }
  void JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) override {
    Listener::JmnRefreshUpdate(map, size, data);
    Once();
  }
  void JmnClearJams(unsigned map) override {
    Listener::JmnClearJams(map);
    Once();
  }
};

// A listener dropped while a round of notices runs, by itself or by one
// heard before it, hears nothing more of that round (its owner may destroy
// it once dropped).
TEST_F(JamManager, AListenerDroppedDuringARoundHearsNoMoreOfIt) {
  struct Case {
    const char* what;
    unsigned dropped;           // the source whose listener the first one drops
    size_t firstHears, secondHears;  // events in the round
  } cases[] = {
      {"the first drops itself", 1, 1, 3},     // second: two maps and the end
      {"the first drops the second", 2, 3, 0},  // first: two maps and the end
  };
  for (const Case& c : cases) {
    DroppingListener first, second;
    Ask(1, {0, 1}, first);
    Ask(2, {0, 1}, second);
    first.events.clear();
    second.events.clear();
    first.then = [&] { jm->SetNotifier(c.dropped, nullptr); };
    jm->KickNotifiers(nullptr);
    EXPECT_EQ(first.events.size(), c.firstHears) << c.what;
    EXPECT_EQ(second.events.size(), c.secondHears) << c.what;
    jm->SetNotifier(1, nullptr);
    jm->SetNotifier(2, nullptr);
  }
}

// Dropped while it hears the map's update, a listener is not handed the
// map's jams after it.
TEST_F(JamManager, AListenerDroppedByItsUpdateIsHandedNoJams) {
  DroppingListener view;
  Ask(1, {0}, view);
  view.then = [&] { jm->SetNotifier(1, nullptr); };
  vxtest::JuxiBlock update;
  update.uid = uid0, update.type = 1, update.revision = 9, update.time = kNoonDays;
  update.payload = "CUPD update bytes";
  view.events.clear();
  ASSERT_TRUE(Exchange({update}));
  ASSERT_EQ(view.events.size(), 1u);
  EXPECT_EQ(view.events[0].kind, 'u');
}

// Two sources with listeners of their own naming one map: the update the
// server sent reaches both, once.
TEST_F(JamManager, AnUpdateReachesEveryListenerOfItsMap) {
  Listener view;
  Ask(1, {0}, route);
  Ask(2, {0, 1}, view);
  vxtest::JuxiBlock update;
  update.uid = uid0, update.type = 1, update.revision = 9, update.time = kNoonDays;
  update.index = uid0 < uid1 ? 0 : 1;  // the queries go in the order of the unique ids
  update.payload = "CUPD update bytes";
  route.events.clear();
  view.events.clear();
  ASSERT_TRUE(Exchange({update}));
  for (const Listener* l : {&route, &view}) {
    ASSERT_EQ(l->Count('u'), 1u) << (l == &route ? "route" : "view");
    for (const Event& e : l->events) {
      if (e.kind != 'u') continue;
      EXPECT_EQ(e.map, 0u);
      EXPECT_EQ(e.bytes, "CUPD update bytes");
    }
  }
  jm->KickNotifiers(nullptr);
  EXPECT_EQ(route.Count('u'), 1u);
  EXPECT_EQ(view.Count('u'), 1u);
}

// A block taken under failing allocations: taken whole or the jams dropped,
// never half, and nothing leaks.
TEST_F(JamManager, AJamBlockUnderFailingAllocations) {
  Ask(1, {0}, route);
  const std::string s1 = Pattern(500, 1), s2 = Pattern(500, 2);
  const vxtest::JuxiBlock full = vxtest::FullJams(0, uid0, 1, kNoonDays, s1);
  const vxtest::JuxiBlock delta = vxtest::DeltaJams(0, uid0, 1, s1, 2, s2, kNoonDays);
  CJamManImpl& impl = jm->Impl();
  auto give = [&](const vxtest::JuxiBlock& b) {
    std::string p = b.payload;
    impl.OnSpJuxiData(0, uid0, b.time, b.revision, b.baseRevision, EJuxiDataType::kJams, b.kind, b.tag, b.rawSize,
                      uint32_t(p.size()), &p[0]);
  };
  vxtest::AllocSweep([&] { give(full); },
                     [&] { give(delta); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       const auto* rec = impl.Record(uid0);
                       ASSERT_NE(rec, nullptr);
                       const std::string held(rec->jams.bytes.begin(), rec->jams.bytes.end());
                       EXPECT_TRUE(held == s2 || (held.empty() && rec->jams.revision == 0))
                           << run.n;
                     });
}

}  // namespace

namespace {

// Bytes no LZF run can shorten.
std::string Noise(size_t n) {
  std::string s(n, '\0');
  uint64_t x = 0x9E3779B97F4A7C15u;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    c = char(x >> 24);
  }
  return s;
}

// The largest stored blocks the server may send (a block of 0xFFFFFF bytes
// has a 37-byte header): the jams are held, and the jam file either reads
// back equal or, when the bytes do not pack into one file, the save fails
// with its trace line; either way the next exchange goes on.
TEST_F(JamManager, TheLargestStoredBlocksAreHeldAndSavedOrRefused) {
  struct Case {
    const char* name;
    std::string payload;
    bool saved;
  };
  const Case cases[] = {
      {"16,268,800 bytes", Pattern(16268800, 1), true},
      {"a block of 0xFFFFFF bytes", Pattern(0xFFFFFF - 37, 2), true},
      {"a block of 0xFFFFFF bytes that do not pack", Noise(0xFFFFFF - 37), false},
  };
  Ask(1, {0}, route);
  uint32_t revision = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.str() + "/closed_roads.jam");
    ++revision;
    std::string log = vxtest::TraceOf([&] {
      ASSERT_TRUE(Exchange({vxtest::FullJams(0, uid0, revision, kNoonDays, c.payload, false)}));
    });
    const Event* e = route.LastJams(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->bytes == c.payload);
    CJamManImpl::c_file_info info;
    unsigned char extra = 0;
    const bool read = jm->Impl().load_jam_from_file(0, false, info, extra);
    EXPECT_EQ(read, c.saved);
    if (c.saved) {
      EXPECT_EQ(info.revision, revision);
      EXPECT_TRUE(std::string(info.bytes.begin(), info.bytes.end()) == c.payload);
    } else {
      EXPECT_NE(log.find("do not pack into one jam file"), std::string::npos) << log;
      EXPECT_NE(log.find("JM:SJ:bs.save"), std::string::npos) << log;
    }
    // The next exchange is asked with the revision held.
    ASSERT_TRUE(Exchange(vxtest::JuxiScript{}));
    EXPECT_EQ(LastQuery(uid0).extra1, revision);
  }
}

}  // namespace
