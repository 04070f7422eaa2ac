// "ta.bin": its layout read by a Python reader, the newest 512 records
// kept across a restart, the empty queue, files refused and kept, a kill at
// each step of the save, and allocation failures in the load, the save and
// the start of an upload.
#include <gtest/gtest.h>

#include <zlib.h>

#include <sstream>

#include "guidance/traffic_reports/traffic_queue_fixture.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/trace_log.h"

namespace {

using vxtest::Numbered;
using vxtest::NumberedRange;

// Lowest byte first, cut to `width` bytes: Le(0x0102, 2) is 02 01. A negative edge is cast to
// uint32_t before it comes here.
std::string Le(uint64_t v, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s.push_back(char(v >> (8 * i)));
  return s;
}

// A file laid out by hand: magic, version, CRC (zlib's), length, payload.
std::string File(const std::string& magic, uint32_t version, const std::string& payload, int crcDelta = 0) {
  // The checksum covers the payload alone, not the 16 header bytes. A crcDelta other than 0 spoils
  // it while everything else stays valid.
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(payload.data()), uInt(payload.size())));
  return magic + Le(version, 4) + Le(crc + crcDelta, 4) + Le(payload.size(), 4) + payload;
}

// The fields are packed without padding: 4+2+4+4+4+1+4+1+2 = 26 bytes. The subversion comes last,
// apart from the map version.
std::string Record(unsigned i) {
  const CSrvProtTrafficAri::c_ari a = Numbered(i);
  return Le(a.map_id, 4) + Le(a.map_version, 2) + Le(uint32_t(a.edge), 4) + Le(a.start_time, 4) +
         Le(a.end_time, 4) + Le(a.covered_percent, 1) + Le(a.value, 4) + Le(a.start_percent, 1) +
         Le(a.map_subversion, 2);
}

// The count is given apart from the records so that a test can write a count that does not match
// them.
std::string Payload(unsigned count, unsigned records) {
  std::string p = Le(count, 4);
  for (unsigned i = 0; i < records; ++i) p += Record(i);
  return p;
}

class TaBin : public vxtest::TrafficQueueTest {
 protected:
  // The header line and the records the Python reader finds.
  struct Read {
    std::string magic;
    // The version starts at 99 so that a reader that fails or prints nothing cannot pass for a
    // file of version 0.
    unsigned version = 99, crcOk = 0, length = 0, count = 0;
    std::vector<std::vector<long long>> records;
  };
  Read ReadWithPython() const {
    const std::string command = std::string(VX_PYTHON) + " " + VX_TA_READER + " " + FilePath();
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    std::istringstream s(out);
    Read r;
    s >> r.magic >> r.version >> r.crcOk >> r.length >> r.count;
    for (std::vector<long long> fields(9); s >> fields[0];) {
      for (size_t k = 1; k < 9; ++k) s >> fields[k];
      r.records.push_back(fields);
    }
    return r;
  }
  // This order has to match the columns the Python reader prints, not the file's layout: the
  // subversion is third here but last in a record.
  static std::vector<long long> Fields(const vxtest::Ari& a) {
    return {a.map_id, a.map_version, a.map_subversion, a.edge, a.value, a.start_time, a.end_time,
            a.covered_percent, a.start_percent};
  }
};

TEST_F(TaBin, TheFileHoldsTheNewest512RecordsAndARestartLoadsThem) {
  Make();
  const auto all = NumberedRange(0, 600);
  source.pending = all;
  queue.reset();  // gathers and saves
  const Read r = ReadWithPython();
  EXPECT_EQ(r.magic, "TARI");
  EXPECT_EQ(r.version, 0u);
  EXPECT_EQ(r.crcOk, 1u);
  EXPECT_EQ(r.length, 4u + 512 * 26);
  ASSERT_EQ(r.count, 512u);
  ASSERT_EQ(r.records.size(), 512u);
  // Of 600 records the oldest 600 - 512 = 88 are dropped, so record i of the file is number 88 +
  // i.
  for (unsigned i = 0; i < 512; ++i) ASSERT_EQ(r.records[i], Fields(all[88 + i])) << i;
  Make();
  EXPECT_TRUE(Equal(queue->Records(), std::vector<vxtest::Ari>(all.begin() + 88, all.end())));
  EXPECT_TRUE(queue->FileFlag());
}

TEST_F(TaBin, AnEmptyQueueWritesAPayloadOfOneZeroCount) {
  Make();
  ASSERT_TRUE(queue->SaveToFile());
  const Read r = ReadWithPython();
  EXPECT_EQ(r.length, 4u);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(r.crcOk, 1u);
  // 16 header bytes and the 4 of the count.
  EXPECT_EQ(FileBytes().size(), 20u);
}

TEST_F(TaBin, AFileHandMadeByItsLayoutLoads) {
  WriteFile(File("TARI", 0, Payload(3, 3)));
  Make();
  EXPECT_TRUE(Equal(queue->Records(), NumberedRange(0, 3)));
  EXPECT_TRUE(queue->FileFlag());
}

// A refused file must leave the queue empty and its own bytes untouched. The huge count also
// guards the size check against 32-bit arithmetic, where 0x80000000 * 26 wraps to 0 and would seem
// to fit.
TEST_F(TaBin, AFileNotOfThisQueueIsNotLoadedAndIsKept) {
  const std::string good = File("TARI", 0, Payload(3, 3));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a version word not 0", File("TARI", 1, Payload(3, 3))},
      {"the layout without a version word", good.substr(0, 4) + good.substr(8)},
      {"a foreign magic", File("TARX", 0, Payload(3, 3))},
      {"a wrong checksum", File("TARI", 0, Payload(3, 3), 1)},
      {"cut short", good.substr(0, good.size() - 5)},
      {"only a header's part", good.substr(0, 10)},
      {"a count the payload cannot hold", File("TARI", 0, Payload(4, 3))},
      {"a count of two thousand million", File("TARI", 0, Payload(0x80000000u, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.bytes);
    const std::string log = vxtest::TraceOf([&] { Make(); });
    EXPECT_TRUE(queue->Records().empty());
    EXPECT_FALSE(queue->FileFlag());
    EXPECT_NE(log.find("ta.bin"), std::string::npos) << "a trace line naming the file";
    // Removal depends on the file flag, which a refused load leaves false, so this call must not
    // delete a file the queue did not accept.
    queue->RemoveTrafficAriFile();
    EXPECT_EQ(FileBytes(), c.bytes) << "kept";
    source.pending.clear();
    queue.reset();  // saves the empty queue over it
  }
}

TEST_F(TaBin, AKillAtAnyStepOfTheSaveLeavesTheOldQueueOrTheNewOneWhole) {
  const auto before = NumberedRange(0, 5), after = NumberedRange(100, 140);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    // Each step starts without a file, so that the five records of `before` are the only old state
    // the killed save can fall back to.
    std::remove(FilePath().c_str());
    Make();
    source.pending = before;
    queue.reset();
    vxtest::RunKilledAt(step, [&] {
      Make();
      source.pending = after;
      queue->GainTrafficAri();
      queue->SaveToFile();
    });
    Make();
    const bool old = Equal(queue->Records(), std::vector<vxtest::Ari>(before.begin(), before.end()));
    // The killed run first loads the five old records and then gathers forty, so a completed save
    // holds 45, old ones first.
    const bool fresh = Equal(queue->Records(), [&] {
      std::vector<vxtest::Ari> both(before);
      both.insert(both.end(), after.begin(), after.end());
      return both;
    }());
    EXPECT_TRUE(old || fresh) << queue->Records().size();
    // FolderSync is the one step that comes after the rename. A kill at any earlier step has to
    // leave the old file in place.
    EXPECT_EQ(fresh, step == VxDurableStep::FolderSync) << "only once renamed";
    queue.reset();
  }
}

TEST_F(TaBin, AnAllocationFailureInTheLoadKeepsTheQueueAndTheFile) {
  const std::string file = File("TARI", 0, Payload(40, 40));
  bool loaded = false;
  vxtest::AllocSweep(
      [&] {
        // A queue of three records, then the file it is to load.
        queue.reset();
        // The reset above saves the old queue, so the file is removed after it and before Make,
        // which would load it. The file under test is written last for the same reason.
        std::remove(FilePath().c_str());
        Make();
        source.pending = NumberedRange(500, 503);
        queue->GainTrafficAri();
        WriteFile(file);
      },
      [&] { loaded = queue->LoadFromFile(); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // The load is all or nothing: success replaces the three records with the forty rather
        // than adding to them, and failure leaves the three.
        EXPECT_TRUE(Equal(queue->Records(), loaded ? NumberedRange(0, 40) : NumberedRange(500, 503))) << run.n;
        EXPECT_EQ(queue->FileFlag(), loaded) << run.n;
        EXPECT_EQ(FileBytes(), file) << run.n;
      });
}

TEST_F(TaBin, AnAllocationFailureInTheSaveKeepsTheOldFile) {
  const std::string old = File("TARI", 0, Payload(2, 2));
  Make();
  source.pending = NumberedRange(0, 30);
  queue->GainTrafficAri();
  bool saved = false;
  std::string fresh;
  // The old file is written again before each run, since a save that succeeds replaces it.
  vxtest::AllocSweep([&] { WriteFile(old); },
                     [&] { saved = queue->SaveToFile(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // The flag may be set only by a save that finished, because it is what
                       // permits the queue to remove the file later.
                       EXPECT_EQ(queue->FileFlag(), saved) << run.n;
                       if (saved) {
                         EXPECT_EQ(FileBytes(), File("TARI", 0, Payload(30, 30))) << run.n;
                       } else {
                         EXPECT_EQ(FileBytes(), old) << run.n;
                       }
                       EXPECT_FALSE(std::ifstream(dir.str() + "/ta._bin").good()) << "no temporary left";
                     });
}

TEST_F(TaBin, AnAllocationFailureWhenAnUploadStartsStartsNone) {
  Make();
  source.pending = NumberedRange(0, 30);
  queue->GainTrafficAri();
  IAbstractProcess* p = nullptr;
  vxtest::AllocSweep([] {}, [&] { p = queue->OnStartProcess(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // Starting an upload takes no records out of the queue, whether or not an
                       // allocation fails.
                       EXPECT_TRUE(Equal(queue->Records(), NumberedRange(0, 30))) << run.n;
                       // The test owns the process it was given and frees it in each run. After a
                       // failed start p is expected to be null, for which delete does nothing.
                       delete p;
                       p = nullptr;
                     });
}

}  // namespace
