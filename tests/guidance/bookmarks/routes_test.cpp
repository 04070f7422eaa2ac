// Stored routes: their editing (start, finish and via points, both ways of
// making one, deletion by position) and the route file: what is written,
// how it reads (routes reversed, points in order, headers, points out of
// range), code pages, names that would not read back as written, killed
// saves and failing allocations.
#include "guidance/bookmarks/routes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guidance/bookmarks/stored_points.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::NamedPoint;
using Pt = NamedPoint;
// Radians in one degree. The routes hold coordinates in radians while the tests speak in degrees,
// so values pass through this factor on the way in and are divided by it on the way out.
constexpr double kDeg = vxtest::kDegree;

// Widens byte by byte without decoding, so the path has to be plain ASCII.
std::u16string W(const std::string& s) { return vxtest::WidePath(s); }
// Returns copies of the names and coordinates, in chain order, so a list taken earlier does not
// follow later edits of the route.
std::vector<Pt> PointsOf(const jRoute& r) { return vxtest::ChainPoints(r.getPoints()); }
std::vector<std::u16string> NamesOf(const jRoute& r) {
  std::vector<std::u16string> out;
  for (const Pt& p : PointsOf(r)) out.push_back(p.name);
  return out;
}
// Borrowed pointers in list order. They are valid only while the list that owns the routes is
// alive.
std::vector<jRoute*> RoutesOf(jRoute* list) {
  std::vector<jRoute*> out;
  for (; list; list = list->next) out.push_back(list);
  return out;
}

// Owns a list for the length of a scope, so the routes are released even when a failed ASSERT
// leaves the test early. The allocation sweeps also empty such a head again and again, which
// relies on DeleteList leaving it null.
struct Routes {
  ~Routes() { jRoute::DeleteList(&head); }
  jRoute* head = nullptr;
};

jFL At(double latDeg, double lonDeg) { return {latDeg * kDeg, lonDeg * kDeg}; }

// ---- editing ----

TEST(RouteEditing, MadeFromStartFinishAndVias) {
  Routes l;
  const jFL start = At(1, 1), finish = At(4, 4), vias[2] = {At(2, 2), At(3, 3)};
  jRoute* r = jRoute::AddRoute(&l.head, &start, &finish, vias, 2, u"Trip");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(l.head, r);
  EXPECT_EQ(std::u16string(r->getName()), u"Trip");
  EXPECT_EQ(NamesOf(*r), (std::vector<std::u16string>{u"Start", u"Point", u"Point", u"Finish"}));
  const auto pts = PointsOf(*r);
  // The latitudes were picked so that place i holds i + 1 degrees: start 1, vias 2 and 3, finish
  // 4. A swapped pair would show here even though both vias are named "Point".
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pts[i].latDeg, i + 1, 1e-12);
  // The start is the first node of the chain itself, not a copy of it.
  EXPECT_EQ(r->GetStart(), r->getPoints());
  EXPECT_NEAR(r->GetFinish()->getCoords()[0], 4 * kDeg, 1e-15);
  // A via point goes before the finish.
  const jFL more = At(3.5, 3.5);
  r->AddRoutePoint(&more);
  EXPECT_EQ(NamesOf(*r), (std::vector<std::u16string>{u"Start", u"Point", u"Point", u"Point", u"Finish"}));
  EXPECT_NEAR(PointsOf(*r)[3].latDeg, 3.5, 1e-12);
  // A null point adds nothing and is no error, so the count stays at five.
  r->AddRoutePoint(nullptr);
  EXPECT_EQ(PointsOf(*r).size(), 5u);
  // A second route goes to the head; without a name it is named by the local time.
  vxtest::FixedClocks clocks;  // 2025-01-01 12:00 UTC
  jRoute* second = jRoute::AddRoute(&l.head, nullptr, nullptr, vias, 2, u"");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(l.head, second);
  EXPECT_EQ(second->next, r);
  EXPECT_EQ(std::u16string(second->getName()), u"2025-01-01 12:00");
  EXPECT_FALSE(second->hasStart());
  EXPECT_FALSE(second->hasFinish());
  // The chain has two via points, yet neither counts as an end: a route has a start or a finish
  // only when one was given.
  EXPECT_EQ(second->GetStart(), nullptr);
  EXPECT_EQ(second->GetFinish(), nullptr);
  // A null name is treated as an empty one, and a route without any points can still be made.
  EXPECT_EQ(std::u16string(jRoute::AddRoute(&l.head, nullptr, nullptr, nullptr, 0, nullptr)->getName()),
            u"2025-01-01 12:00");
}

TEST(RouteEditing, MadeFromBookmarksInTheirReverseOrder) {
  jBookmark* marks = nullptr;
  jBookmark::AddBookmark2End(1 * kDeg, 0, &marks)->setName(u"a");
  // Left unnamed on purpose, to show which name such a point carries in the route.
  jBookmark::AddBookmark2End(2 * kDeg, 0, &marks);
  jBookmark::AddBookmark2End(3 * kDeg, 0, &marks)->setName(u"c");
  Routes l;
  jRoute* r = jRoute::AddRoute(&l.head, marks, nullptr);
  // The bookmarks go before the route is looked at, so the checks below hold only if the route has
  // points of its own.
  jBookmark::DeleteList(&marks);
  ASSERT_NE(r, nullptr);
  // This way of making a route does not fall back on the time when the name is null; the name
  // becomes "...".
  EXPECT_EQ(std::u16string(r->getName()), u"...");
  EXPECT_EQ(NamesOf(*r), (std::vector<std::u16string>{u"c", u"...", u"a"}));
  EXPECT_FALSE(r->hasStart());
  EXPECT_FALSE(r->hasFinish());
  EXPECT_NEAR(PointsOf(*r)[0].latDeg, 3, 1e-12);
}

TEST(RouteEditing, StartFinishAndViaPoints) {
  jRoute r;
  const jFL a = At(1, 1), b = At(2, 2), c = At(3, 3), d = At(4, 4);
  // Into an empty chain a via point is the only point.
  r.AddRoutePoint(&b);
  EXPECT_EQ(NamesOf(r), (std::vector<std::u16string>{u"Point"}));
  r.SetStart(&a);
  // With one via point already in the chain, the start has to go before it and the finish after
  // it.
  r.SetFinish(&d);
  r.AddRoutePoint(&c);
  EXPECT_EQ(NamesOf(r), (std::vector<std::u16string>{u"Start", u"Point", u"Point", u"Finish"}));
  // A given point moves the start or the finish that is there.
  r.SetStart(&c);
  r.SetFinish(&a);
  EXPECT_NEAR(PointsOf(r).front().latDeg, 3, 1e-12);
  EXPECT_NEAR(PointsOf(r).back().latDeg, 1, 1e-12);
  // Still four points: the ends were moved in place, not added a second time.
  EXPECT_EQ(PointsOf(r).size(), 4u);
  // None deletes it.
  r.SetFinish(nullptr);
  EXPECT_FALSE(r.hasFinish());
  EXPECT_EQ(NamesOf(r), (std::vector<std::u16string>{u"Start", u"Point", u"Point"}));
  r.SetStart(nullptr);
  EXPECT_FALSE(r.hasStart());
  EXPECT_EQ(NamesOf(r), (std::vector<std::u16string>{u"Point", u"Point"}));
  // There is no start any more, so this must leave the chain alone. Taking the first point without
  // looking at the flag would lose a via point.
  r.SetStart(nullptr);
  EXPECT_EQ(PointsOf(r).size(), 2u);
  // Without a finish a via point goes last.
  r.AddRoutePoint(&d);
  EXPECT_NEAR(PointsOf(r).back().latDeg, 4, 1e-12);
  // Deleting a point by position.
  jBookmark* second = r.getPoints()->nextBookmark();
  // The result is the zero-based position the point had, so the second point gives 1. The pointer
  // must not be used afterwards.
  EXPECT_EQ(r.DelRPoint(second), 1);
  jBookmark elsewhere(0, 0);
  // A point that is not in the chain gives -1, and the two remaining points stay.
  EXPECT_EQ(r.DelRPoint(&elsewhere), -1);
  EXPECT_EQ(PointsOf(r).size(), 2u);
}

TEST(RouteEditing, ClearingKeepsTheFlaggedEnds) {
  struct Case {
    bool start, finish;
    std::vector<std::u16string> left;
  };
  const Case cases[] = {
      {true, true, {u"Start", u"Finish"}},
      {true, false, {u"Start"}},
      {false, true, {u"Finish"}},
      {false, false, {}},
  };
  const jFL s = At(1, 1), f = At(5, 5), v[3] = {At(2, 2), At(3, 3), At(4, 4)};
  for (const Case& c : cases) {
    Routes l;
    jRoute* r = jRoute::AddRoute(&l.head, c.start ? &s : nullptr, c.finish ? &f : nullptr, v, 3, u"r");
    // What stays is decided by the flags and not by the place in the chain: without a start, the
    // first via point goes as well.
    r->ClearRoutePoints();
    EXPECT_EQ(NamesOf(*r), c.left) << c.start << c.finish;
    EXPECT_EQ(r->hasStart(), c.start);
    EXPECT_EQ(r->hasFinish(), c.finish);
  }
}

TEST(RouteEditing, DeletionByPosition) {
  Routes l;
  // New routes go to the head, so making c, b, a gives the list a, b, c.
  jRoute* c = jRoute::AddRoute(&l.head, nullptr, nullptr, nullptr, 0, u"c");
  jRoute* b = jRoute::AddRoute(&l.head, nullptr, nullptr, nullptr, 0, u"b");
  jRoute* a = jRoute::AddRoute(&l.head, nullptr, nullptr, nullptr, 0, u"a");
  jRoute stranger;
  EXPECT_EQ(jRoute::DelRoute(&l.head, &stranger), -1);
  EXPECT_EQ(jRoute::DelRoute(&l.head, b), 1);
  // c stood at position 2, but removing b moved it up to 1.
  EXPECT_EQ(jRoute::DelRoute(&l.head, c), 1);
  EXPECT_EQ(jRoute::DelRoute(&l.head, a), 0);
  // Deleting the first route must move the head too; otherwise the destructor of l would delete it
  // again.
  EXPECT_EQ(l.head, nullptr);
}

// ---- the route file ----

class RouteFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir.str() + "/routes.dat"; }
  std::u16string WPath() const { return W(Path()); }
  // Code page 65001 is UTF-8, the default here; the other one used in these tests is 1251, the
  // single-byte Cyrillic page.
  int Save(jRoute* list, unsigned cp = 65001) { return jRoute::SaveRoutes(WPath().c_str(), list, cp); }
  int Load(jRoute** list) { return jRoute::LoadRoutes(WPath().c_str(), list); }
  vxtest::TempDir dir;
};

// Two routes as the route-point set keeps them.
void TwoRoutes(jRoute** list) {
  // The bracketed route is added last, so it heads the list and is the first one written.
  const jFL s = At(43.7384, 7.4246), f = At(43.7311, 7.4197), v = At(43.7350, 7.4210);
  jRoute::AddRoute(list, nullptr, nullptr, &v, 1, u"Парк");
  jRoute::AddRoute(list, &s, &f, &v, 1, u"[CURRENT]");
}

TEST_F(RouteFile, SavedAndReadBackReversedWithPointsInOrder) {
  Routes l;
  TwoRoutes(&l.head);
  ASSERT_EQ(Save(l.head), 1);
  // The first line holds version, kind and code page. A "#" line holds a route's name, start flag
  // and finish flag, and its points follow as name, latitude and longitude in degrees with eight
  // decimals.
  EXPECT_EQ(vxtest::ReadBytes(Path()),
            "1|router|65001\n"
            "#[CURRENT]|1|1\n"
            "Start|43.73840000|7.42460000\n"
            "Point|43.73500000|7.42100000\n"
            "Finish|43.73110000|7.41970000\n"
            "#\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBA|0|0\n"
            "Point|43.73500000|7.42100000\n");
  Routes back;
  // Loading adds to the list it is given. Each route read goes to the head, so the last one in the
  // file comes out first and this one ends up behind both.
  jRoute* before = jRoute::AddRoute(&back.head, nullptr, nullptr, nullptr, 0, u"already");
  ASSERT_EQ(Load(&back.head), 1);
  const auto routes = RoutesOf(back.head);
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(std::u16string(routes[0]->getName()), u"Парк");
  EXPECT_EQ(std::u16string(routes[1]->getName()), u"[CURRENT]");
  EXPECT_EQ(routes[2], before);
  EXPECT_FALSE(routes[0]->hasStart());
  EXPECT_TRUE(routes[1]->hasStart());
  EXPECT_TRUE(routes[1]->hasFinish());
  EXPECT_EQ(NamesOf(*routes[1]), (std::vector<std::u16string>{u"Start", u"Point", u"Finish"}));
  const auto pts = PointsOf(*routes[1]);
  // Eight decimals round by at most half of 1e-8 degree, hence this tolerance.
  EXPECT_NEAR(pts[0].latDeg, 43.7384, 1e-8);
  EXPECT_NEAR(pts[2].lonDeg, 7.4197, 1e-8);
}

TEST_F(RouteFile, HowLinesRead) {
  struct Route {
    std::u16string name;
    bool start, finish;
    std::vector<Pt> points;
  };
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<Route> expected;  // in list order
    // Each point dropped for its range is traced once; lines dropped for their form are not.
    unsigned ibe = 0;             // "IBe" lines
  };
  const std::string head = "1|router|65001\n";
  // Fields are cut at the bars from the left. In "a|b|55.75|37.61" the name is "a", the latitude
  // "b" reads as 0, the longitude is 55.75 and the rest is ignored. Flags work alike: 7 is not
  // zero and so true, "x" reads as 0 and so false. Points belong to the last header that could be
  // read, and after a header with one bar they are dropped until the next good one.
  const Case cases[] = {
      {"a bar in a point name", head + "#r|0|0\na|b|55.75|37.61\n", 1, {{u"r", false, false, {{u"a", 0, 55.75}}}}},
      {"flags read as numbers", head + "#r|7|x\n", 1, {{u"r", true, false, {}}}},
      {"every # line a header", head + "#a|0|1\n#b|1|0\n", 1, {{u"b", true, false, {}}, {u"a", false, true, {}}}},
      {"latitude 600 dropped", head + "#r|0|0\np|600|1\nq|1|2\n", 1, {{u"r", false, false, {{u"q", 1, 2}}}}, 1},
      {"longitude -600 dropped", head + "#r|0|0\np|1|-600\n", 1, {{u"r", false, false, {}}}, 1},
      {"a header with one bar drops its points",
       head + "#x|1\np|1|2\n#y|0|0\nq|3|4\n", 1, {{u"y", false, false, {{u"q", 3, 4}}}}},
      {"a header without bars names the route with its line end", head + "#plain\np|1|2\n", 1,
       {{u"plain\n", false, false, {{u"p", 1, 2}}}}},
      {"points before any header", head + "p|1|2\n#r|0|0\n", 1, {{u"r", false, false, {}}}},
      {"a point with one bar", head + "#r|0|0\np|1\n", 1, {{u"r", false, false, {}}}},
      {"the character after the version is any", "1xrouter|1251\n#\xCF\xE0\xF0\xEA|0|0\n", 1,
       {{u"Парк", false, false, {}}}},
      {"no version", "router|65001\n", 0, {}},
      {"version 2", "2|router|65001\n#r|0|0\n", 0, {}},
      {"another kind", "1|bookmark|65001\n", 0, {}},
      {"no code page", "1|router|\n#r|0|0\n", 0, {}},
      {"version alone", "1", 0, {}},
      {"empty file", "", 0, {}},
      // The rest of a line past 254 bytes is not a line of its own.
      {"over-long line", head + "#r|0|0\n" + std::string(300, 'n') + "|1|2\n#s|0|0\n", 1,
       {{u"s", false, false, {}}, {u"r", false, false, {}}}},
  };
  for (const Case& c : cases) {
    vxtest::WriteBytes(Path(), c.text);
    Routes l;
    int result = -1;
    const std::string log = vxtest::TraceOf([&] { result = Load(&l.head); });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(vxtest::TagCount(log, "IBe"), c.ibe) << c.name;
    const auto routes = RoutesOf(l.head);
    // An ASSERT, because the loop below indexes both lists by the same i.
    ASSERT_EQ(routes.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < routes.size(); ++i) {
      const Route& e = c.expected[i];
      EXPECT_EQ(std::u16string(routes[i]->getName()), e.name) << c.name;
      EXPECT_EQ(routes[i]->hasStart(), e.start) << c.name;
      EXPECT_EQ(routes[i]->hasFinish(), e.finish) << c.name;
      vxtest::ExpectPoints(PointsOf(*routes[i]), e.points, c.name);
    }
  }
  // With the file gone, loading reports 0, the same result as for a null path.
  std::filesystem::remove(Path());
  Routes l;
  EXPECT_EQ(Load(&l.head), 0);
  EXPECT_EQ(jRoute::LoadRoutes(nullptr, &l.head), 0);
  EXPECT_EQ(jRoute::SaveRoutes(nullptr, l.head, 65001), 0);
}

TEST_F(RouteFile, CyrillicNamesInBothCodePages) {
  for (unsigned cp : {65001u, 1251u}) {
    Routes l;
    const jFL p = At(55.75, 37.61);
    jRoute* r = jRoute::AddRoute(&l.head, nullptr, nullptr, &p, 1, u"Москва - Тверь");
    r->getPoints()->setName(u"Красная площадь");
    ASSERT_EQ(Save(l.head, cp), 1);
    const std::string text = vxtest::ReadBytes(Path());
    EXPECT_EQ(text.substr(0, text.find('\n')), "1|router|" + std::to_string(cp));
    if (cp == 1251) {
      // The six bytes are "Москва" in page 1251, one byte a letter.
      EXPECT_NE(text.find("#\xCC\xEE\xF1\xEA\xE2\xE0"), std::string::npos);
    }
    Routes back;
    // Load is not told the code page; it has to take it from the first line of the file.
    ASSERT_EQ(Load(&back.head), 1);
    ASSERT_NE(back.head, nullptr);
    EXPECT_EQ(std::u16string(back.head->getName()), u"Москва - Тверь") << cp;
    EXPECT_EQ(NamesOf(*back.head), (std::vector<std::u16string>{u"Красная площадь"})) << cp;
  }
}

TEST_F(RouteFile, NamesComeBackAsOneFieldOfOneLine) {
  for (unsigned cp : {65001u, 1251u}) {
    Routes l;
    const jFL v[5] = {At(1, 2), At(3, 4), At(5, 6), At(7, 8), At(-9, -10)};
    jRoute* second = jRoute::AddRoute(&l.head, nullptr, nullptr, v, 2, u"#second");
    // Added last, so it is saved first and comes back as routes[1]. Its points are v[0] to v[4] in
    // order, which fixes the length of the numbers after each name below.
    jRoute* first = jRoute::AddRoute(&l.head, &v[0], &v[4], v + 1, 3, u"a|b\nc");
    jBookmark* p = first->getPoints();
    p->setName(u"x|y");
    p = p->nextBookmark(), p->setName(u"#p");
    p = p->nextBookmark(), p->setName(u"line\r\nbreak");
    p = p->nextBookmark(), p->setName(std::u16string(300, u'Ж').c_str());
    // The bar stands after 300 letters, so it is cut off with the tail and leaves no trace in the
    // name read back.
    p = p->nextBookmark(), p->setName((std::u16string(300, u'a') + u"|").c_str());
    second->getPoints()->setName((u"#" + std::u16string(300, u'#')).c_str());
    // Letters outside the single-byte page keep their low byte there: "|", a line end, 0.
    second->getPoints()->nextBookmark()->setName(u"a\u017Cb\u010Ac\u0100");
    ASSERT_EQ(Save(l.head, cp), 1);
    vxtest::ExpectLinesFit(Path(), "routes in " + std::to_string(cp));
    Routes back;
    ASSERT_EQ(Load(&back.head), 1);
    const auto routes = RoutesOf(back.head);
    ASSERT_EQ(routes.size(), 2u) << cp;
    const jRoute& r1 = *routes[1];
    EXPECT_EQ(std::u16string(r1.getName()), u"a¦b c") << cp;
    // A route name keeps its "#", since only the first character of the line marks a header.
    EXPECT_EQ(std::u16string(routes[0]->getName()), u"#second") << cp;
    ASSERT_EQ(PointsOf(r1).size(), 5u) << cp;
    ASSERT_EQ(PointsOf(*routes[0]).size(), 2u) << cp;
    const auto names = NamesOf(r1);
    EXPECT_EQ(names[0], u"x¦y");
    // A point line beginning with "#" would read as a header, so the name gets a space in front.
    EXPECT_EQ(names[1], u" #p");
    // CR and LF become one space each, hence two spaces.
    EXPECT_EQ(names[2], u"line  break");
    // "|1.00000000|2.00000000\n"-sized numbers: whole letters up to 254 bytes.
    const unsigned numbers = 1 + 10 + 1 + 10 + 1;  // |7.00000000|8.00000000 and the line end
    // The numbers take 23 bytes and leave 231 for the name: 231 letters in page 1251, but 115 in
    // UTF-8, where the letter takes two bytes and a half letter may not be written.
    EXPECT_EQ(names[3], std::u16string((254 - numbers) / (cp == 65001 ? 2 : 1), u'Ж')) << cp;
    // The finish is at -9, -10, so its numbers take 11 and 12 characters: 254 - 26 leaves 228
    // letters.
    EXPECT_EQ(names[4], std::u16string(254 - (1 + 11 + 1 + 12 + 1), u'a')) << cp;
    // The added space counts towards the limit: one space and 230 "#" fill the 231 bytes.
    EXPECT_EQ(NamesOf(*routes[0])[0], u" " + std::u16string(254 - numbers - 1, u'#')) << cp;
    // In page 1251 the low bytes 7C, 0A and 00 turn into a broken bar, a space and "?"; UTF-8
    // keeps the three letters as they are.
    EXPECT_EQ(NamesOf(*routes[0])[1], cp == 1251 ? u"a¦b c?" : u"a\u017Cb\u010Ac\u0100") << cp;
    const auto pts = PointsOf(r1);
    EXPECT_NEAR(pts[4].latDeg, -9, 1e-8);
    EXPECT_NEAR(pts[4].lonDeg, -10, 1e-8);
  }
}

TEST_F(RouteFile, AKilledSaveLeavesTheOldFileOrTheNew) {
  Routes old, now;
  jRoute::AddRoute(&old.head, nullptr, nullptr, nullptr, 0, u"old");
  TwoRoutes(&now.head);
  ASSERT_EQ(Save(old.head), 1);
  // Has to be read before the next save replaces the file.
  const std::string before = vxtest::ReadBytes(Path());
  ASSERT_EQ(Save(now.head), 1);
  const std::string after = vxtest::ReadBytes(Path());
  // Each kill starts again from the old bytes, and whatever is left on disk must still load. The
  // loading lambda uses a list of its own, so runs do not add up.
  vxtest::ExpectKilledSavesKeepOldOrNew(Path(), before, after, [&] { Save(now.head); }, [&] {
    Routes back;
    return Load(&back.head);
  });
  vxtest::WriteBytes(Path(), before);
  // The folder does not exist, so the save must report 0, and the file at the usual path keeps its
  // bytes.
  const std::u16string nowhere = W(dir.str() + "/missing/routes.dat");
  EXPECT_EQ(jRoute::SaveRoutes(nowhere.c_str(), now.head, 65001), 0);
  EXPECT_EQ(vxtest::ReadBytes(Path()), before);
}

TEST_F(RouteFile, EveryAllocationFailure) {
  Routes l;
  TwoRoutes(&l.head);
  ASSERT_EQ(Save(l.head), 1);
  const std::string good = vxtest::ReadBytes(Path());
  vxtest::ExpectSweptSaveWholeOrOld(Path(), good, [&] { return Save(l.head); });
  // The save sweep puts a placeholder text into the file before its runs, so the good file is
  // written again for loading.
  vxtest::WriteBytes(Path(), good);
  Routes back;
  int loaded = -1;
  vxtest::AllocSweep([&] { jRoute::DeleteList(&back.head); }, [&] { loaded = Load(&back.head); },
                     [&](const vxtest::SweepRun& run) {
                       // Load has to handle a failed allocation itself and report it through its
                       // result; no exception may reach the caller.
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // Success may be reported only when both routes are there with all their
                       // points; a load that lost one must return 0.
                       if (loaded) {
                         const auto routes = RoutesOf(back.head);
                         // Leaves only this lambda when it fails, not the whole test.
                         ASSERT_EQ(routes.size(), 2u) << run.n;
                         EXPECT_EQ(std::u16string(routes[1]->getName()), u"[CURRENT]") << run.n;
                         EXPECT_EQ(NamesOf(*routes[1]), (std::vector<std::u16string>{u"Start", u"Point", u"Finish"}))
                             << run.n;
                         EXPECT_EQ(NamesOf(*routes[0]), (std::vector<std::u16string>{u"Point"})) << run.n;
                       }
                       // Holds for failed loads too: what they leave in the list is at most the
                       // two routes of the file.
                       EXPECT_LE(RoutesOf(back.head).size(), 2u) << run.n;
                     });
  // The value left by the sweep's last run, which must have loaded everything.
  EXPECT_EQ(loaded, 1);
  // Making routes: whole ones or none.
  const jFL s = At(1, 1), f = At(2, 2), v[2] = {At(3, 3), At(4, 4)};
  Routes made;
  jRoute* r = nullptr;
  vxtest::AllocSweep([&] { jRoute::DeleteList(&made.head); }, [&] { r = jRoute::AddRoute(&made.head, &s, &f, v, 2, u"x"); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // The list is emptied before each run, so a failed call must return null
                       // and leave the head null, with no half-made route linked in.
                       EXPECT_EQ(made.head, r) << run.n;
                       if (r) {
                         // Start, two vias and finish: a route that is returned lacks none of
                         // them.
                         EXPECT_EQ(PointsOf(*r).size(), 4u) << run.n;
                       }
                     });
}

}  // namespace
