// Markers and bookmark lists (head and tail, deletion by position, the
// finish bookmarks: same place and name replaced, ten kept), and the
// bookmark file: what is written, how lines read (names holding "|",
// comments, reversed order, no range check), the older binary form, names
// that would not read back as written, killed saves and failing allocations.
#include "guidance/bookmarks/markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "guidance/bookmarks/stored_points.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::kDegree;
using vxtest::NamedPoint;
// Bookmarks hold radians, while the text file and NamedPoint hold degrees, so degrees are
// multiplied by this before a bookmark is made.
constexpr double kDeg = kDegree;

std::u16string W(const std::string& s) { return vxtest::WidePath(s); }
std::vector<NamedPoint> Listing(jBookmark* list) { return vxtest::ChainPoints(list); }

// Owns a list for a test.
struct List {
  // Frees the chain on every way out of a test, including the early return of a failed ASSERT.
  ~List() { jBookmark::DeleteList(&head); }
  jBookmark* head = nullptr;
};

// Appends, so list order is call order. The new bookmark is used unchecked, so call this only
// while no allocation failure is armed.
jBookmark* Named(double latDeg, double lonDeg, const std::u16string& name, jBookmark** list) {
  jBookmark* b = jBookmark::AddBookmark2End(latDeg * kDeg, lonDeg * kDeg, list);
  b->setName(name.c_str());
  return b;
}

// ---- markers and lists ----

TEST(Markers, NamesAreCopiesOrDots) {
  jMarker m(0.5, 0.25);
  EXPECT_EQ(std::u16string(m.getName()), u"...");
  std::u16string name = u"Дом";
  m.setName(name.c_str());
  // Changing the source afterwards must not show in the marker, which proves that setName took a
  // copy.
  name[0] = u'X';
  EXPECT_EQ(std::u16string(m.getName()), u"Дом");
  m.setName(nullptr);
  EXPECT_EQ(std::u16string(m.getName()), u"...");
  m.setCoords(1.0, 2.0);
  EXPECT_EQ(m.getCoords()[0], 1.0);
  EXPECT_EQ(m.getCoords()[1], 2.0);
  // Without memory for the copy the marker is left unnamed.
  m.setName(u"a");
  vx_fail_allocation_after(1);
  // The former name is lost as well: after the failed copy the marker answers dots, not "a".
  m.setName(u"b");
  // Ends the armed failure so that it cannot reach the code that follows.
  vx_fail_allocation_after(0);
  EXPECT_EQ(std::u16string(m.getName()), u"...");
}

TEST(BookmarkLists, HeadTailAndDeletionByPosition) {
  List l;
  // AddBookmark puts b and then a at the head, AddBookmark2End puts c and then d at the tail, so
  // the list is a, b, c, d.
  jBookmark* b = jBookmark::AddBookmark(1, 1, &l.head);
  jBookmark* a = jBookmark::AddBookmark(0, 0, &l.head);
  jBookmark* c = jBookmark::AddBookmark2End(2, 2, &l.head);
  jBookmark* d = jBookmark::AddBookmark2End(3, 3, &l.head);
  ASSERT_EQ(l.head, a);
  EXPECT_EQ(a->nextBookmark(), b);
  EXPECT_EQ(b->nextBookmark(), c);
  EXPECT_EQ(c->nextBookmark(), d);
  // It has the same coordinates as a but is not in the list. The -1 shows that deletion looks for
  // the object itself, not for an equal position.
  jBookmark other(0, 0);
  EXPECT_EQ(jBookmark::DelBookmark(&other, &l.head), -1);
  // The result is the position from 0 at the time of the call: c is at 2 in a, b, c, d; then a is
  // at 0; then d is at 1 in what is left, b, d.
  EXPECT_EQ(jBookmark::DelBookmark(c, &l.head), 2);
  EXPECT_EQ(jBookmark::DelBookmark(a, &l.head), 0);
  EXPECT_EQ(jBookmark::DelBookmark(d, &l.head), 1);
  EXPECT_EQ(l.head, b);
  // Removing the tail must end the chain at the bookmark before it.
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(jBookmark::DelBookmark(b, &l.head), 0);
  // Removing the last bookmark must also reset the caller's head pointer, or it would point at a
  // bookmark no longer in the list.
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(jBookmark::DelBookmark(b, &l.head), -1);
  // A bookmark that cannot be made is reported as none, the list unchanged.
  vx_fail_allocation_after(1);
  EXPECT_EQ(jBookmark::AddBookmark(0, 0, &l.head), nullptr);
  vx_fail_allocation_after(0);
  EXPECT_EQ(l.head, nullptr);
}

TEST(BookmarkLists, FinishBookmarksReplaceTheSameAndKeepTen) {
  // Fixes the time, since the generated name below is built from it.
  vxtest::FixedClocks clocks;  // 2025-01-01 12:00 UTC
  List l;
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.5, 0.1, &l.head, u"Home"), 1);
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.5, 0.1, &l.head, u"Home"), 1);
  ASSERT_EQ(Listing(l.head).size(), 1u);
  // Squared distance 9e-10 is the same place, 1.6e-9 is not; another name is another bookmark.
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.5 + 3e-5, 0.1, &l.head, u"Home"), 1);
  ASSERT_EQ(Listing(l.head).size(), 1u);
  // The replacement carries the new coordinates. The next call is therefore measured from 0.5 +
  // 3e-5, which is why it adds 4e-5 to that and not to 0.5.
  EXPECT_DOUBLE_EQ(l.head->getCoords()[0], 0.5 + 3e-5);
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.5 + 3e-5 + 4e-5, 0.1, &l.head, u"Home"), 1);
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.5, 0.1, &l.head, u"Work"), 1);
  // Two named Home, too far apart to be one place, and one named Work.
  EXPECT_EQ(Listing(l.head).size(), 3u);
  // Eleven distinct ones: the oldest goes.
  List ten;
  // Neighbours are 0.01 apart, a squared distance of 1e-4, and the names pa to pk differ too, so
  // none replaces another and only the limit of ten removes one.
  for (int i = 0; i < 11; ++i) {
    const std::u16string name = u"p" + std::u16string(1, vxchar(u'a' + i));
    jBookmark::AddFinishBookmark(0.01 * i, 0, &ten.head, name.c_str());
  }
  const auto kept = Listing(ten.head);
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept.front().name, u"pk");
  // New finish bookmarks go to the head, so pk is first, and pa, the first one added, has been
  // dropped from the tail.
  EXPECT_EQ(kept.back().name, u"pb");
  // The name from the local time; the coordinates play no part.
  EXPECT_EQ(jBookmark::AddFinishBookmark(0.2, 0.3, &l.head), 1);
  EXPECT_EQ(std::u16string(l.head->getName()), u"(2025-01-01 12:00)");
  // GenerateFinishBMName is passed no size, so the caller must provide the room: this name takes
  // 18 units and a terminator.
  vxchar buffer[32];
  EXPECT_EQ(jBookmark::GenerateFinishBMName(9, 9, buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"(2025-01-01 12:00)");
}

TEST(BookmarkLists, NearestLookupsAndFreeFunctions) {
  // The lookups answer 0 and must leave the caller's buffers as they were; "keep" would show any
  // write.
  vxchar street[8] = u"keep", address[8] = u"keep";
  EXPECT_EQ(jBookmark::GetNearestStreet(0, 0, street, 8), 0);
  EXPECT_EQ(jBookmark::GetNearestAddr(0, 0, address, 8), 0);
  EXPECT_EQ(jBookmark::GetNearestStreetAndAddr(0, 0, street, 8, address, 8), 0);
  EXPECT_EQ(std::u16string(street), u"keep");
  EXPECT_EQ(std::u16string(address), u"keep");
  // The result is the squared distance, with no root taken: 3 * 3 + 4 * 4 = 25, not 5.
  EXPECT_DOUBLE_EQ(distPnt2Pnt2(1, 2, 4, 6), 25.0);
  EXPECT_DOUBLE_EQ(distPnt2Pnt2(-1, 0, -1, 0), 0.0);
  EXPECT_TRUE(is_double_valid(1.0 / 0.0));
  EXPECT_TRUE(is_double_valid(-3));
}

// ---- the bookmark file ----

class BookmarkFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir.str() + "/bookmarks.dat"; }
  std::u16string WPath() const { return W(Path()); }
  int Save(jBookmark* list, unsigned cp = 65001) { return jBookmark::SaveBookmarks(WPath().c_str(), list, cp); }
  int Load(jBookmark** list) { return jBookmark::LoadBookmarks(WPath().c_str(), list); }
  // The file's text read into an empty list.
  std::vector<NamedPoint> Read(const std::string& text, int* result = nullptr) {
    vxtest::WriteBytes(Path(), text);
    List l;
    const int r = Load(&l.head);
    if (result) *result = r;
    // Listing copies the points out before l frees its chain on return.
    return Listing(l.head);
  }
  vxtest::TempDir dir;
};

TEST_F(BookmarkFile, WrittenInUtf8AndReadBackReversed) {
  List l;
  Named(55.75, 37.61, u"Москва", &l.head);
  Named(43.7384, 7.4246, u"a|b", &l.head);
  Named(-33.5, -70.25, u"Sur", &l.head);
  // The code page argument does not change the file: 1251 gives the same UTF-8 bytes and the same
  // 65001 in the header.
  for (unsigned cp : {65001u, 1251u}) {
    ASSERT_EQ(Save(l.head, cp), 1);
    // After the header each bookmark is one line of name, latitude and longitude, in degrees with
    // eight decimals. The bar inside a name is written as it is.
    EXPECT_EQ(vxtest::ReadBytes(Path()),
              "1|bookmark|65001\n"
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0|55.75000000|37.61000000\n"
              "a|b|43.73840000|7.42460000\n"
              "Sur|-33.50000000|-70.25000000\n")
        << cp;
  }
  List back;
  ASSERT_EQ(Load(&back.head), 1);
  const auto got = Listing(back.head);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].name, u"Sur");
  EXPECT_EQ(got[1].name, u"a|b");
  EXPECT_EQ(got[2].name, u"Москва");
  // Eight decimals round by at most 5e-9 of a degree, which the tolerance of 1e-8 covers.
  EXPECT_NEAR(got[2].latDeg, 55.75, 1e-8);
  EXPECT_NEAR(got[1].lonDeg, 7.4246, 1e-8);
  EXPECT_NEAR(got[0].latDeg, -33.5, 1e-8);
  // Loading into a list puts the file's bookmarks before what it held.
  ASSERT_EQ(Load(&back.head), 1);
  EXPECT_EQ(Listing(back.head).size(), 6u);
}

TEST_F(BookmarkFile, HowLinesRead) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<NamedPoint> expected;
  };
  const std::string head = "1|bookmark|65001\n";
  const std::string longName(300, 'n');
  // Latitude and longitude are taken from the last two bars, so "a|b|55.75|37.61" keeps "a|b" as
  // its name. A bad line is skipped and reading goes on with the next, still answering 1. Only the
  // header can fail the load: the version must be 1 and a code page must follow, but the kind word
  // is not checked.
  const Case cases[] = {
      {"name holding a bar", head + "a|b|55.75|37.61\n", 1, {{u"a|b", 55.75, 37.61}}},
      {"comments", head + "#x|1|2\nb|1|2\n#\n", 1, {{u"b", 1, 2}}},
      {"reversed", head + "a|1|2\nb|3|4\nc|5|6", 1, {{u"c", 5, 6}, {u"b", 3, 4}, {u"a", 1, 2}}},
      {"no range check", head + "far|600|700\n", 1, {{u"far", 600, 700}}},
      {"one separator", head + "a|1\nb|1|2\n", 1, {{u"b", 1, 2}}},
      {"empty name", head + "|1|2\n", 1, {}},
      {"latitude of one character", head + "a|5|6\nb||6\n", 1, {{u"a", 5, 6}}},
      {"other kind word", "1|other|65001\na|1|2\n", 1, {{u"a", 1, 2}}},
      {"code page 1251", "1|bookmark|1251\n\xCC\xEE\xF1\xEA\xE2\xE0|1|2\n", 1, {{u"Москва", 1, 2}}},
      {"version 2", "2|bookmark|65001\na|1|2\n", 0, {}},
      {"no third field", "1|bookmark\na|1|2\n", 0, {}},
      {"no version", "|bookmark|65001\na|1|2\n", 0, {}},
      {"empty file", "", 0, {}},
      // The rest of a line past 254 bytes is not a line of its own.
      {"over-long line", head + longName + "|1|2\nb|3|4\n", 1, {{u"b", 3, 4}}},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a result that was never set cannot pass.
    int result = -1;
    std::vector<NamedPoint> got;
    // Only the route file traces points out of range.
    const std::string log = vxtest::TraceOf([&] { got = Read(c.text, &result); });
    EXPECT_EQ(vxtest::TagCount(log, "IBe"), 0u) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    vxtest::ExpectPoints(got, c.expected, c.name);
  }
  // No file: nothing to read, which is no failure; the list is unchanged.
  std::filesystem::remove(Path());
  List l;
  jBookmark* kept = jBookmark::AddBookmark(0, 0, &l.head);
  EXPECT_EQ(Load(&l.head), 1);
  EXPECT_EQ(l.head, kept);
  EXPECT_EQ(kept->next, nullptr);
  // The two differ on a null path: loading treats it like a missing file and answers 1, while
  // saving answers 0.
  EXPECT_EQ(jBookmark::LoadBookmarks(nullptr, &l.head), 1);
  EXPECT_EQ(jBookmark::SaveBookmarks(nullptr, l.head, 65001), 0);
}

// The older binary form, from hand-made bytes.
struct LegacyFile {
  std::string bytes;
  // The header is the number 33 and the record count, two bytes each. The count is stored as
  // given, so it can promise more records than follow.
  explicit LegacyFile(unsigned count) { Put(33, 2), Put(count, 2); }
  void Put(uint64_t v, int w) {
    // Low byte first: 260 in two bytes becomes 04 01.
    for (int i = 0; i < w; ++i) bytes.push_back(char(v >> (8 * i)));
  }
  // The length is passed apart from the name, so a test can store one that does not match the
  // units that follow.
  void Record(double lat, double lon, const std::u16string& name, int length) {
    uint64_t bits;
    // Copies the bit pattern of the double, which Put then writes as eight bytes.
    std::memcpy(&bits, &lat, 8), Put(bits, 8);
    std::memcpy(&bits, &lon, 8), Put(bits, 8);
    // Going through int16_t stores -1 as the bytes FF FF.
    Put(uint16_t(int16_t(length)), 2);
    for (vxchar c : name) Put(c, 2);
  }
};

TEST_F(BookmarkFile, OlderBinaryForm) {
  LegacyFile f(3);
  f.Record(0.5, 0.25, u"Дом", 3);
  f.Record(-0.125, 1.5, u"", 0);
  f.Record(0.75, 0.5, u"cut", 3);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> names;  // in list order
  };
  // The header takes 4 bytes and a record 18 plus two for each unit of the name: 4 + 24 + 18 + 24
  // = 70 in all. Without the last 3 the third name is incomplete and its record is dropped. With
  // 10 bytes not even the first latitude is whole. A cut file still answers 1 and keeps the
  // records read before the cut.
  const Case cases[] = {
      {"whole", f.bytes, {u"cut", u"", u"Дом"}},
      {"short read in the third record", f.bytes.substr(0, f.bytes.size() - 3), {u"", u"Дом"}},
      {"short read in the first", f.bytes.substr(0, 10), {}},
      {"count only", f.bytes.substr(0, 4), {}},
  };
  for (const Case& c : cases) {
    int result = -1;
    vxtest::WriteBytes(Path(), c.bytes);
    List l;
    result = Load(&l.head);
    EXPECT_EQ(result, 1) << c.name;
    std::vector<std::u16string> names;
    for (jBookmark* b = l.head; b; b = b->nextBookmark()) names.push_back(b->getName());
    EXPECT_EQ(names, c.names) << c.name;
    if (names.size() == 3) {
      // Exact comparison is right here, as the binary form stores the bits of the double and no
      // conversion from degrees takes place.
      EXPECT_EQ(l.head->getCoords()[0], 0.75);  // radians as stored
      EXPECT_EQ(l.head->nextBookmark()->getCoords()[1], 1.5);
    }
  }
  // A name length below 0 or above 259 ends the reading there.
  for (int bad : {-1, 260}) {
    LegacyFile g(3);
    g.Record(0.5, 0.25, u"a", 1);
    // For both lengths 300 units really follow, so the reading stops because of the length and not
    // because the file ends.
    g.Record(0.1, 0.2, std::u16string(300, u'x'), bad);
    g.Record(0.3, 0.4, u"b", 1);
    vxtest::WriteBytes(Path(), g.bytes);
    List l;
    EXPECT_EQ(Load(&l.head), 1);
    // The third record is well formed but is not reached, since reading does not resume after a
    // bad length.
    ASSERT_EQ(Listing(l.head).size(), 1u) << bad;
    EXPECT_EQ(std::u16string(l.head->getName()), u"a");
  }
  LegacyFile longest(1);
  // 259 is the longest length accepted, and the name must come back whole.
  longest.Record(0.5, 0.25, std::u16string(259, u'y'), 259);
  vxtest::WriteBytes(Path(), longest.bytes);
  List l;
  EXPECT_EQ(Load(&l.head), 1);
  ASSERT_NE(l.head, nullptr);
  EXPECT_EQ(std::u16string(l.head->getName()).size(), 259u);
}

TEST_F(BookmarkFile, NamesComeBackAsOneFieldOfOneLine) {
  List l;
  // 300 letters of two bytes each make 600 bytes, far more than a line can hold.
  const std::u16string longCyrillic(300, u'Ж');
  Named(1, 2, u"two\nlines", &l.head);
  Named(3, 4, u"#hash", &l.head);
  Named(5, 6, u"cr\r", &l.head);
  Named(7, 8, longCyrillic, &l.head);
  Named(9, 10, u"", &l.head);
  Named(11, 12, std::u16string(300, u'a') + u"|b", &l.head);
  jBookmark::AddBookmark2End(13 * kDeg, 14 * kDeg, &l.head);  // no name
  ASSERT_EQ(Save(l.head), 1);
  vxtest::ExpectLinesFit(Path(), "bookmarks");
  List back;
  ASSERT_EQ(Load(&back.head), 1);
  auto got = Listing(back.head);
  ASSERT_EQ(got.size(), 7u);
  // Loading reversed the order; turning it back lets got[i] stand for the i-th bookmark added
  // above.
  std::reverse(got.begin(), got.end());
  // A line break becomes a space, as it would split the line in two. A leading # gets a space
  // before it, or the line would be read as a comment.
  EXPECT_EQ(got[0].name, u"two lines");
  EXPECT_EQ(got[1].name, u" #hash");
  EXPECT_EQ(got[2].name, u"cr ");
  // Two bytes a letter: as many whole letters as the line holds.
  EXPECT_EQ(got[3].name, std::u16string((254 - 1 - 22) / 2, u'Ж'));
  // A line with an empty name is skipped on reading, so an empty or absent name is saved as dots
  // to keep its point.
  EXPECT_EQ(got[4].name, u"...");
  // The coordinates 11 and 12 have one more digit each, so 24 bytes go to them and 229 letters
  // remain; the "|b" at the end is cut off.
  EXPECT_EQ(got[5].name, std::u16string(254 - 1 - 24, u'a'));
  EXPECT_EQ(got[6].name, u"...");
  // Latitudes were given as 1, 3, 5 and so on up to 13, so 2 * i + 1 shows that no point was lost
  // or moved.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].latDeg, 2.0 * i + 1, 1e-8) << i;
}

TEST_F(BookmarkFile, AKilledSaveLeavesTheOldFileOrTheNew) {
  List old, now;
  Named(1, 2, u"old", &old.head);
  Named(3, 4, u"new", &now.head);
  // Each list is saved once undisturbed to learn the exact bytes of the old and the new file.
  ASSERT_EQ(Save(old.head), 1);
  const std::string before = vxtest::ReadBytes(Path());
  ASSERT_EQ(Save(now.head), 1);
  const std::string after = vxtest::ReadBytes(Path());
  vxtest::ExpectKilledSavesKeepOldOrNew(Path(), before, after, [&] { Save(now.head); }, [&] {
    // What is on disk must also load, as a list of exactly one bookmark.
    List back;
    const int loaded = Load(&back.head);
    return loaded == 1 && Listing(back.head).size() == 1 ? 1 : 0;
  });
  // A save that cannot be written reports it and keeps the old file.
  vxtest::WriteBytes(Path(), before);
  // The directory "missing" does not exist, so no file can be created there and the save must
  // answer 0.
  const std::u16string nowhere = W(dir.str() + "/missing/bookmarks.dat");
  EXPECT_EQ(jBookmark::SaveBookmarks(nowhere.c_str(), now.head, 65001), 0);
  EXPECT_EQ(vxtest::ReadBytes(Path()), before);
}

TEST_F(BookmarkFile, EveryAllocationFailure) {
  List l;
  // The names share their first five letters, the whole name used in the older form below, so one
  // prefix check serves both forms.
  for (int i = 0; i < 4; ++i) Named(i, i, u"Точка " + std::u16string(1, vxchar(u'0' + i)), &l.head);
  ASSERT_EQ(Save(l.head), 1);
  const std::string good = vxtest::ReadBytes(Path());
  vxtest::ExpectSweptSaveWholeOrOld(Path(), good, [&] { return Save(l.head); });
  // Loading, the text form and the older one: a whole list or a failure;
  // nothing leaks.
  LegacyFile older(4);
  for (int i = 0; i < 4; ++i) older.Record(i, i, u"Точка", 5);
  for (const std::string& bytes : {good, older.bytes}) {
    vxtest::WriteBytes(Path(), bytes);
    List back;
    int loaded = -1;
    vxtest::AllocSweep([&] { jBookmark::DeleteList(&back.head); }, [&] { loaded = Load(&back.head); },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                         const auto got = Listing(back.head);
                         // A failed load may leave some bookmarks behind, so only the upper bound
                         // holds for it; a load that reports success must have all four.
                         EXPECT_LE(got.size(), 4u) << run.n;
                         if (loaded) {
                           ASSERT_EQ(got.size(), 4u) << run.n;
                           for (const NamedPoint& p : got) EXPECT_EQ(p.name.substr(0, 5), u"Точка") << run.n;
                         }
                       });
    // Holds the result of the last run, which must be a success; otherwise the checks of a whole
    // list might not have run at all.
    EXPECT_EQ(loaded, 1);
  }
}

}  // namespace
