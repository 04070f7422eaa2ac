// The resources of a map written by our map writer: locating them, reading
// and extracting their bytes, and handing them out as streams with the
// refresh rules of the copies in the write folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datafiles/stream.h"
#include "foundation/storage/durable_file.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/expected_map.h"
#include "mapdata/map_file/cells_collection.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;
using vxtest::ReadBytes;
using vxtest::WriteBytes;

// kSide is a property that this map names but does not hold. The others are held, and their
// expected bytes lie in files called after the number, such as 64.bin for kTowns.
const VX_MAP_PROPERTY kTowns = 64, kRouter = 42, kEscape = 56, kSide = 58;
const std::string kResources = mapPath("west_oakland_resources/");

std::string resource(VX_MAP_PROPERTY p) { return ReadBytes(kResources + std::to_string(p) + ".bin"); }

// The bytes of a whole stream from its start.
std::string streamBytes(VxStream* s) {
  // The stream is rewound first because a kept copy is handed out positioned after its header. If
  // the rewind fails the result is empty, which no comparison with real contents will match.
  std::string out;
  if (!s->Rewind()) return out;
  char buf[4096];
  for (;;) {
    const uint32_t n = s->Read(buf, sizeof buf);
    // 0 marks the end and 0xFFFFFFFF a failed read. Both must be caught before the append, which
    // would otherwise take 0xFFFFFFFF as a length and run far past the 4096-byte buffer.
    if (n == 0 || n == 0xFFFFFFFF) break;
    out.append(buf, n);
  }
  return out;
}

// The resource with its header triple (u16 words at 6, 8, 10) replaced.
std::string withTriple(std::string bytes, uint16_t a, uint16_t b, uint16_t c) {
  // Each word is stored low byte first, so a = 0x0102 puts 02 at offset 6 and 01 at offset 7. The
  // input needs at least 12 bytes. It is taken by value, so the caller's string keeps its own
  // triple.
  const uint16_t t[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    bytes[6 + 2 * i] = char(t[i] & 0xFF);
    bytes[7 + 2 * i] = char(t[i] >> 8);
  }
  return bytes;
}

// Every test has its own map and its own empty write folder, so a copy made by one test cannot
// change which refresh rule another one meets.
class MapResources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map.LoadVXMap(wide(mapPath("west_oakland.vxmap")).c_str(), nullptr), 1);
    folder = vxtest::Wide(dir.str() + "/");
  }
  std::string copyPath(const char* name) const { return dir.str() + "/" + name; }
  // Asks for a resource with the test's write folder. sequentialCopy asks for a file copy when the
  // map offers no direct access, compare turns on the header check against an existing copy, and
  // inMemory asks for the bytes in memory. The caller deletes the returned stream, which may be
  // null.
  VxStream* stream(VX_MAP_PROPERTY p, int sequentialCopy, int compare, int inMemory = 0) {
    return map.GetVxStream(folder.c_str(), p, sequentialCopy, compare, 0, inMemory);
  }

  VxCellsCollection map;
  vxtest::TempDir dir;
  VXString folder;
};

TEST_F(MapResources, ResourcesAreFoundByNameAndByCellProperty) {
  const char* name = nullptr;
  uint32_t offset = 0, length = 0, flags = 0;
  ASSERT_EQ(map.GetInBlobByNameProperty(kTowns, &name, &offset, &length, &flags), 1);
  EXPECT_STREQ(name, "towns.tnm");
  EXPECT_EQ(flags & 1, 1u);
  const char* byIndex = nullptr;
  uint32_t offset2 = 0, length2 = 0, flags2 = 0;
  // The lookup by index takes the property number plus one: 65 here finds the entry that 64 finds
  // by name.
  ASSERT_EQ(map.GetInBlobByIndProperty(kTowns + 1, &byIndex, &offset2, &length2, &flags2), 1);
  EXPECT_STREQ(byIndex, "towns.tnm");
  EXPECT_EQ(offset2, offset);
  EXPECT_EQ(length2, length);
  // Named but not held, and not named at all.
  EXPECT_EQ(map.GetInBlobByNameProperty(kSide, &name, nullptr, nullptr, nullptr), 0);
  // The name is given even though the result is 0, so a caller can still look for the file
  // elsewhere. A property without a name sets it to null instead, as the check after property 52
  // shows.
  EXPECT_STREQ(name, "pictures.bld");
  EXPECT_EQ(map.GetInBlobByIndProperty(kSide + 1, &name, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(map.GetInBlobByNameProperty(52, &name, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(map.GetInBlobByIndProperty(50, &name, nullptr, nullptr, nullptr), 0);
}

TEST_F(MapResources, CellBytesAreMeasuredReadAndExtracted) {
  const std::string towns = resource(kTowns);
  // The name is matched without regard to letter case. An unknown name has length 0, so 0 also
  // serves as the failure value.
  EXPECT_EQ(map.GetDataCellLength("TOWNS.TNM"), int(towns.size()));
  EXPECT_EQ(map.GetDataCellLength("absent.bin"), 0);
  char head[224];
  // The result is the number of bytes read; 224 is the header length that the refresh tests below
  // rely on.
  EXPECT_EQ(map.ReadDataCellPortion("towns.tnm", head, sizeof head), int(sizeof head));
  EXPECT_EQ(std::string(head, sizeof head), towns.substr(0, sizeof head));
  EXPECT_EQ(map.ReadDataCellPortion("absent.bin", head, sizeof head), 0);
  const std::string out = copyPath("extracted.tnm");
  ASSERT_EQ(map.ExtractDataCell("towns.tnm", vxtest::Wide(out).c_str()), 1);
  EXPECT_EQ(ReadBytes(out), towns);
  EXPECT_EQ(map.ExtractDataCell("absent.bin", vxtest::Wide(copyPath("none")).c_str()), 0);
  // A failed extraction must not leave an empty file, which a later call could take for a copy.
  EXPECT_FALSE(fs::exists(copyPath("none")));
}

TEST_F(MapResources, ACompressedResourceIsCopiedOnlyWhenAskedTo) {
  // With neither a copy nor a comparison asked for, the stream reads the compressed entry straight
  // from the map. It has no direct access and writes nothing to the folder.
  VxStream* s = stream(kTowns, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HasDirectAccess(), 0);
  delete s;
  EXPECT_FALSE(fs::exists(copyPath("towns.tnm")));

  s = stream(kTowns, 1, 0, 1);  // in memory: direct access, so no file
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HasDirectAccess(), 1);
  EXPECT_EQ(streamBytes(s), resource(kTowns));
  delete s;
  EXPECT_FALSE(fs::exists(copyPath("towns.tnm")));

  // The same request without inMemory has to write the file to gain direct access. The copy stays
  // on disk after the stream is deleted.
  s = stream(kTowns, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HasDirectAccess(), 1);
  EXPECT_EQ(streamBytes(s), resource(kTowns));
  delete s;
  EXPECT_EQ(ReadBytes(copyPath("towns.tnm")), resource(kTowns));
}

// The refresh rules with header comparison: a copy that is missing, shorter
// than its header or older is extracted again; a current or newer one is kept.
TEST_F(MapResources, CopiesAreRefreshedByTheirHeaders) {
  const std::string fresh = resource(kTowns);
  // The filler has the length of the real contents after the 224-byte header but other bytes, so
  // the bytes read back tell a kept copy from a fresh one even when header and length agree.
  const std::string body(fresh.size() - 224, 'k');
  struct Case {
    const char* what;
    bool present;
    std::string copy;
    // The map's own triple has to lie between (2,5,6) and (2,6,0), so it starts with 2, 5 and has
    // a third word above 6. The length matters only when the triples are equal: the newer copy is
    // kept although it is just 225 bytes long. Another map file needs these triples chosen again.
    bool kept;
  } cases[] = {
      {"missing", false, "", false},
      {"shorter than its header", true, fresh.substr(0, 100), false},
      {"older", true, withTriple(fresh, 2, 5, 6).substr(0, 224) + body, false},
      {"older in the first word", true, withTriple(fresh, 1, 9, 9).substr(0, 224) + body, false},
      {"same triple, other length", true, fresh.substr(0, 224) + "short", false},
      {"same triple and length", true, fresh.substr(0, 224) + body, true},
      {"newer, other length", true, withTriple(fresh, 2, 6, 0).substr(0, 224) + "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before leaves a file behind, which would spoil the case of a missing copy.
    fs::remove(copyPath("towns.tnm"));
    if (c.present) WriteBytes(copyPath("towns.tnm"), c.copy);
    VxStream* s = stream(kTowns, 0, 1);
    ASSERT_NE(s, nullptr);
    // The comparison has consumed the header of a kept copy, and the stream is returned at that
    // position. A caller that wants the whole file rewinds first.
    if (c.kept) {
      EXPECT_EQ(s->GetPosition(), 224u);
    }
    const std::string want = c.kept ? c.copy : fresh;
    EXPECT_EQ(streamBytes(s), want);
    delete s;
    EXPECT_EQ(ReadBytes(copyPath("towns.tnm")), want);
  }
}

TEST_F(MapResources, AFailedRefreshLeavesNoStreamAndTheOldCopy) {
  // The triple (1,0,0) is older than the map's, so each call below has to attempt a refresh.
  const std::string old = withTriple(resource(kTowns), 1, 0, 0);
  WriteBytes(copyPath("towns.tnm"), old);
  for (VxDurableStep step : {VxDurableStep::Open, VxDurableStep::Sync, VxDurableStep::Rename}) {
    // The hook is a lambda without captures. It can use a static local without capturing it, which
    // is how the current step reaches it.
    static VxDurableStep failing;
    failing = step;
    vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) { return s == failing; });
    // The old copy could still be read, but it is known to be out of date, so the caller gets null
    // and not stale bytes.
    EXPECT_EQ(stream(kTowns, 0, 1), nullptr);
    vx_set_durable_fault_hook(nullptr);
    EXPECT_EQ(ReadBytes(copyPath("towns.tnm")), old);
  }
  // The folder is listed once after all three failures, so a temporary left by any of them shows
  // up as an extra name.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"towns.tnm"}) << "no temporary is left behind";
  // A write folder that does not exist gives nothing either.
  const VXString gone = vxtest::Wide(dir.str() + "/absent/");
  EXPECT_EQ(map.GetVxStream(gone.c_str(), kTowns, 1, 1, 0, 0), nullptr);
}

// A refresh killed at any step of the durable replace leaves the old copy or
// the whole new one, and the next start reads the right bytes.
TEST_F(MapResources, ARefreshKilledAtAnyStepLeavesOldOrNewCopy) {
  const std::string fresh = resource(kTowns);
  const std::string old = withTriple(fresh, 1, 0, 0);
  for (VxDurableStep step : {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync,
                             VxDurableStep::Rename, VxDurableStep::FolderSync}) {
    // The iteration before ended with a complete refresh, so the old copy must be put back or
    // nothing would be replaced this time.
    WriteBytes(copyPath("towns.tnm"), old);
    static VxDurableStep killAt;
    killAt = step;
    // The kill has to happen in a child process. SIGKILL cannot be caught and runs no cleanup, so
    // the folder is left just as it stood at that step, for the parent to inspect.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) {
        if (s == killAt) raise(SIGKILL);
        return false;
      });
      delete stream(kTowns, 0, 1);
      // Reached when the child was not killed. _exit skips destructors and exit handlers, so the
      // child does not run the teardown that belongs to the parent, whose folder is still in use.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string left = ReadBytes(copyPath("towns.tnm"));
    // A truncated or mixed file matches neither string, so this catches a replace that writes into
    // the copy in place.
    EXPECT_TRUE(left == old || left == fresh) << "step " << int(step);
    // Whichever copy survived, the next call must end with the new bytes: it refreshes the old one
    // or keeps the complete new one.
    VxStream* s = stream(kTowns, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(streamBytes(s), fresh);
    delete s;
  }
}

TEST_F(MapResources, CopyNamesStayInsideTheWriteFolder) {
  // "../streets.sdx" is read from the folder's ".._streets.sdx", never from
  // the parent; "#roads:router.cel" from "#roads_router.cel".
  fs::create_directories(dir.path() / "inner");
  const VXString inner = vxtest::Wide(dir.str() + "/inner/");
  // A first word of 9 makes this copy newer than the map's resource, so it is kept and its bytes
  // prove which file was opened.
  const std::string newer = withTriple(resource(kEscape), 9, 0, 0);
  // This file lies where the unchanged name would lead. Were the two dots followed, the test would
  // read it, or delete it in RemoveResFile.
  WriteBytes(dir.str() + "/streets.sdx", "outside");
  WriteBytes(dir.str() + "/inner/.._streets.sdx", newer);
  VxStream* s = map.GetVxStream(inner.c_str(), kEscape, 0, 1, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(streamBytes(s), newer);
  delete s;
  // 0xFFFF is the highest first word, so the copy counts as newer. Seeing FF FF at offset 6 shows
  // that the stream came from the file with the replaced characters.
  WriteBytes(dir.str() + "/inner/#roads_router.cel", withTriple(resource(kRouter), 0xFFFF, 0, 0));
  s = map.GetVxStream(inner.c_str(), kRouter, 0, 1, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(streamBytes(s).substr(6, 2), "\xFF\xFF");
  delete s;
  // Removal must turn the property into a file name in the same way as opening does, so it deletes
  // the inner file and leaves the one in the parent folder.
  EXPECT_EQ(map.RemoveResFile(inner.c_str(), kEscape), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "inner/.._streets.sdx"));
  EXPECT_EQ(ReadBytes(dir.str() + "/streets.sdx"), "outside");
  EXPECT_EQ(map.RemoveResFile(inner.c_str(), 52), 0);
}

TEST_F(MapResources, ADirectResourceIsUsedWhenItsCopyIsOlder) {
  // A triple of zeros makes the copy older, and the added tail gives it another length, so its
  // bytes cannot pass for the map's.
  WriteBytes(copyPath("#roads_router.cel"), withTriple(resource(kRouter), 0, 0, 0) + "old");
  VxStream* s = stream(kRouter, 1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HasDirectAccess(), 1);
  EXPECT_EQ(streamBytes(s), resource(kRouter));
  delete s;
}

TEST_F(MapResources, AResourceTheMapDoesNotHoldIsOpenedFromTheWriteFolder) {
  EXPECT_EQ(stream(kSide, 0, 0), nullptr);
  // Nine bytes without a header are enough here: the map holds no bytes for this property, so
  // there is nothing to compare or extract.
  WriteBytes(copyPath("pictures.bld"), "side file");
  VxStream* s = stream(kSide, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(streamBytes(s), "side file");
  delete s;
  EXPECT_EQ(stream(52, 1, 1), nullptr);  // not named at all
}

// Every allocation of a refresh may fail: the result is no stream or the
// right one, and the copy is the old one or the whole new one.
TEST_F(MapResources, RefreshFailsCleanlyAtEveryAllocation) {
  const std::string fresh = resource(kTowns);
  const std::string old = withTriple(fresh, 1, 0, 0);
  VxStream* got = nullptr;
  // The old copy is written back first, so a refresh is due and its allocations are reached even
  // after a run that succeeded.
  vxtest::AllocSweep([&] { WriteBytes(copyPath("towns.tnm"), old); },
                     [&] { got = stream(kTowns, 0, 1); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       const std::string left = ReadBytes(copyPath("towns.tnm"));
                       EXPECT_TRUE(left == old || left == fresh) << "at n=" << run.n;
                       // Null is an accepted outcome, but a stream that is returned must deliver
                       // the whole resource and not a part of it.
                       if (got) {
                         EXPECT_EQ(streamBytes(got), fresh) << "at n=" << run.n;
                       }
                       delete got;
                       // Cleared so that a later run which assigns nothing cannot lead to a second
                       // delete of the same stream.
                       got = nullptr;
                     });
}

TEST_F(MapResources, TheMetricHeaderOfACellIsReadAlone) {
  // The struct belongs to the caller, so the numbers are read without a cell object to hold or
  // release.
  VX_CELL_METRIC_INFO info;
  ASSERT_EQ(map.LoadDataCellMetricInfo("coverage.cel", &info), 1);
  const ExpectedMap want = readExpectations(mapPath("west_oakland.txt"));
  for (const ExpectedCell& c : want.cells) {
    if (c.name != "O_00.cel") continue;
    EXPECT_EQ(info.objects, c.objects.size() + 1);
  }
  EXPECT_EQ(map.LoadDataCellMetricInfo("absent.cel", &info), 0);
}

// The zip form finds entries by name alone; its entries are read front to
// back, so a copy is extracted when asked for.
TEST_F(MapResources, TheZipFormFindsResourcesByName) {
  const std::string cat = dir.str() + "/Catalog", towns = dir.str() + "/map1.tnm", dcm = dir.str() + "/map.dcm";
  // The #mapTowns line ties the towns property to the entry map1.tnm. Without it the request by
  // kTowns below would have no name to look for.
  WriteBytes(cat, "#title:Zip\r\n#uniqueid: 9\r\n#mapTowns:map1.tnm\r\n1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\n");
  // 5000 bytes exceed the 4096-byte buffer of streamBytes, so reading the entry takes more than
  // one read.
  const std::string body = resource(kTowns).substr(0, 5000);
  WriteBytes(towns, body);
  // The entry names are passed apart from the file paths, so the archive holds plain Catalog and
  // map1.tnm and not the path of the temporary folder.
  const std::string cmd = std::string(VX_PYTHON) + " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w', "
                          "zipfile.ZIP_DEFLATED); z.write(sys.argv[2], 'Catalog'); z.write(sys.argv[3], 'map1.tnm'); "
                          "z.close()\" " + dcm + " " + cat + " " + towns;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The source has the same path as the copy to be extracted. Unless it is removed, the last check
  // would pass without any extraction.
  fs::remove(towns);
  VxCellsCollection zip;
  ASSERT_EQ(zip.Fill(vxtest::Wide(dcm).c_str(), nullptr), 1);
  uint32_t length = 0;
  EXPECT_EQ(zip.GetInBlob("map1.tnm", nullptr, &length, nullptr), 1);
  // The length is that of the unpacked contents, although the entry is stored deflated.
  EXPECT_EQ(length, body.size());
  EXPECT_EQ(zip.GetInBlob("absent.tnm", nullptr, &length, nullptr), 0);
  VxStream* s = zip.GetVxStream(folder.c_str(), kTowns, 1, 0, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(streamBytes(s), body);
  delete s;
  EXPECT_EQ(ReadBytes(towns), body);
}

TEST(MapResourceHeaders, CompareResOrdersByTheTripleAt6) {
  auto head = [](unsigned a, unsigned b, unsigned c) {
    // All bytes outside the triple are equal in both headers, so only the words at 6, 8 and 10 can
    // decide the result.
    std::string h(224, '\x55');
    for (auto [at, v] : {std::pair{6u, a}, {8u, b}, {10u, c}}) {
      h[at] = char(v & 0xFF);
      h[at + 1] = char(v >> 8);
    }
    return h;
  };
  // The copy comes first, so -1 means that it is older. Comparing 0x100 with 0xFF needs whole
  // words: the stored bytes 00 01 against FF 00 would give the opposite order. 0xFFFF against 1
  // needs unsigned words, since as a signed value it would be -1.
  const struct {
    std::string copy, map;
    int result;
  } cases[] = {{head(1, 2, 3), head(1, 2, 3), 0},     {head(1, 2, 3), head(1, 2, 4), -1},
               {head(2, 0, 0), head(1, 9, 9), 1},     {head(1, 0x100, 0), head(1, 0xFF, 9), 1},
               {head(0xFFFF, 0, 0), head(1, 0, 0), 1}, {head(3, 4, 5), head(3, 5, 0), -1}};
  for (const auto& c : cases) {
    const auto* copy = reinterpret_cast<const unsigned char*>(c.copy.data());
    const auto* map = reinterpret_cast<const unsigned char*>(c.map.data());
    EXPECT_EQ(VxCellsCollection::CompareRes(copy, map), c.result);
  }
}

TEST(MapKey, TheKeyLivesInThePropertyWords) {
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(mapPath("synthetic_keyed.vxmap")).c_str(), nullptr), 1);
  EXPECT_EQ(map.GetEncrKey(), 0u);
  // Starting at -1 shows that AssignEncrKey really writes its 0 here.
  int out = -1;
  EXPECT_EQ(map.AssignEncrKey(0x7A123456, &out), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(map.GetEncrKey(), 0x7A123456u);
  // This replaces the assigned key: 0x7A123456 is gone and the key is 0 again, so a caller that
  // still needs its key has to assign it after this call.
  map.LoadEncrKey();
  EXPECT_EQ(map.IsEncrypted(), 0);
  EXPECT_EQ(map.GetEncrKey(), 0u);
}

}  // namespace
