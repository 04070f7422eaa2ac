// The jam statistics file: files laid out by hand from the format table
// (the layout is the point), the calendar arithmetic, every refusal code,
// the slot data with its CRC, the block loader, and a created object saved.
#include "routing/jam_data/statistic_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vx_jams_statistic::c_cur_pos;
using vx_jams_statistic::c_statistic_file;
using Bytes = std::vector<uint8_t>;

// Writes v low byte first in `width` bytes, the width being given in bytes and not bits. Higher
// bytes are dropped, and a negative number has to be cast to uint32_t by the caller.
void put(Bytes& b, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// One kind of day: the data of each of its slots.
using Kind = std::vector<Bytes>;
// The number of kinds is held apart from the days themselves, so that a test can announce a number
// that does not match what follows.
struct Part {
  uint8_t kinds;
  uint8_t dayMap[7];
  std::vector<Kind> days;
};

// Describes a whole file, with defaults that load, so a test changes just the field it is about.
// The identity tests rely on id 77, version 3 and extra 5.
struct Layout {
  std::string tagAndVersion = "JVS02";
  double date = 45000.5;
  uint32_t uniqueId = 77;
  uint16_t version = 3;
  int32_t zone = 60;
  uint32_t extra = 5;
  std::vector<Part> parts;

  Bytes bytes() const {
    Bytes b(tagAndVersion.begin(), tagAndVersion.end());
    // Only format 02 carries the date. In any other format the fields after the tag move up by 8
    // bytes.
    if (tagAndVersion.substr(3) == "02") {
      uint64_t bits;
      std::memcpy(&bits, &date, 8);
      put(b, bits, 8);
    }
    put(b, uniqueId, 4);
    put(b, version, 2);
    put(b, uint32_t(zone), 4);
    put(b, extra, 4);
    put(b, parts.size(), 1);
    for (const Part& p : parts) {
      put(b, p.kinds, 1);
      b.insert(b.end(), p.dayMap, p.dayMap + 7);
      for (const Kind& k : p.days) {
        // Each kind states its own number of slots in two bytes. A slot follows as size, CRC and
        // data in one piece, so an empty slot still takes 8 bytes.
        put(b, k.size(), 2);
        for (const Bytes& slot : k) {
          put(b, slot.size(), 4);
          put(b, crc32(0, slot.data(), unsigned(slot.size())), 4);
          b.insert(b.end(), slot.begin(), slot.end());
        }
      }
    }
    return b;
  }
};

// A block of jam records: count, then i32 edge, i32 next edge, u8 speed.
Bytes block(const std::vector<std::tuple<int, int, int>>& jams) {
  // A record takes 9 bytes after the 4-byte count, so a block of one record is 13 bytes long. No
  // minutes are stored.
  Bytes b;
  put(b, jams.size(), 4);
  for (auto [edge, next, speed] : jams) {
    put(b, uint32_t(edge), 4);
    put(b, uint32_t(next), 4);
    put(b, uint8_t(speed), 1);
  }
  return b;
}

// One part, weekdays kind 0 and the weekend kind 1, S slots each; slot k of
// kind 0 holds a block of one record of edge k + 1.
Layout weekLayout(unsigned slots) {
  Layout l;
  // The day map is indexed by weekday with Sunday at 0, as in tm_wday, so entries 0 and 6 are the
  // weekend and point to kind 1.
  Part p{2, {1, 0, 0, 0, 0, 0, 1}, {}};
  Kind weekday, weekend;
  for (unsigned k = 0; k < slots; ++k) {
    // The edge number tells which slot a block came from: slot 5 holds edge 6. Weekend slots hold
    // no bytes at all, not even a count.
    weekday.push_back(block({{int(k) + 1, 0, 40}}));
    weekend.push_back(Bytes());
  }
  p.days = {weekday, weekend};
  l.parts.push_back(p);
  return l;
}

// An id, version or extra of 0 makes no demand on the file's identity, and a null date pointer
// loads the file without regard to its date.
int load(c_statistic_file& f, const Bytes& b, unsigned long id = 0, unsigned short ver = 0, unsigned long extra = 0,
         double* date = nullptr, bool headerOnly = false) {
  VxIo::CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  return f.load_file_bs(s, headerOnly, "JVS", id, ver, extra, date);
}

// Fills just the fields that place a moment in the calendar; the day of the year counts from 0.
// Year, month and day of the month remain 0.
tm at(int yday, int wday, int hour, int minute, int second) {
  tm t{};
  t.tm_yday = yday;
  t.tm_wday = wday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Notes the loader's calls as text, so that their number and order can be compared in one go, and
// keeps a copy of each record. Setting `accept` to false makes it turn down the initialization.
struct Recorder : vx_jams_statistic::c_jih_loader_base {
  bool accept = true;
  std::vector<std::string> calls;
  std::vector<JamPress2::c_jam_2> jams;
  bool JihLdrInitialize(unsigned count) override {
    calls.push_back("init " + std::to_string(count));
    return accept;
  }
  void JihLdrFinalize() override { calls.push_back("final"); }
  void JihLdrInsertJam(unsigned index, const JamPress2::c_jam_2& j) override {
    calls.push_back("insert " + std::to_string(index));
    jams.push_back(j);
  }
};

int loadBlock(const Bytes& b, Recorder& r, unsigned long maxEdge = 0) {
  VxIo::CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  return vx_jams_statistic::load_jaminfoholder_common(s, maxEdge, r);
}

}  // namespace

TEST(StatisticCalendar, PartsDaysAndSlots) {
  Layout twelve;
  // Twelve parts do not divide the year evenly; a little over 30 days is rounded up to 31, and so
  // day 364 falls in part 364 / 31 = 11, the last one.
  for (int i = 0; i < 12; ++i) twelve.parts.push_back(Part{1, {0, 0, 0, 0, 0, 0, 0}, {Kind(96)}});
  c_statistic_file f;
  ASSERT_EQ(load(f, twelve.bytes()), 0);
  EXPECT_EQ(f.year.days_per_part, 31u);
  EXPECT_EQ(f.year.calc_curpos(at(364, 3, 0, 0, 0)).part, 11u);
  // With 96 slots a slot lasts 86400 / 96 = 900 s. 08:14:59 is second 29699, and 29699 / 900 gives
  // 32; a second later slot 33 would begin.
  const c_cur_pos morning = f.year.calc_curpos(at(10, 2, 8, 14, 59));
  EXPECT_EQ(morning.slot, 32u) << "900 s slots";
  Layout seven = weekLayout(7);
  c_statistic_file g;
  ASSERT_EQ(load(g, seven.bytes()), 0);
  // 86400 / 7 is cut to 12342, so seven slots cover 86394 s and the last six seconds of the day
  // lie beyond them. 23:59:59 is second 86399, and 86399 / 12342 = 7, while the valid slots are 0
  // to 6.
  EXPECT_EQ(g.year.parts[0].days[0].slot_length, 12342u);
  const c_cur_pos late = g.year.calc_curpos(at(5, 1, 23, 59, 59));
  EXPECT_EQ(late.slot, 7u) << "a slot equal to S passes the calendar";
  const Bytes file = seven.bytes();
  VxIo::CBinStreamReadMemBuf s(file.data(), unsigned(file.size()));
  VxIo::CBinStreamMemBuf out(nullptr, 0);
  EXPECT_EQ(g.get_data_bs(s, late, out), 4) << "and the lookup refuses it";
  EXPECT_TRUE(g.year.calc_curpos(at(5, 7, 1, 0, 0)).empty()) << "weekday 7";
  // With a single part, day 400 would belong to a second one that does not exist, so the position
  // is empty.
  EXPECT_TRUE(g.year.calc_curpos(at(400, 1, 1, 0, 0)).empty()) << "past the last part";
  EXPECT_EQ(g.year.calc_curpos(at(5, 0, 1, 0, 0)).kind, 1u) << "Sunday is the weekend's kind";
}

TEST(StatisticCalendar, TimeToPositionTakesTheMapsZone) {
  c_statistic_file f;
  ASSERT_EQ(load(f, weekLayout(24).bytes()), 0);
  // The zone is counted in minutes and is added to UTC before the moment is broken down.
  EXPECT_EQ(f.time_zone, 60);
  // 2026-12-28 (a Monday) 22:30 UTC is 23:30 in the map's zone.
  const c_cur_pos pos = f.time2curpos(1798497000ul);
  EXPECT_EQ(pos.kind, 0u);
  EXPECT_EQ(pos.slot, 23u);
  // The zone is read at each call, so changing it on a loaded object takes effect at once. Half an
  // hour before midnight moves past it and the slot wraps from 23 to 0.
  f.time_zone = 120;  // 00:30 on Tuesday
  EXPECT_EQ(f.time2curpos(1798497000ul).slot, 0u);
}

// A moment the calendar cannot break down (a year past the int range) has
// no position.
TEST(StatisticCalendar, AMomentBeyondTheCalendarHasNoPosition) {
  c_statistic_file f;
  ASSERT_EQ(load(f, weekLayout(24).bytes()), 0);
  // Some 9.2e18 seconds are about 2.9e11 years, far above the 2.1e9 that the int field tm_year can
  // hold.
  EXPECT_TRUE(f.time2curpos(0x7FFFFFFFFFFFFF00ul).empty());
}

TEST(StatisticHeader, DateTimePointerAndIdentity) {
  Layout v1 = weekLayout(24);
  v1.tagAndVersion = "JVS01";
  c_statistic_file f;
  double date = 0.0;
  // A date of 0.0 on entry still loads the file in full. Format 01 holds no date, so with a
  // nonzero value, as below, the call succeeds early, sets the date to 0.0 and leaves the object
  // unfilled.
  EXPECT_EQ(load(f, v1.bytes(), 0, 0, 0, &date), 0);
  EXPECT_EQ(f.year.parts.size(), 1u) << "loaded fully";
  c_statistic_file g;
  date = 3.5;
  EXPECT_EQ(load(g, v1.bytes(), 0, 0, 0, &date), 0);
  EXPECT_EQ(date, 0.0);
  EXPECT_EQ(g.unique_id, 0u) << "nothing read past the version";
  EXPECT_TRUE(g.year.parts.empty());
  const Bytes file = weekLayout(24).bytes();  // extra 5
  // The file's extra is 5. Asking for 5 or 6 is accepted, 4 and 7 give code 5, and so does an id
  // or version that differs. Zero asks for nothing.
  const struct {
    unsigned long id, extra;
    unsigned short ver;
    int code;
  } cases[] = {{0, 0, 0, 0}, {77, 5, 3, 0}, {0, 6, 0, 0}, {0, 4, 0, 5}, {78, 0, 0, 5}, {0, 0, 4, 5}, {0, 7, 0, 5}};
  for (const auto& c : cases) {
    c_statistic_file h;
    EXPECT_EQ(load(h, file, c.id, c.ver, c.extra), c.code) << c.id << " " << c.ver << " " << c.extra;
  }
}

TEST(StatisticHeader, EachRefusalHasItsCode) {
  // Starts from a layout that loads and applies one change, so that each code can be traced to
  // that change alone.
  auto with = [](auto change) {
    Layout l = weekLayout(24);
    change(l);
    return l.bytes();
  };
  const struct {
    const char* what;
    Bytes file;
    int code;
  } cases[] = {
      {"tag", with([](Layout& l) { l.tagAndVersion = "JVX02"; }), 2},
      {"version", with([](Layout& l) { l.tagAndVersion = "JVS03"; }), 3},
      {"no parts", with([](Layout& l) { l.parts.clear(); }), 6},
      {"kinds above 7", with([](Layout& l) { l.parts[0].kinds = 8; }), 7},
      {"day map past kinds", with([](Layout& l) { l.parts[0].dayMap[3] = 2; }), 7},
      {"no kinds", with([](Layout& l) { l.parts[0].kinds = 0; }), 7},
      {"no slots", with([](Layout& l) { l.parts[0].days[1].clear(); }), 7},
  };
  for (const auto& c : cases) {
    c_statistic_file f;
    EXPECT_EQ(load(f, c.file), c.code) << c.what;
  }
  Bytes huge = weekLayout(1).bytes();
  // The first slot's size field follows the part's header and the kind's S.
  const size_t sizeAt = 5 + 8 + 4 + 2 + 4 + 4 + 1 + 8 + 2;
  // Sets the highest byte of the little-endian size. The 13 bytes of the block become 0x0100000D,
  // about 16.8 million, and the load stops with code 8.
  huge[sizeAt + 3] = 0x01;  // 0x01000000 + ...
  c_statistic_file f;
  EXPECT_EQ(load(f, huge), 8);
}

TEST(StatisticHeader, EveryTruncationIsRefused) {
  const Bytes file = weekLayout(3).bytes();
  for (size_t n = 0; n < file.size(); ++n) {
    c_statistic_file f;
    const Bytes cut(file.begin(), file.begin() + n);
    // The code depends on the field in which the cut falls, so the test asks only that it is not
    // 0.
    EXPECT_NE(load(f, cut), 0) << "cut at " << n;
  }
}

TEST(StatisticData, SlotsAreCheckedAgainstTheirCrc) {
  Layout l = weekLayout(24);
  const Bytes file = l.bytes();
  c_statistic_file f;
  ASSERT_EQ(load(f, file), 0);
  // The object keeps the calendar with the place and size of each slot, while the data is read
  // from the stream given here. That stream must therefore hold the file that was loaded.
  VxIo::CBinStreamReadMemBuf s(file.data(), unsigned(file.size()));
  const c_cur_pos pos{0, 0, 5};
  VxIo::CBinStreamMemBuf out(nullptr, 0);
  ASSERT_EQ(f.get_data_bs(s, pos, out), 0);
  unsigned size = 0;
  out.GetSize(size);
  ASSERT_EQ(Bytes(out.GetBuffer(), out.GetBuffer() + size), block({{6, 0, 40}}));
  Bytes flipped = file;
  unsigned dataPos = 0;
  ASSERT_EQ(f.get_data_bs_info(s, pos, dataPos, size), 0);
  // One flipped bit is enough for the stored CRC and the data to disagree, which the lookup
  // reports as 7. The object is unchanged and still finds the slot.
  flipped[dataPos + 4 + 2] ^= 0x40;
  VxIo::CBinStreamReadMemBuf t(flipped.data(), unsigned(flipped.size()));
  EXPECT_EQ(f.get_data_bs(t, pos, out), 7);
  // The slot has a size of 0 and a stored CRC of 0, which is what crc32 gives for no data. That
  // counts as success, and the output buffer, reused from before, ends up empty.
  ASSERT_EQ(f.get_data_bs(s, c_cur_pos{0, 1, 23}, out), 0) << "the weekend's last slot, empty";
  out.GetSize(size);
  EXPECT_EQ(size, 0u);
  // Part, kind and slot each have their own code. The three positions lie one past the last valid
  // index, which is 0 for the part, 1 for the kind and 23 for the slot.
  EXPECT_EQ(f.get_data_bs(s, c_cur_pos{1, 0, 0}, out), 2);
  EXPECT_EQ(f.get_data_bs(s, c_cur_pos{0, 2, 0}, out), 3);
  EXPECT_EQ(f.get_data_bs(s, c_cur_pos{0, 0, 24}, out), 4);
  // A slot announcing more bytes than the stream holds is refused before
  // its buffer is taken.
  Bytes cut(file.begin(), file.begin() + dataPos + 4 + 3);
  VxIo::CBinStreamReadMemBuf u(cut.data(), unsigned(cut.size()));
  EXPECT_EQ(f.get_data_bs(u, pos, out), 6);
}

// A failed allocation while the calendar is read refuses with code 9 and
// never throws; a read that passes is the clean one.
TEST(StatisticCalendar, ReadUnderFailingAllocations) {
  const Bytes file = weekLayout(24).bytes();
  c_statistic_file clean;
  ASSERT_EQ(load(clean, file), 0);
  std::unique_ptr<c_statistic_file> f;
  int code = 0;
  // The first step makes a new object for each run, so nothing left by a failed load can affect
  // the next one.
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] { f = std::make_unique<c_statistic_file>(); }, [&] { code = load(*f, file); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // A run that returns 0 in spite of a failed allocation must still hold the complete
        // calendar; a partial one may not pass as success.
        if (code == 0) {
          EXPECT_EQ(f->year.parts.size(), clean.year.parts.size()) << run.n;
          EXPECT_EQ(f->year.parts[0].days[0].slots.size(), 24u) << run.n;
        } else {
          EXPECT_EQ(code, 9) << run.n;
        }
      });
  // Makes sure that the sweep did inject failures, since without any the checks above would prove
  // nothing about them.
  EXPECT_GT(sweep.failing_runs, 0u);
}

TEST(StatisticData, FilesByNameAndTheirCodes) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/jams.jvs";
  // The pointer and the length come from two separate temporaries with the same content. Both live
  // until the end of the full statement, so the string is built while the data still exists.
  vxtest::WriteBytes(path, std::string(reinterpret_cast<const char*>(weekLayout(24).bytes().data()),
                                       weekLayout(24).bytes().size()));
  // Widens the path character by character, which is right for ASCII paths only.
  const std::u16string name(path.begin(), path.end());
  vx_jams_statistic::c_sf_loadfile_arg arg;
  std::strcpy(arg.tag, "JVS");
  c_statistic_file f;
  ASSERT_EQ(f.load_file(name.c_str(), arg), 0);
  VxIo::CBinStreamMemBuf out(nullptr, 0);
  EXPECT_EQ(f.get_data(c_cur_pos{0, 0, 1}, out), 0);
  // get_data opens the file under the name kept by load_file and passes on a refused lookup as ten
  // times its code plus 2: a bad slot, 4, becomes 42 and a bad part, 2, becomes 22.
  EXPECT_EQ(f.get_data(c_cur_pos{0, 0, 99}, out), 42);
  EXPECT_EQ(f.get_data(c_cur_pos{3, 0, 0}, out), 22);
  arg.unique_id = 5;
  c_statistic_file g;
  // Here the inner code is followed by a 3: the identity refusal 5 comes back as 53. A load that
  // is refused does not keep the name, which the next check shows.
  EXPECT_EQ(g.load_file(name.c_str(), arg), 53);
  EXPECT_EQ(g.get_data(c_cur_pos{0, 0, 1}, out), 1) << "no file remembered";
  const std::u16string missing = name + u"x";
  EXPECT_EQ(g.load_file(missing.c_str(), arg), 2);
  const std::u16string tooLong(256, u'a');
  // A name of 256 characters is turned down with 1, apart from the 2 for a file that is not there.
  EXPECT_EQ(g.load_file(tooLong.c_str(), arg), 1);
}

TEST(StatisticBlocks, LoaderCallsAndCodes) {
  Recorder empty;
  EXPECT_EQ(loadBlock(Bytes(), empty), 0);
  // A stream without any bytes counts as an empty block and stops after the initialization. A
  // block that states a count of 0 goes on to the final call.
  EXPECT_EQ(empty.calls, (std::vector<std::string>{"init 0"}));
  Recorder none;
  EXPECT_EQ(loadBlock(block({}), none), 0);
  EXPECT_EQ(none.calls, (std::vector<std::string>{"init 0", "final"}));
  Recorder two;
  // The limit of 9 is inclusive, since a next edge of 9 passes. The minutes of each record are set
  // to 0 because the block has none.
  EXPECT_EQ(loadBlock(block({{-4, 9, 30}, {7, 0, 0}}), two, 9), 0);
  EXPECT_EQ(two.calls, (std::vector<std::string>{"init 2", "insert 0", "insert 1", "final"}));
  EXPECT_EQ(two.jams[0].edge, -4);
  EXPECT_EQ(two.jams[0].next_edge, 9);
  EXPECT_EQ(two.jams[0].minutes, 0u);
  EXPECT_EQ(two.jams[0].speed, 30);
  Recorder out;
  // The limit applies to the magnitude: -10 lies beyond 9 and is refused with 6, although it is
  // the smaller number.
  EXPECT_EQ(loadBlock(block({{-10, 0, 30}}), out, 9), 6);
  Recorder refusing;
  refusing.accept = false;
  EXPECT_EQ(loadBlock(block({{1, 0, 30}}), refusing), 4);
  Bytes many;
  // The stream holds nothing but a count just above ten million. Code 3 shows that the count is
  // judged before the missing records, which would give 5.
  put(many, 10000001, 4);
  Recorder big;
  EXPECT_EQ(loadBlock(many, big), 3);
  Bytes three = block({{1, 0, 1}});
  // Changes the low byte of the count. Three records need 27 bytes and the stream has 9, so the
  // shortage is found before the loader is called at all.
  three[0] = 3;  // three records announced, one there
  Recorder shortBlock;
  EXPECT_EQ(loadBlock(three, shortBlock), 5);
  EXPECT_TRUE(shortBlock.calls.empty()) << "refused before the loader makes room";
  Recorder cut;
  // Two bytes cannot hold the four-byte count. Unlike a stream with no bytes at all, this is an
  // error.
  EXPECT_EQ(loadBlock(Bytes{1, 0}, cut), 2);
}

TEST(StatisticSave, ACreatedObjectSavesFortyEightEmptySlots) {
  vx_jams_statistic::c_sf_loadfile_arg arg;
  arg.unique_id = 9;
  arg.version = 2;
  arg.extra = 4;
  c_statistic_file f;
  ASSERT_EQ(f.create_file(arg, 180), 0);
  // The object stores 3 for a requested extra of 4, and the saved file must contain the stored
  // number.
  EXPECT_EQ(f.extra, 3u);
  // The weekend's first slot comes after the 24 of the weekdays, and its pos is 25.
  EXPECT_EQ(f.year.parts[0].days[1].slots[0].pos, 25u);
  struct Saver : vx_jams_statistic::c_data_saver {
    int calls = 0;
    void SaveSlot(unsigned, unsigned, unsigned, VxIo::CBinStreamMemBuf&) override { ++calls; }
  } saver;
  VxIo::CBinStreamUCharVec stream;
  // The tag and the date are arguments of the save; the id, version, zone and extra come from the
  // object.
  ASSERT_EQ(f.save(stream, "JVS", 45001.0, saver), 0);
  EXPECT_EQ(saver.calls, 0) << "an object without a file saves empty slots";
  Layout want;
  want.date = 45001.0;
  want.uniqueId = 9;
  want.version = 2;
  want.zone = 180;
  want.extra = 3;
  // Two kinds of 24 empty slots make the 48. At 8 bytes a slot plus 2 for each kind's count, and
  // 36 bytes ahead of them, the file is 424 bytes long.
  want.parts.push_back(Part{2, {1, 0, 0, 0, 0, 0, 1}, {Kind(24), Kind(24)}});
  const Bytes expected = want.bytes();
  // The sizes must agree first, because std::equal gets no end for the second range and would read
  // past a shorter stream.
  ASSERT_EQ(stream.GetVector().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.GetVector().begin()));
}

// The map writer's statistics of its road-graph maps (resource 62 beside each
// map's listing): every slot listed is found with its size and CRC, its block
// loads whole, and local moments land in the slots the writer filled (rush
// hours 8 and 17 of weekdays in both parts of the year; weekends empty).
TEST(StatisticMaps, TheWritersFilesVerifyAndPlaceLocalTimes) {
  for (const char* map : {"west_oakland", "monaco", "grid"}) {
    SCOPED_TRACE(map);
    const std::string folder = std::string(VX_ROAD_MAPS) + "/" + map + "/";
    const std::string text = vxtest::ReadBytes(folder + "62.bin");
    const Bytes file(text.begin(), text.end());
    ASSERT_FALSE(file.empty());
    c_statistic_file f;
    ASSERT_EQ(load(f, file), 0);
    std::istringstream listing(vxtest::ReadBytes(folder + "roads.txt"));
    std::string word;
    unsigned slots = 0;
    for (std::string line; std::getline(listing, line);) {
      std::istringstream l(line);
      l >> word;
      // The listing mixes several kinds of line. The "jams" line gives the calendar's shape and
      // its zone, each "jamslot" line the position, size and CRC of one slot, and the others are
      // skipped.
      if (word == "jams") {
        int parts, kinds, perDay, zone;
        l >> parts >> kinds >> perDay >> zone;
        EXPECT_EQ(f.time_zone, zone);
        EXPECT_EQ(f.year.parts.size(), size_t(parts));
      }
      if (word != "jamslot") continue;
      unsigned part, kind, slot, size;
      unsigned long crc;
      l >> part >> kind >> slot >> size >> crc;
      VxIo::CBinStreamReadMemBuf s(file.data(), unsigned(file.size()));
      VxIo::CBinStreamMemBuf out(nullptr, 0);
      ASSERT_EQ(f.get_data_bs(s, c_cur_pos{part, kind, slot}, out), 0) << part << kind << slot;
      unsigned got = 0;
      out.GetSize(got);
      EXPECT_EQ(got, size);
      // The CRC is computed afresh and compared with the listing, so the check does not rest on
      // the number stored in the file.
      EXPECT_EQ(crc32(0, out.GetBuffer(), got), crc);
      Recorder r;
      EXPECT_EQ(vx_jams_statistic::load_jaminfoholder_common(out, 0, r), 0);
      ++slots;
    }
    // Two parts of the year, two kinds of day and 24 hourly slots make 96. The count also catches
    // a listing that is missing or has no slot lines, for which the loop would check nothing.
    EXPECT_EQ(slots, 96u);
    // Monday 5 January 2026 and Saturday 4 July 2026 at 08:30 and 17:10 local.
    const struct {
      int year, month, day, hour, minute;
      bool filled;
    } moments[] = {{2026, 1, 5, 8, 30, true}, {2026, 1, 5, 17, 10, true}, {2026, 1, 5, 12, 0, false},
                   {2026, 1, 10, 8, 30, false}, {2026, 7, 6, 8, 30, true}, {2026, 7, 4, 17, 10, false}};
    for (const auto& m : moments) {
      tm local{};
      // The fields of tm count years from 1900 and months from 0.
      local.tm_year = m.year - 1900;
      local.tm_mon = m.month - 1;
      local.tm_mday = m.day;
      local.tm_hour = m.hour;
      local.tm_min = m.minute;
      // timegm takes the fields as UTC, so the map's zone is subtracted to get the true moment: in
      // a zone of 60, 08:30 local is 07:30 UTC. time2curpos adds it back, and the zone of the
      // machine running the test plays no part.
      const time_t utc = timegm(&local) - 60 * time_t(f.time_zone);
      const c_cur_pos pos = f.time2curpos(static_cast<unsigned long>(utc));
      // The slots last one hour, so the slot number must be the local hour.
      EXPECT_EQ(pos.slot, unsigned(m.hour)) << m.month << "/" << m.day;
      VxIo::CBinStreamReadMemBuf s(file.data(), unsigned(file.size()));
      VxIo::CBinStreamMemBuf out(nullptr, 0);
      ASSERT_EQ(f.get_data_bs(s, pos, out), 0);
      unsigned size = 0;
      out.GetSize(size);
      // The lookup succeeds for empty slots too, so the size is what separates a rush hour from a
      // quiet one.
      EXPECT_EQ(size > 0, m.filled) << m.month << "/" << m.day << " " << m.hour;
    }
  }
}
