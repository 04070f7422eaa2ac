// The chart catalogue: the record's stream form against hand-made bytes,
// lists and stores refused by their format byte or a kind above 1 (keeping
// what they held), a count far past the bytes, insertion by catalogue
// number, and the refresh of a local record with a recording traits object:
// a missing file, a size of its own, and dates 4 and 6 seconds newer.
#include "online/downloads/chart_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/alloc_sweep.h"
#include "support/temp_dir.h"

namespace {

// Lays out one record by hand, so the reader is tested against bytes that its own writer did not
// produce. The fixed parts take 51 bytes and each character of the file name two more: "a.vxmap"
// makes a record of 65 bytes.
std::vector<unsigned char> Chart(unsigned char kind, uint32_t number, uint32_t id, const char* name, uint32_t size) {
  std::vector<unsigned char> b;
  // Writes the low byte first, so 4096 in four bytes is 00 10 00 00. The value is widened to 64
  // bits, which keeps the shifts for the eight-byte times within the type.
  auto le = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  b.push_back(kind);
  le(number, 4);
  le(id, 4);
  le(0, 4);  // text 1
  le(1, 4);  // text 2: "T"
  le('T', 2);
  // The length in front of a text counts characters, not bytes; each character then takes two
  // bytes.
  le(strlen(name), 4);
  for (const char* p = name; *p; ++p) le(uint8_t(*p), 2);
  le(size, 4);
  le(2, 4);  // version
  le(1, 4);  // subversion
  // These eight bytes are the IEEE 754 double 1.0, which is exact and can be compared with plain
  // equality below.
  le(0x3FF0000000000000ull, 8);  // time 1 = 1.0
  le(0, 8);
  return b;
}

// A list is a format byte, a four-byte count and the records. The count is given apart from the
// records so that a case can announce more than it delivers.
std::vector<unsigned char> List(unsigned char format, uint32_t count, std::vector<std::vector<unsigned char>> charts) {
  std::vector<unsigned char> b{format};
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(count >> (8 * i)));
  for (const auto& c : charts) b.insert(b.end(), c.begin(), c.end());
  return b;
}

// The chart id is the catalogue number plus 100, so the two cannot be mixed up unnoticed. The
// default version 2 marks a record as the server's where other versions stand for local ones.
CChCatalogData Data(uint32_t number, const char16_t* file, uint32_t size, uint32_t version = 2) {
  CChCatalogData d;
  d.catalogueNumber = number;
  d.chartId = number + 100;
  d.fileName = file;
  d.fileSize = size;
  d.version = version;
  return d;
}

TEST(ChartList, TheStreamFormReadsHandMadeBytesAndWritesThemBack) {
  const std::vector<unsigned char> bytes =
      List(0, 2, {Chart(1, 7, 107, "sea.vxmap", 4096), Chart(0, 3, 103, "road.vxmap", 10)});
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  vx_vector<CChCatalogData> list;
  ASSERT_TRUE(LoadChartCatalog(in, list));
  // The list keeps the order of the stream, 7 before 3; sorting by catalogue number is left to the
  // store.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, 1u);
  EXPECT_EQ(list[0].catalogueNumber, 7u);
  EXPECT_EQ(list[0].chartId, 107u);
  EXPECT_EQ(list[0].text2, u"T");
  EXPECT_EQ(list[0].fileName, u"sea.vxmap");
  EXPECT_EQ(list[0].fileSize, 4096u);
  EXPECT_EQ(list[0].subversion, 1u);
  EXPECT_EQ(list[0].time1, 1.0);
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(SaveChartCatalog(out, list.p_arr(), list.size()));
  // Comparing all the bytes also covers the fields not checked one by one above, such as the first
  // text and the second time.
  EXPECT_EQ(std::vector<unsigned char>(out.GetVector().begin(), out.GetVector().end()), bytes);
}

TEST(ChartList, RefusedListsAndStoresKeepWhatTheyHeld) {
  const struct {
    // The bad kind sits in the second record, after a valid one, so a reader that filled the
    // caller's list as it went would be caught. The cut case announces one record and ends after
    // two bytes of it.
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"format byte 1", List(1, 1, {Chart(0, 1, 1, "a.vxmap", 1)})},
      {"kind 2", List(0, 2, {Chart(0, 1, 1, "a.vxmap", 1), Chart(2, 2, 2, "b.vxmap", 1)})},
      {"a count far past the bytes", List(0, 0xFFFFFFFF, {Chart(0, 1, 1, "a.vxmap", 1)})},
      {"cut", std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VxIo::CBinStreamReadMemBuf in(c.bytes.data(), unsigned(c.bytes.size()));
    // The list starts with one marked record, and finding 55 in it afterwards shows that a refused
    // load did not touch it.
    vx_vector<CChCatalogData> list(1);
    list[0].chartId = 55;
    EXPECT_FALSE(LoadChartCatalog(in, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].chartId, 55u);

    // The store's head of the same bytes: its format byte and a count the
    // bytes after it cannot hold.
    std::vector<unsigned char> store{c.bytes.begin(), c.bytes.begin() + 5};
    VxIo::CBinStreamReadMemBuf storeIn(store.data(), unsigned(store.size()));
    CChCatalogItemStorage items;
    // The store also holds an item beforehand. Its bytes are just the first five of the case, so
    // even a valid format byte with a count of 1 or 2 must be refused for want of data.
    items.InsertChartData(Data(9, u"x", 1));
    EXPECT_FALSE(items.Load(storeIn));
    EXPECT_EQ(items.GetCount(), 1u);
  }
}

// Under every failing allocation the list is read whole or left as it was.
TEST(ChartList, AFailedAllocationLeavesTheListAsItWas) {
  const std::vector<unsigned char> bytes = List(0, 2, {Chart(0, 1, 1, "a.vxmap", 1), Chart(1, 2, 2, "b.vxmap", 7)});
  vx_vector<CChCatalogData> list;
  bool read = false;
  // The three callbacks prepare the list, run the load and judge the result. They share the list
  // and the result flag by reference, so the first one has to restore the marked record before
  // each load.
  vxtest::AllocSweep(
      [&] {
        list.assign(1, CChCatalogData());
        list[0].chartId = 55;
      },
      [&] {
        VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
        read = LoadChartCatalog(in, list);
      },
      [&](const vxtest::SweepRun& run) {
        // A lack of memory must come back as a false result; the exception may not leave
        // LoadChartCatalog.
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (read) {
          ASSERT_EQ(list.size(), 2u) << run.n;
          EXPECT_EQ(list[1].fileSize, 7u) << run.n;
        } else {
          // A refused load is accepted here on condition that an allocation really was made to
          // fail, since the bytes themselves are valid.
          EXPECT_TRUE(run.injected) << run.n;
          ASSERT_EQ(list.size(), 1u) << run.n;
          EXPECT_EQ(list[0].chartId, 55u) << run.n;
        }
      });
}

TEST(ChartStore, ItemsStaySortedAndAReinsertKeepsTheLocalRecord) {
  CChCatalogItemStorage store;
  // Given as 30, 10, 20 so that neither the order of insertion nor its reverse is the sorted one.
  const CChCatalogData list[] = {Data(30, u"c.vxmap", 3), Data(10, u"a.vxmap", 1), Data(20, u"b.vxmap", 2)};
  store.InsertChartDataArr(list, 3);
  ASSERT_EQ(store.GetCount(), 3u);
  EXPECT_EQ(store.GetItem(0)->server.catalogueNumber, 10u);
  EXPECT_EQ(store.GetItem(2)->server.catalogueNumber, 30u);
  EXPECT_EQ(store.GetItem(3), nullptr);
  EXPECT_TRUE(store.GetItem(0)->NeedCheck()) << "an empty local record differs";

  vxtest::TempDir dir;
  const std::string folder = dir.str() + "/";
  { std::ofstream(folder + "a.vxmap", std::ios::binary) << "x"; }
  const std::u16string wfolder(folder.begin(), folder.end());
  // Index 0 is the item with number 10, whose file was just written with one byte, the size in its
  // server record. Without traits that match is enough to copy the server record, version 2
  // included.
  store.LoadLocData(0, wfolder.c_str(), nullptr);
  EXPECT_EQ(store.GetItem(0)->local.fileSize, 1u) << "a matching size without traits copies the server record";
  EXPECT_FALSE(store.GetItem(0)->NeedCheck());

  // The same catalogue number replaces the server half of the item and adds no second one. The
  // local half keeps version 2, so the item tells that the file on disk is older than version 5.
  store.InsertChartData(Data(10, u"a.vxmap", 1, 5));
  ASSERT_EQ(store.GetCount(), 3u);
  EXPECT_EQ(store.GetItem(0)->server.version, 5u);
  EXPECT_EQ(store.GetItem(0)->local.version, 2u) << "the old local record";

  // Both halves go through the stream: the reloaded item still has local version 2 beside server
  // version 5.
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(store.Save(out));
  VxIo::CBinStreamReadMemBuf in(out.GetVector().data(), unsigned(out.GetVector().size()));
  CChCatalogItemStorage back;
  ASSERT_TRUE(back.Load(in));
  ASSERT_EQ(back.GetCount(), 3u);
  EXPECT_EQ(back.GetItem(0)->local.version, 2u);
  EXPECT_EQ(back.GetItem(1)->server.fileName, u"b.vxmap");
}

// Answers from fixed values and notes every question.
struct Traits : CMccItemCheckFileTraits {
  bool MccFtGetFileDate(const vxchar*, double& d) override {
    calls.push_back("date");
    // The date is filled in even when the answer is false, so the store has to go by the return
    // value and not by the number.
    d = date;
    return dateOk;
  }
  // The number agrees with the test's chart while version 7 and subversion 3 occur in none of its
  // records, so finding them in the local record proves that it was filled from this answer.
  bool MccFtGetChartInfo(const vxchar*, vxchar*, unsigned long& n, unsigned long& v, unsigned long& s) override {
    calls.push_back("info");
    n = 10;
    v = 7;
    s = 3;
    return infoOk;
  }
  double date = 0;
  bool dateOk = true, infoOk = true;
  std::vector<std::string> calls;
};

// The file has 4 bytes and the stored local record says 3. When the server's size is 4 the date
// decides: up to a few seconds newer keeps the old record with version 9, more than that asks for
// the chart information. If that fails, the server's version 2 is taken and the old date stays.
// When the server says 5, the file fits neither record and the local one is emptied without a
// question.
TEST(ChartStore, TheLocalRecordFollowsTheFileAndItsDate) {
  vxtest::TempDir dir;
  const std::string folder = dir.str() + "/";
  { std::ofstream(folder + "a.vxmap", std::ios::binary) << "abcd"; }
  const std::u16string wfolder(folder.begin(), folder.end());
  const double stored = 46000.0;
  const struct {
    const char* what;
    uint32_t serverSize;
    double secondsNewer;
    bool dateOk, infoOk;
    std::vector<std::string> calls;
    uint32_t localVersion;  // 0: the local record is empty
    double date;
  } cases[] = {
      {"4 s newer: not read again", 4, 4, true, true, {"date"}, 9, stored},
      {"6 s newer: read", 4, 6, true, true, {"date", "info"}, 7, stored + 6.0 / 86400},
      {"no date", 4, 6, false, true, {"date"}, 0, stored},
      {"no chart information", 4, 6, true, false, {"date", "info"}, 2, stored},
      {"another size", 5, 6, true, true, {}, 0, stored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CChCatalogItemStorage store;
    store.InsertChartData(Data(10, u"a.vxmap", c.serverSize));
    // A local record from an earlier check, with its date.
    VxIo::CBinStreamUCharVec image;
    // The store's image is written by hand: format byte 0, a count of 1, then the server record,
    // the local record and the date. This is the way to give an item a local date without a real
    // earlier check.
    image << static_cast<unsigned char>(0) << 1u;
    CChCatalogData local = Data(10, u"a.vxmap", 3, 9);
    VxIo::ToBinStream(image, Data(10, u"a.vxmap", c.serverSize));
    VxIo::ToBinStream(image, local);
    image << stored;
    VxIo::CBinStreamReadMemBuf in(image.GetVector().data(), unsigned(image.GetVector().size()));
    ASSERT_TRUE(store.Load(in));
    Traits traits;
    // Dates are counted in days, so seconds are divided by 86400.
    traits.date = stored + c.secondsNewer / 86400;
    traits.dateOk = c.dateOk;
    traits.infoOk = c.infoOk;
    store.LoadAllLocData(false, wfolder.c_str(), &traits);
    EXPECT_EQ(traits.calls, c.calls);
    const CChCatalogItem& item = *store.GetItem(0);
    EXPECT_EQ(item.local.version, c.localVersion);
    EXPECT_DOUBLE_EQ(item.date, c.date);
    if (c.localVersion == 7) {
      EXPECT_EQ(item.local.subversion, 3u);
      EXPECT_EQ(item.local.fileSize, 4u);
    }
  }
  // A missing file empties the local record; with onlyChanged an item whose
  // halves agree is not looked at.
  CChCatalogItemStorage store;
  // No such file was written, so the local size must be 0, and the traits are not asked about a
  // file that is not there.
  store.InsertChartData(Data(10, u"gone.vxmap", 4));
  Traits traits;
  store.LoadAllLocData(false, wfolder.c_str(), &traits);
  EXPECT_EQ(store.GetItem(0)->local.fileSize, 0u);
  EXPECT_TRUE(traits.calls.empty());
}

TEST(ChartStore, AFileOfTheLocalRecordsOwnSizeKeepsIt) {
  vxtest::TempDir dir;
  const std::string folder = dir.str() + "/";
  { std::ofstream(folder + "a.vxmap", std::ios::binary) << "abc"; }
  const std::u16string wfolder(folder.begin(), folder.end());
  VxIo::CBinStreamUCharVec image;
  image << static_cast<unsigned char>(0) << 1u;
  VxIo::ToBinStream(image, Data(10, u"a.vxmap", 4));
  VxIo::ToBinStream(image, Data(10, u"a.vxmap", 3, 8));
  image << 1.0;
  VxIo::CBinStreamReadMemBuf in(image.GetVector().data(), unsigned(image.GetVector().size()));
  CChCatalogItemStorage store;
  ASSERT_TRUE(store.Load(in));
  Traits traits;
  // The file has 3 bytes, the size in the local record but not the server's 4. It is taken for the
  // older chart already known, so version 8 stays and neither date nor chart information is asked
  // for.
  store.LoadAllLocData(true, wfolder.c_str(), &traits);
  EXPECT_EQ(store.GetItem(0)->local.version, 8u);
  EXPECT_TRUE(traits.calls.empty());
}

}  // namespace
