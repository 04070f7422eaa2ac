// The block downloader against the tests' Python download server, which
// serves the Monaco map (ODbL, (c) OpenStreetMap contributors) in blocks of
// the size asked from the position asked: complete and partial resume files,
// refused records and unsafe names before any connection, the server's wrong
// answers, sizes and blocks, a long last block, a socket dropped mid-block
// and the second run that finishes the file byte for byte, a slow server,
// and the chart variants' tags.
#include "online/downloads/charts_uploader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/runtime/process_manager.h"
#include "online/support/python_child.h"
#include "online_links/exchange_driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// The block size asked for in all the downloads. A resumed download starts at a multiple of it:
// two blocks are 65534 bytes and three are 98301.
constexpr uint32_t kBlock = 32767;

// A file that does not exist reads as an empty string, so a comparison with the map fails cleanly
// instead of throwing.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Widens byte by byte, which is right for ASCII paths such as the temporary folder's.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Used both for the downloads and for measuring the identity record, so the length given to the
// server matches what is sent.
const CSrvProtUserData kUser(u"driver1", u"secret", 0xA100, nullptr, nullptr, nullptr, 0);

// Notes how a download ended. Success and failure both raise the same counter, so a count of 1
// rules out a second report as well as a missing one; the texts are copied so that they can be
// checked after the download is over.
struct Heard : CSrvProtResourceUploaderNotifier {
  void OnSpRscUplSuccess(const CSrvProtResourceData&, const vxchar* resume, const vxchar* destination) override {
    ++ends;
    resumeFile = resume;
    this->destination = destination;
  }
  void OnSpRscUplStage(const CSrvProtResourceData&, unsigned long done, unsigned long total) override {
    lastDone = done;
    this->total = total;
    ++stages;
  }
  void OnSpRscUplFailure(const CSrvProtResourceData&, int code) override {
    ++ends;
    failure = code;
  }
  int ends = 0, failure = 0, stages = 0;
  unsigned long lastDone = 0, total = 0;
  std::u16string resumeFile, destination;
};

// Each download gets its own server process and history. Run prepares the resource variant and
// RunWith does the rest: start the server, read its port, point the downloader at it and drive the
// process manager until the history is closed. The log and the resume file stay on disk between
// runs unless a test removes them.
class Downloader : public ::testing::Test {
 protected:
  void SetUp() override {
    source = Read(VX_MONACO_MAP);
    // The tests cut the map after two blocks and drop the socket in the fourth, so a map of 98301
    // bytes or less would make them meaningless.
    ASSERT_GT(source.size(), 3u * kBlock);
    folder = dir.path() / "maps";
    fs::create_directories(folder);
    record.type = CSrvProtResourceData::kMap;
    record.requestWord = 0x150004;
    record.fileId = 11;
    record.version = 3;
    record.subversion = 2;
    record.fileName = u"monaco.vxmap";
    record.fileSize = uint32_t(source.size());
  }

  // The identity record the downloader sends: its length tells the server
  // where the request pair starts.
  std::string IdentityBytes() const {
    // Builds the record as the downloader does for a resource, with the request word and the type
    // added and flagged, because both change its length.
    CSrvProtUserData id(kUser);
    id.request = record.requestWord;
    id.requestParam = record.type;
    id.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
    unsigned char buf[1024];
    // Goes in as the room in the buffer and comes back as the length written.
    unsigned long size = sizeof buf;
    id.Save(buf, size);
    return std::to_string(size);
  }
  // The name carries the file id, version and subversion, here 11, 3 and 2, so a partial file of
  // another version is not continued by mistake.
  fs::path Resume() const { return folder / "monaco.vxmap.11.3.2.upl"; }
  // Writes the first n bytes of the real map, so a resumed download can be compared with the whole
  // map at the end.
  void Partial(size_t n) { std::ofstream(Resume(), std::ios::binary) << source.substr(0, n); }

  // One download against a fresh server with these options.
  void Run(const std::vector<std::string>& options, unsigned timeout = 0) {
    heard = Heard();
    const std::u16string where = Wide(folder.string() + "/");
    RunWith(options, IdentityBytes(), CSrvProtResourceUploader::Create(&heard, kUser, record, where.c_str(), kBlock),
            timeout);
    EXPECT_EQ(heard.ends, 1) << "exactly one end";
  }
  void RunWith(const std::vector<std::string>& options, const std::string& idBytes, CSrvProtBaseChartsUploader* p,
               unsigned timeout = 0) {
    // A fatal assertion leaves just this function; Run still checks the number of ends afterwards.
    ASSERT_NE(p, nullptr);
    history = vxtest::RecordingHistory();
    std::vector<std::string> args{VX_BLOCK_SERVER, VX_MONACO_MAP, log.string(), "--id-bytes", idBytes};
    args.insert(args.end(), options.begin(), options.end());
    vxtest::PythonChild server(args);
    unsigned port = 0;
    // The server names its port in its first line, so the address can be set only after that line
    // has been read.
    ASSERT_EQ(std::sscanf(server.FirstLine().c_str(), "PORT %u", &port), 1);
    // Address, history and time-out are set before the downloader is handed to the process
    // manager, which then drives it.
    p->SetInetAddr(u"127.0.0.1", int(port));
    p->SetHistoric(&history);
    // Zero leaves the downloader's own time-out in place.
    if (timeout) p->SetTimeout(timeout);
    pm.AddProtocol(p, 0.0);
    // The tick is a member, so time runs on from one download to the next instead of jumping back.
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1));
  }
  // "<tag> <block asked> <position>" of each connection so far.
  std::vector<std::string> Requests() const {
    // If no server ever wrote the log, opening it fails and the list is empty, which the tests
    // read as no connection.
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Gives "none" for a line that was not recorded, so a missing line shows up as a plain mismatch.
  std::string Line(const char* text) const {
    const vxtest::HistoryLine* l = history.Find(text);
    return l ? std::to_string(l->number) : "none";
  }

  vxtest::TempDir dir;
  // The log's path is built from the temporary folder, which must therefore be declared first. It
  // lies beside the maps folder and not in it, so that folder can be checked for being empty.
  fs::path folder, log = dir.path() / "requests.log";
  std::string source;
  CSrvProtResourceData record;
  Heard heard;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
};

// A partial file is cut back to whole blocks before the download goes on: 65535 bytes on disk
// resume at 65534, 37767 at 32767, and 32766 at 0.
TEST_F(Downloader, ResumeFilesAsATable) {
  const struct {
    const char* what;
    long long onDisk;  // -1: no resume file
    bool network;
    uint32_t position;
  } cases[] = {
      {"no resume file", -1, true, 0},
      {"complete: success without a connection", -2, false, 0},
      {"two whole blocks", 2 * kBlock, true, 2 * kBlock},
      {"one byte into the third block: back to two", 2 * kBlock + 1, true, 2 * kBlock},
      {"cut inside the second block: back to the first", kBlock + 5000, true, kBlock},
      {"inside the first block", kBlock - 1, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are removed so that a case sees neither the requests nor the finished map of the
    // one before.
    fs::remove(log);
    fs::remove(Resume());
    // The value -2 stands for a file as long as the map, whose length is not known when the table
    // is written.
    if (c.onDisk == -2) Partial(source.size());
    if (c.onDisk >= 0) Partial(size_t(c.onDisk));
    Run({});
    EXPECT_EQ(heard.failure, 0);
    EXPECT_EQ(heard.resumeFile, Wide(Resume().string()));
    // The destination is reported but not created: after success the data is still in the resume
    // file, and moving it is left to the listener.
    EXPECT_EQ(heard.destination, Wide((folder / "monaco.vxmap").string()));
    EXPECT_EQ(Read(Resume()), source);
    const std::vector<std::string> requests = Requests();
    if (!c.network) {
      EXPECT_TRUE(requests.empty());
      continue;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "52535532 32767 " + std::to_string(c.position));  // "RSU2"
    EXPECT_EQ(heard.lastDone, source.size());
    EXPECT_EQ(heard.total, source.size());
  }
}

// Each fault must end in failure 1 and leave a history line carrying the server's value, so the
// log tells which answer was refused.
TEST_F(Downloader, TheServersFaultsFailWithTheirLines) {
  const struct {
    std::vector<std::string> options;
    const char* line;
    std::string number;
  } cases[] = {
      {{"--answer", "2"}, "invalid answer", "2"},
      {{"--size", "12345"}, "wrong file size", "12345"},
      {{"--block", "0"}, "wrong block size", "0"},
      {{"--block", "16777216"}, "wrong block size", "16777216"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + (" " + c.number));
    Run(c.options);
    EXPECT_EQ(heard.failure, 1);
    EXPECT_EQ(Line(c.line), c.number);
  }
}

TEST_F(Downloader, ALongLastBlockEndsTheFileAtItsAnnouncedSize) {
  Run({"--long-last", "100"});
  EXPECT_EQ(heard.failure, 0);
  EXPECT_EQ(Read(Resume()), source);
}

TEST_F(Downloader, ADroppedSocketLeavesTheWholeBlocksForTheNextRun) {
  // The socket closes at byte 98801, 500 bytes into the fourth block. Those 500 bytes must not
  // reach the file, since a resume starts at a whole block.
  Run({"--drop-at", std::to_string(3 * kBlock + 500)});
  EXPECT_EQ(heard.failure, 1);
  EXPECT_EQ(Read(Resume()), source.substr(0, 3 * kBlock));
  Run({});
  EXPECT_EQ(heard.failure, 0);
  // The log holds the requests of both runs, so the last line is the second run's, and it asks for
  // position 98301.
  EXPECT_EQ(Requests().back(), "52535532 32767 " + std::to_string(3 * kBlock));
  EXPECT_EQ(Read(Resume()), source) << "byte for byte the served map";
}

TEST_F(Downloader, ASlowServerWithinTheTimeOutStillDelivers) {
  // The pause of 1.5 seconds stays under the time-out of 3, so waiting alone must not end the
  // download.
  Run({"--pause", "1.5"}, 3);
  EXPECT_EQ(heard.failure, 0);
  EXPECT_EQ(Read(Resume()), source);
  // The first run left a complete file, with which the second would succeed without connecting and
  // the stall would not be met.
  fs::remove(Resume());
  Run({"--stall-at", "1000"}, 1);
  EXPECT_EQ(heard.failure, 1) << "past the time-out";
}

TEST_F(Downloader, RecordsThatCannotBeDownloadedAreRefusedBeforeAnyFileOrConnection) {
  const struct {
    // A string object and not a pointer, because one name holds a zero character and has to keep
    // all its 11 characters; the range constructor below carries it over whole.
    std::u16string name;
    uint32_t fileId, version;
  } cases[] = {
      {u"a.vx", 11, 3},
      {u"monaco.vxmap", 0, 3},
      {u"monaco.vxmap", 11, 0},
      {u"../x.vxmap", 11, 3},
      {u"/tmp/x.vxmap", 11, 3},
      {u"a/b.vxmap", 11, 3},
      {u"a\\b.vxmap", 11, 3},
      {u"C:x.vxmap", 11, 3},
      {std::u16string(u"evil\0.vxmap", 11), 11, 3},
      {u"tab\t.vxmap", 11, 3},
      {std::u16string(300, u'n'), 11, 3},
  };
  for (const auto& c : cases) {
    record.fileName = VXString(vx_wstring(c.name.begin(), c.name.end()));
    record.fileId = c.fileId;
    record.version = c.version;
    Run({});
    EXPECT_EQ(heard.failure, 1);
    // The refusal is the second line of the history, and its presence is checked before it is
    // read.
    const vxtest::HistoryLine* line = history.lines.size() > 1 ? &history.lines[1] : nullptr;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text.compare(0, 21, "invalid catalog data "), 0) << line->text;
    EXPECT_TRUE(Requests().empty());
  }
  // The history still belongs to the last case. The line gives the length of the name, 300, and
  // not the name itself, followed by the file id and the version.
  EXPECT_EQ(history.lines[1].text, "invalid catalog data (300,11,3)");
  EXPECT_TRUE(fs::is_empty(folder));
  // The name with "../" would have put its file here, next to the maps folder, and a connection
  // would have left the log here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "only the folder";
  EXPECT_FALSE(fs::exists("/tmp/x.vxmap.11.3.2.upl"));
}

// Charts carry their chart id as the request word and name their resume
// file by it; the common variant picks the marine tag for kind 1.
struct ChartHeard : CSrvProtBaseChartsUploaderNotifier {
  void OnSpRscUplSuccess(const CChCatalogData&, const vxchar* resume, const vxchar*) override {
    ++ends;
    resumeFile = resume;
  }
  void OnSpRscUplStage(const CChCatalogData&, unsigned long, unsigned long) override {}
  void OnSpRscUplFailure(const CChCatalogData&, int code) override {
    ++ends;
    failure = code;
  }
  int ends = 0, failure = 0;
  std::u16string resumeFile;
};

// The chart id 77 takes the place of the file id in the resume name. The third case shows that the
// road variant keeps its own tag even for a chart of kind 1, so the kind matters just to the
// common variant.
TEST_F(Downloader, ChartVariantsSendTheirTagsAndNameTheResumeFileByTheChart) {
  CChCatalogData chart;
  chart.chartId = 77;
  chart.version = 4;
  chart.subversion = 1;
  chart.fileName = u"monaco.vxmap";
  chart.fileSize = uint32_t(source.size());
  CSrvProtUserData id(kUser);
  // A chart sends its id as the request and no request parameter, so the length differs from
  // IdentityBytes and is measured here.
  id.request = chart.chartId;
  id.flags |= CSrvProtUserData::kRequest;
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  ASSERT_TRUE(id.Save(buf, size));
  const std::u16string where = Wide(folder.string() + "/");
  const struct {
    uint32_t kind;
    bool common;
    const char* tag;
  } cases[] = {{1, true, "4d435532"}, {0, true, "52435532"}, {1, false, "52435532"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // The resume name is the same in all three cases, so a file left from the last one would end
    // the next without a connection and without a tag to check.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::remove(log);
    chart.kind = c.kind;
    ChartHeard chartHeard;
    RunWith({}, std::to_string(size),
            c.common ? CSrvProtCommonChartsUploader::Create(&chartHeard, kUser, chart, where.c_str(), kBlock)
                     : CSrvProtRoadChartsUploader::Create(&chartHeard, kUser, chart, where.c_str(), kBlock));
    EXPECT_EQ(chartHeard.ends, 1);
    EXPECT_EQ(chartHeard.failure, 0);
    EXPECT_EQ(chartHeard.resumeFile, Wide((folder / "monaco.vxmap.77.4.1.upl").string()));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], std::string(c.tag) + " 32767 0");
    EXPECT_EQ(Read(folder / "monaco.vxmap.77.4.1.upl"), source);
  }
}

TEST(PlainFileNames, OnlyASingleNameOfPrintableUnits) {
  EXPECT_TRUE(VxIsPlainFileName(u"monaco.vxmap"));
  // The longest name accepted has 255 characters; one more is refused.
  EXPECT_TRUE(VxIsPlainFileName(VXString(vx_wstring(255, u'n'))));
  EXPECT_FALSE(VxIsPlainFileName(VXString(vx_wstring(256, u'n'))));
  EXPECT_FALSE(VxIsPlainFileName(u""));
  EXPECT_FALSE(VxIsPlainFileName(u".."));
}

}  // namespace
