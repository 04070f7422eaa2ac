// The jam cache files of the jams folder over a catalog holding one of our
// writer's maps: the path rules, the jam file's load rules (identity, kind,
// the time window, sizes) on files from our writer, its save decoded by the
// writer's decoder (also for data LZF cannot shrink), the update file kept
// as received, and both saves under failing writes, kills and allocations.
#include "routing/jams/jam_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/cache_files_tool.h"
#include "routing/road_map_listing.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

// The fixture stops its clock at this instant and Desc dates its files to it, so a default jam
// file is zero minutes old when it is loaded.
constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;

using Info = CJamManImpl::c_file_info;

// Widens char by char without decoding, so it is right for ASCII only; a temporary folder with
// other characters in its path would come out wrong.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

template <class Bytes>
std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned so that a byte above 0x7F held in a plain char cannot give a
  // negative index. 0xAB appends "ab".
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// ---- names ----

TEST(JamCacheNames, FilePaths) {
  struct Case {
    std::u16string folder, map, extension;
    bool ok;
    std::u16string path;
  };
  // 242 characters with both slashes. "town.jam" brings it to 250, which still fits, while
  // "townhall.prod.upd" adds 17 and makes the 259 that are refused.
  const std::u16string longFolder = u"/" + std::u16string(240, u'f') + u"/";
  // Only the last extension of the map's name is replaced, so "a.b.vxmap" keeps "a.b", and a dot
  // leading the new extension is not doubled. A map path without a slash and an empty folder are
  // both refused.
  const Case cases[] = {
      {u"/docs/jams/", u"/maps/town.vxmap", u"jam", true, u"/docs/jams/town.jam"},
      {u"/docs/jams/", u"/maps/town.vxmap", u"prod.upd", true, u"/docs/jams/town.prod.upd"},
      {u"/docs/jams/", u"/maps/town.vxmap", u".jam", true, u"/docs/jams/town.jam"},
      {u"/docs/jams/", u"/maps/Region", u"jam", true, u"/docs/jams/Region.jam"},
      {u"/docs/jams/", u"/maps/Region", u"prod.upd", true, u"/docs/jams/Region.prod.upd"},
      {u"/docs/jams/", u"C:\\maps\\a.b.vxmap", u"jam", true, u"/docs/jams/a.b.jam"},
      {u"/docs/jams/", u"town.vxmap", u"jam", false, u""},
      {u"", u"/maps/town.vxmap", u"jam", false, u""},
      {longFolder, u"/maps/town.vxmap", u"jam", true, longFolder + u"town.jam"},
      {longFolder, u"/maps/townhall.vxmap", u"prod.upd", false, u""},  // 259 characters
  };
  for (const Case& c : cases) {
    // A new buffer for each case, as a refusal must also leave the path empty, which the second
    // check compares with u"".
    vx_filepath<vxchar> out;
    EXPECT_EQ(CJamManImpl::make_file_path(c.folder.c_str(), c.map.c_str(), c.extension.c_str(), out), c.ok)
        << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(std::u16string(out.c_str()), c.path);
  }
}

TEST(JamCacheNames, TheFolder) {
  vxtest::RoadMapCatalog maps({"closed_roads", 124});
  CJamManImpl jams(maps.catalog);
  // 255 characters, the longest folder that is still taken without its closing slash: the slash
  // makes it 256.
  const std::u16string at255 = u"/" + std::u16string(254, u'a');
  struct Case {
    const vxchar* set;
    std::u16string held;
  };
  const std::u16string long257 = u"/" + std::u16string(256, u'b');
  const std::u16string long256 = u"/" + std::u16string(255, u'b');
  // The cases share one manager and run in order, so the two refused folders at the end are judged
  // by what the case before them left behind. Null and the empty string are not refusals: they
  // clear the folder.
  const Case cases[] = {
      {u"/docs/jams", u"/docs/jams/"}, {u"/docs/jams/", u"/docs/jams/"}, {nullptr, u""},
      {u"/d", u"/d/"},                 {u"", u""},                        {at255.c_str(), at255 + u"/"},
      {long257.c_str(), at255 + u"/"},  // too long: the old folder stays
      {long256.c_str(), at255 + u"/"},  // no room for its "/"
  };
  for (const Case& c : cases) {
    // Compares pointers, not text: the case holds this very c_str(), so the strings must stay
    // alive and unchanged while the table is in use. Setting the 255-character folder first gives
    // the refusal a known value to keep.
    if (c.set == long257.c_str()) jams.SetJamFolder(at255.c_str());
    jams.SetJamFolder(c.set);
    EXPECT_EQ(std::u16string(jams.JamFolder()), c.held);
  }
}

TEST(JamCacheNames, CopyTstr) {
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  // The size counts the terminating zero, so 4 leaves room for three characters, and the result
  // points at that zero and not past it.
  EXPECT_EQ(copy_tstr(out, u"abcdef", 4), out + 3);
  EXPECT_EQ(std::u16string(out), u"abc");
  // A null source counts as empty text: the zero is written at the start and the start is
  // returned.
  EXPECT_EQ(copy_tstr(out, static_cast<const char16_t*>(nullptr), 4), out);
  EXPECT_EQ(out[0], 0);
  out[0] = u'x';
  EXPECT_EQ(copy_tstr(out, u"abc", 0), out);
  EXPECT_EQ(out[0], u'x') << "nothing for n = 0";
  EXPECT_EQ(copy_tstr(static_cast<char16_t*>(nullptr), u"abc", 4), nullptr);
  EXPECT_TRUE(vx_filepath<vxchar>::is_slash(u'\\') && vx_filepath<vxchar>::is_slash(u'/'));
  EXPECT_FALSE(vx_filepath<vxchar>::is_slash(u'.'));
  EXPECT_TRUE(vx_filepath<vxchar>::is_dot(u'.'));
}

// ---- the jam file ----

class JamCacheFiles : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, not of this list: the catalog and the
  // fixed clocks must come before the manager, which is built from the catalog.
  JamCacheFiles() : maps({"closed_roads", 124}), clocks(1000, kNoon), jams(maps.catalog) {
    jams.SetJamFolder(U(dir.str()).c_str());
    // The identity is read from the catalog and not written out here, so the files described by
    // Desc match whatever map the catalog holds.
    const VxMapCtlgInfo record = maps.catalog.GetMapCtlgInfo(uint32_t(maps.map));
    id.uniqueId = record.UniqueId();
    id.version = uint16_t(record.Version());
    id.routerEdges = record.RouterEdgesNumber();
  }
  unsigned long map() const { return static_cast<unsigned long>(maps.map); }
  std::string jamPath() const { return dir.str() + "/closed_roads.jam"; }
  std::string updPath() const { return dir.str() + "/closed_roads.prod.upd"; }
  // A description of a jam file for this map; `more` adds or replaces keys.
  std::string Desc(const std::string& data, const std::string& more = "", double date = kNoonDays) const {
    // Keys in `more` come after the defaults, so replacing one means giving it twice and relying
    // on the later one to win. Revision 77, kind 1 and extra 12 are repeated as plain numbers in
    // the tests that check loads and saves; change them together.
    return "{\"date\": " + std::to_string(date) + ", \"unique_id\": " + std::to_string(id.uniqueId) +
           ", \"map_version\": " + std::to_string(id.version) + ", \"router_edges\": " +
           std::to_string(id.routerEdges) + ", \"revision\": 77, \"kind\": 1, \"extra\": 12, \"data\": \"" + data +
           "\"" + more + "}";
  }
  void PutJam(const std::string& bytes) { vxtest::WriteBytes(jamPath(), bytes); }
  bool Load(bool checkTime, Info& info, unsigned char& extra) {
    return jams.load_jam_from_file(map(), checkTime, info, extra);
  }

  // Declared first, so it is destroyed last, after the manager that was pointed at this folder.
  vxtest::TempDir dir;
  vxtest::RoadMapCatalog maps;
  vxtest::FixedClocks clocks;
  CJamManImpl jams;
  CJamManImpl::c_map_identity id;
};

TEST_F(JamCacheFiles, AWritersFileLoads) {
  ASSERT_NE(id.uniqueId, 0u);
  // 15 different bytes followed by 30 times 0xee, so the data has a part without repeats and a
  // part that packs well.
  PutJam(vxtest::MakeCacheFile(dir.str(), "jam", Desc("0102030405060708090a0b0c0d0e0f" + std::string(60, 'e'))));
  Info info;
  unsigned char extra = 0;
  ASSERT_TRUE(Load(true, info, extra));
  EXPECT_EQ(Hex(info.bytes), "0102030405060708090a0b0c0d0e0f" + std::string(60, 'e'));
  EXPECT_EQ(info.kind, 1u);
  EXPECT_EQ(info.revision, 77u);
  EXPECT_EQ(info.dateTime, kNoonDays);
  EXPECT_EQ(extra, 12);
}

TEST_F(JamCacheFiles, TheTimeWindow) {
  struct Case {
    int minutes;  // now, after the file's 12:00
    bool checkTime, loads;
  };
  // The cases bracket the limits without fixing them: a file may be dated somewhere between 5 and
  // 15 minutes ahead of the clock, and may be about an hour old. With checkTime false its age does
  // not matter.
  const Case cases[] = {{-5, true, true},   {59, true, true},   {-15, true, false},
                        {61, true, false},  {-15, false, true}, {600, false, true}};
  const std::string file = vxtest::MakeCacheFile(dir.str(), "jam", Desc("00112233"));
  for (const Case& c : cases) {
    // Written again for each case because a refused load has deleted the file.
    PutJam(file);
    vxtest::TestNow() = kNoon + 60 * c.minutes;
    Info info;
    unsigned char extra = 0;
    EXPECT_EQ(Load(c.checkTime, info, extra), c.loads) << c.minutes;
    EXPECT_EQ(std::filesystem::exists(jamPath()), c.loads) << c.minutes << ": a refused file is deleted";
  }
}

TEST_F(JamCacheFiles, RefusedFilesAreDeletedAndTheRecordKept) {
  struct Case {
    const char* name;
    std::string more;
    bool empties;  // the record's bytes and revision cleared
    const char* trace;
  };
  // The data Desc gets here is 400 hex digits, which is 200 bytes, hence the sizes 201 and 199.
  // Only the two zero sizes clear the record; the other refusals must leave it as it was.
  const std::vector<Case> cases = {
      {"another map", ", \"unique_id\": " + std::to_string(id.uniqueId + 1), false, nullptr},
      {"another version", ", \"map_version\": " + std::to_string(id.version + 1), false, nullptr},
      {"kind 2", ", \"kind\": 2", false, "VIn"},
      {"signature", ", \"signature\": 22615", false, nullptr},
      {"tag", ", \"tag\": \"JAMZ\"", false, nullptr},
      {"format version 1", ", \"format_version\": 1", false, nullptr},
      {"unpacked size 0", ", \"raw_size\": 0", true, nullptr},
      {"packed size 0", ", \"stored\": true", true, nullptr},
      {"unpacked one byte more", ", \"raw_size\": 201", false, nullptr},
      {"unpacked one byte less", ", \"raw_size\": 199", false, nullptr},
      {"more than LZF can unpack", ", \"raw_size\": 4294967295", false, nullptr},
      {"packed past the file", ", \"packed_size\": 100000", false, nullptr},
  };
  std::vector<std::string> jsons;
  for (const Case& c : cases) jsons.push_back(Desc(std::string(400, 'a'), c.more));
  const std::vector<std::string> files = vxtest::MakeCacheFiles(dir.str(), "jam", jsons);
  for (size_t i = 0; i < cases.size(); ++i) {
    PutJam(files[i]);
    Info info;
    // Values that differ from an empty record, so that a record left alone can be told from a
    // cleared one. The extra byte must stay 3 in both kinds of refusal.
    info.bytes = {9, 9};
    info.revision = 5;
    unsigned char extra = 3;
    const std::string log = vxtest::TraceOf([&] { EXPECT_FALSE(Load(false, info, extra)) << cases[i].name; });
    EXPECT_FALSE(std::filesystem::exists(jamPath())) << cases[i].name;
    EXPECT_EQ(info.bytes.empty(), cases[i].empties) << cases[i].name;
    EXPECT_EQ(info.revision, cases[i].empties ? 0u : 5u) << cases[i].name;
    EXPECT_EQ(extra, 3) << cases[i].name;
    if (cases[i].trace) { EXPECT_EQ(vxtest::TagCount(log, cases[i].trace), 1u) << cases[i].name; }
  }
}

// Jam files that would need a block past the allocator's largest (0xFFFFFF
// bytes): unpacked bytes of 0x1000000, or a file longer than that. Each load
// fails with its trace line instead of aborting, and the next save and load
// go on.
TEST_F(JamCacheFiles, FilesPastTheLargestBlockFailInsteadOfAborting) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  std::string noise;
  for (int i = 0; i < 200000; ++i) noise += "0123456789abcdef"[random() % 16];
  // LZF makes at most 264 bytes out of 3, so 16777216 unpacked bytes need at least 190651 packed
  // ones for the claim to be possible. The noise is 100000 bytes, used twice; the second copy lies
  // beyond LZF's 8 KB reach, so the data stays near 200000 bytes when packed.
  const std::string unpackedTooLarge =
      vxtest::MakeCacheFile(dir.str(), "jam", Desc(noise + noise, ", \"raw_size\": 16777216"));
  // Here the jam itself is small and valid; only the zeros behind it push the file's length past
  // the largest block.
  const std::string fileTooLarge =
      vxtest::MakeCacheFile(dir.str(), "jam", Desc("00112233")) + std::string(0x1000000, '\0');
  for (const std::string* file : {&unpackedTooLarge, &fileTooLarge}) {
    SCOPED_TRACE(file == &unpackedTooLarge ? "unpacked too large" : "file too large");
    PutJam(*file);
    Info info;
    unsigned char extra = 0;
    const std::string log = vxtest::TraceOf([&] { EXPECT_FALSE(Load(false, info, extra)); });
    EXPECT_NE(log.find("no memory to load a jam file"), std::string::npos) << log;
    EXPECT_TRUE(info.bytes.empty());
    // The same manager must still work after the failed load. No date is set on this record, so
    // the load below leaves out the time check.
    Info saved;
    saved.bytes = {1, 2, 3};
    saved.revision = 9;
    vx_vector<unsigned char> work;
    ASSERT_TRUE(jams.save_jam_into_file(map(), work, saved, 10));
    ASSERT_TRUE(Load(false, info, extra));
    EXPECT_EQ(info.revision, 9u);
  }
}

TEST_F(JamCacheFiles, TheEdgeCountMatchesUnlessTheCatalogHasNone) {
  struct Case {
    uint32_t catalog, file;
    bool loads;
  };
  // A catalog count of 0 stands for "not known" and accepts any file, but it does not work the
  // other way round: a file with 0 edges is refused when the catalog says 500.
  const Case cases[] = {{500, 500, true}, {500, 501, false}, {500, 0, false}, {0, 501, true}};
  std::vector<std::string> jsons;
  for (const Case& c : cases) jsons.push_back(Desc("abcdef", ", \"router_edges\": " + std::to_string(c.file)));
  const std::vector<std::string> files = vxtest::MakeCacheFiles(dir.str(), "jam", jsons);
  for (size_t i = 0; i < files.size(); ++i) {
    // Calling load_jam_bytes with a changed copy of the identity tries edge counts that the real
    // catalog record does not have.
    CJamManImpl::c_map_identity map = id;
    map.routerEdges = cases[i].catalog;
    Info info;
    unsigned char extra = 0;
    VxIo::CBinStreamReadMemBuf s(files[i].data(), unsigned(files[i].size()));
    EXPECT_EQ(CJamManImpl::load_jam_bytes(s, map, false, info, extra), cases[i].loads) << i;
  }
}

TEST_F(JamCacheFiles, EveryTruncationIsRefused) {
  const std::string whole = vxtest::MakeCacheFile(dir.str(), "jam", Desc("0102030405" + std::string(40, 'c')));
  // Runs from the empty input to one byte short of the whole file. Reading from memory means no
  // file has to be written again after each refusal.
  for (size_t n = 0; n < whole.size(); ++n) {
    Info info;
    unsigned char extra = 0;
    VxIo::CBinStreamReadMemBuf s(whole.data(), unsigned(n));
    EXPECT_FALSE(CJamManImpl::load_jam_bytes(s, id, false, info, extra)) << n;
  }
}

TEST_F(JamCacheFiles, WithoutAFolderNothingIsReadOrWritten) {
  jams.SetJamFolder(nullptr);
  Info info;
  info.revision = 4;
  unsigned char extra = 0;
  // Without a folder the jam load reports success and leaves the record alone, as the kept
  // revision 4 shows. A true result is therefore no proof that anything was read. The update load
  // below answers false in the same state.
  EXPECT_TRUE(Load(true, info, extra));
  EXPECT_EQ(info.revision, 4u);
  vx_vector<unsigned char> work;
  EXPECT_TRUE(jams.save_jam_into_file(map(), work, info, 10));
  EXPECT_TRUE(jams.save_upd_into_file(map(), {1, 0, 0, 0}));
  EXPECT_FALSE(jams.load_upd_from_file(map(), info));
  // Holds only because neither the fixture nor this test has put a file into the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  jams.SetJamFolder(U(dir.str()).c_str());
  EXPECT_FALSE(Load(true, info, extra)) << "a folder without the file";
}

TEST_F(JamCacheFiles, TheSavedFileDecodesToWhatWasSaved) {
  std::mt19937 random(5);
  std::vector<unsigned char> noise(1500), runs(3000);
  for (auto& b : noise) b = (unsigned char)(random() & 0xFF);
  // 30 runs of 100 equal bytes, with values 0 to 29, which LZF packs well.
  for (size_t i = 0; i < runs.size(); ++i) runs[i] = (unsigned char)(i / 100);
  // Random bytes are the data LZF cannot shrink.
  for (const auto& data : {noise, runs, std::vector<unsigned char>{42}}) {
    Info info;
    info.bytes.assign(data.begin(), data.end());
    // Kind, revision, date and the extra 12 passed to the save must equal Desc's defaults, because
    // the decoded file is compared with that description.
    info.kind = 1;
    info.revision = 77;
    info.dateTime = kNoonDays;
    vx_vector<unsigned char> work;
    ASSERT_TRUE(jams.save_jam_into_file(map(), work, info, 12)) << data.size();
    EXPECT_TRUE(vxtest::DecodesTo(dir.str(), "jam", jamPath(), Desc(Hex(data)))) << data.size();
    Info back;
    unsigned char extra = 0;
    ASSERT_TRUE(Load(true, back, extra)) << data.size();
    EXPECT_TRUE(back.bytes == info.bytes) << data.size();
  }
}

TEST_F(JamCacheFiles, AFailedSaveKeepsTheOldFile) {
  const std::string old = vxtest::MakeCacheFile(dir.str(), "jam", Desc("aabbcc"));
  Info info;
  info.bytes = {1, 2, 3, 4};
  vx_vector<unsigned char> work;
  for (VxDurableStep step : vxtest::kSaveSteps) {
    if (step == VxDurableStep::FolderSync) continue;  // past the commit point
    PutJam(old);
    // The hook takes a lambda without captures, so the step reaches it through a static. The
    // assignment is separate because a static's initializer would run in the first round only.
    static VxDurableStep failing;
    failing = step;
    vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) { return s == failing; });
    const std::string log = vxtest::TraceOf([&] { EXPECT_FALSE(jams.save_jam_into_file(map(), work, info, 10)); });
    // Outside TraceOf, so the one trace line counted below belongs to the jam save alone.
    EXPECT_FALSE(jams.save_upd_into_file(map(), {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The hook stays in force until it is cleared. The checks before this line are EXPECT and not
    // ASSERT, so a failing one cannot return early and leave it set for later tests.
    vx_set_durable_fault_hook(nullptr);
    EXPECT_EQ(vxtest::TagCount(log, "JM:SJ:no.bs"), 1u);
    EXPECT_EQ(vxtest::ReadBytes(jamPath()), old) << int(step);
    EXPECT_FALSE(std::filesystem::exists(updPath())) << int(step);
    // The folder starts empty, so the three entries are the jam file and two that MakeCacheFile
    // left there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary left";
  }
}

TEST_F(JamCacheFiles, AKilledSaveLeavesTheOldFileOrTheNew) {
  const std::string old = vxtest::MakeCacheFile(dir.str(), "jam", Desc("aabbcc"));
  Info info;
  info.bytes = {1, 2, 3, 4};
  // The load after the kill checks the time, so the new file needs a current date just as the old
  // one has.
  info.dateTime = kNoonDays;
  for (VxDurableStep step : vxtest::kSaveSteps) {
    PutJam(old);
    vxtest::RunKilledAt(step, [&] {
      vx_vector<unsigned char> work;
      jams.save_jam_into_file(map(), work, info, 10);
    });
    Info back;
    unsigned char extra = 0;
    ASSERT_TRUE(Load(true, back, extra)) << int(step);
    // Either content is right, as the kill may fall before or after the new file takes the old
    // one's place; a mixed or unreadable file is not.
    EXPECT_TRUE(Hex(back.bytes) == "aabbcc" || Hex(back.bytes) == "01020304") << int(step);
  }
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // Takes away what the round before may have left, so each round is a first save. Removing a
    // file that is not there is no error.
    std::filesystem::remove(updPath());
    vxtest::RunKilledAt(step, [&] { jams.save_upd_into_file(map(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); });
    Info back;
    const bool there = jams.load_upd_from_file(map(), back);
    // By the folder sync the file already has its final name, so that is the one step where a kill
    // still leaves an update that loads.
    EXPECT_EQ(there, step == VxDurableStep::FolderSync) << int(step) << ": a first save cut short leaves no file";
  }
}

TEST_F(JamCacheFiles, SaveAndLoadUnderFailingAllocations) {
  const std::string old = vxtest::MakeCacheFile(dir.str(), "jam", Desc("aabbcc"));
  Info info;
  info.bytes.assign(300, 7);
  info.dateTime = kNoonDays;
  bool saved = false;
  // The old file is put back before each run, so a save that failed can be compared with it even
  // after an earlier run replaced it.
  vxtest::AllocSweep([&] { PutJam(old); },
                     [&] {
                       vx_vector<unsigned char> work;
                       saved = jams.save_jam_into_file(map(), work, info, 10);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       if (!saved) { EXPECT_EQ(vxtest::ReadBytes(jamPath()), old) << run.n; }
                       if (!run.injected) { EXPECT_TRUE(saved); }
                     });
  Info back;
  unsigned char extra = 0;
  bool loaded = false;
  // The file and the record are both reset before each run, since a run that succeeds would
  // otherwise leave its bytes in the record for the next one.
  vxtest::AllocSweep([&] { PutJam(old), back = Info(); }, [&] { loaded = Load(true, back, extra); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       EXPECT_TRUE(std::filesystem::exists(jamPath())) << run.n << ": want of memory deletes nothing";
                       if (!run.injected) { EXPECT_TRUE(loaded); }
                     });
}

// ---- the update file ----

TEST_F(JamCacheFiles, TheUpdateFileIsKeptAsReceived) {
  const std::string upd = vxtest::MakeCacheFile(dir.str(), "upd",
                                                R"({"version": 4, "stamp": 31, "date": 46384.25, "speeds": [[2, 5, "both"]]})");
  const vx_vector<unsigned char> bytes(upd.begin(), upd.end());
  ASSERT_TRUE(jams.save_upd_into_file(map(), bytes));
  EXPECT_EQ(vxtest::ReadBytes(updPath()), upd);
  Info info;
  ASSERT_TRUE(jams.load_upd_from_file(map(), info));
  EXPECT_TRUE(info.bytes == bytes);
  // The revision is the stamp from the update's own header; the caller passes only bytes to the
  // save.
  EXPECT_EQ(info.revision, 31u);
  // A quarter of a day is 06:00 on the day of kNoon; a shift by a local time zone would change the
  // fraction.
  EXPECT_EQ(info.dateTime, 46384.25) << "the zone is UTC";
  // Saved without bytes it is an empty file, which is refused.
  ASSERT_TRUE(jams.save_upd_into_file(map(), {}));
  EXPECT_TRUE(std::filesystem::exists(updPath()));
  Info empty;
  EXPECT_FALSE(jams.load_upd_from_file(map(), empty));
  // The length is given because the text holds zeros: without it the string would end after the
  // first byte.
  vxtest::WriteBytes(updPath(), std::string("\7\0\0\0", 4));
  EXPECT_FALSE(jams.load_upd_from_file(map(), empty)) << "not an update header";
  bool loaded = false;
  // Written once and not before each run, so a load that deleted the file when memory ran out
  // would make the final run, the one without a failure, fail as well.
  vxtest::WriteBytes(updPath(), upd);
  vxtest::AllocSweep([&] { empty = Info(); }, [&] { loaded = jams.load_upd_from_file(map(), empty); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       if (!run.injected) { EXPECT_TRUE(loaded); }
                     });
}

}  // namespace
