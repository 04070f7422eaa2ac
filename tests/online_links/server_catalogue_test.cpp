// The resource catalogue against the loopback server, whose bodies come
// from an independent Python writer of the "VXRD" form: records field by
// field, the empty list, a foreign magic, the unchecked u16, a count far
// beyond the records and a cut body; our writer's bytes equal the Python
// writer's for the same records; the request word sent with the identity.
#include "online_links/server_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/runtime/process_manager.h"
#include "foundation/storage/bin_stream.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "support/alloc_sweep.h"
#include "support/run_command.h"

namespace {

// Runs the Python writer for the named case and gives the body as hex text, two digits a byte. The
// script's path is joined by literal concatenation, so the macro has to be a string literal.
std::string Body(const char* name) { return vxtest::RunCommand(std::string("python3 " VX_CATALOG_WRITER " ") + name); }

// Turns pairs of hex digits into bytes; a last character without a partner is left out.
std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The value's four bytes as hex text, lowest first: 258 gives "02010000". The buffer holds the
// eight digits and the terminating zero.
std::string Le32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
  return b;
}

const CSrvProtUserData kUser(u"driver1", u"secret", 0xA100, nullptr, nullptr, nullptr, 0);

// Both callbacks raise ends, so a value of 1 shows that the exchange reported exactly one outcome.
struct Heard : CSrvProtResourceCatalogNotifier {
  void OnSpRscCatSuccess(const vxchar*, const CSrvProtResourceData* list, unsigned long count, unsigned long t,
                         unsigned long s, unsigned long p) override {
    ++ends;
    nullList = list == nullptr;
    // An empty catalogue comes as a null list with count 0, which makes an empty range here;
    // nullList keeps that fact for the test.
    records.assign(list, list + count);
    type = t;
    subKind = s;
    parameter = p;
  }
  void OnSpRscCatFailure(int code) override {
    ++ends;
    failure = code;
  }
  int ends = 0, failure = 0;
  bool nullList = false;
  unsigned long type = 0, subKind = 0, parameter = 0;
  std::vector<CSrvProtResourceData> records;
};

class Catalogue : public ::testing::Test {
 protected:
  // One exchange in which the server answers OK with the body's bytes.
  void Fetch(const std::string& bodyHex) {
    CSrvProtUserData withRequest = kUser;
    // The request word holds the type in its low half and the sub-kind in its high half: 4 + 21 *
    // 65536 is 0x00150004. The protocol below gets plain kUser with kMap, 21 and 0, and has to
    // build the same identity by itself.
    withRequest.request = 4 + 21 * 65536;
    withRequest.requestParam = 0;
    withRequest.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
    unsigned char id[1024];
    unsigned long idSize = sizeof id;
    // idSize goes in as the buffer's capacity and comes out as the length of the record, which the
    // script and the last comparison use.
    ASSERT_TRUE(withRequest.Save(id, idSize));
    // The server reads the 4-byte tag and the identity, then sends the u16 answer 1, the body's
    // size and the body. The size counts bytes, hence half the hex length.
    vxtest::ScriptServer server({"read:" + std::to_string(4 + idSize) + " send:0100 send:" +
                                 Le32(uint32_t(bodyHex.size() / 2)) + bodyHex + " close"});
    ASSERT_NE(server.Port(), 0u);
    CSrvProtResourceCatalog* p = CSrvProtResourceCatalog::Create(&heard, kUser, CSrvProtResourceCatalog::kMap, 21, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::u16string(p->GetProcessTag()), u"RscCtlg");
    p->SetInetAddr(u"127.0.0.1", int(server.Port()));
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1));
    const std::vector<std::string> seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // "RSC1", then the identity record with the request word and parameter.
    EXPECT_EQ(seen[0], "52534331" + vxtest::Hex(std::string(reinterpret_cast<char*>(id), idSize)));
  }

  Heard heard;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
};

void ExpectTheTwoRecords(const std::vector<CSrvProtResourceData>& r) {
  // Leaves the function on a wrong count, before the records are indexed.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].type, 4u);
  EXPECT_EQ(r[0].word1, 7u);
  EXPECT_EQ(r[0].resourceId, 30101u);
  EXPECT_EQ(r[0].requestWord, 0x00150004u);
  EXPECT_EQ(r[0].fileId, 11u);
  EXPECT_EQ(r[0].text1, u"Monaco");
  EXPECT_EQ(r[0].name, u"Monaco (MC)");
  EXPECT_EQ(r[0].fileName, u"monaco.vxmap");
  EXPECT_EQ(r[0].fileSize, 65535u);
  EXPECT_EQ(r[0].version, 3u);
  EXPECT_EQ(r[0].subversion, 2u);
  EXPECT_EQ(r[0].time1, 46000.25);
  EXPECT_EQ(r[0].time2, -1.5);
  EXPECT_EQ(r[0].word2, 0xDEADBEEFu);
  EXPECT_TRUE(r[0].byteString.empty());
  EXPECT_TRUE(r[0].flag1);
  EXPECT_EQ(r[0].word3, 5u);
  EXPECT_FALSE(r[0].flag2);
  EXPECT_TRUE(r[0].flag3);
  EXPECT_FALSE(r[0].flag4);
  EXPECT_EQ(r[0].text4, u"Carte");
  EXPECT_EQ(r[1].type, 3u);
  EXPECT_TRUE(r[1].text1.empty());
  EXPECT_EQ(r[1].name, u"Voix fran\u00e7aise");
  EXPECT_EQ(r[1].time2, 1e300);
  // The length is given because the string starts with a zero byte. The literal is split because a
  // and b are hex digits and would otherwise be read as part of the \xff escape.
  EXPECT_EQ(r[1].byteString, vx_bytes("\x00\xff" "ab", 4));
  EXPECT_EQ(r[1].word3, 0xFFFFFFFFu);
  EXPECT_TRUE(r[1].flag2);
  EXPECT_FALSE(r[1].flag3);
  EXPECT_TRUE(r[1].flag4);
  EXPECT_EQ(r[1].text4, u"\u20ac");
}

TEST_F(Catalogue, TheServersRecordsArriveFieldByFieldWithTheRequestHalves) {
  Fetch(Body("two"));
  EXPECT_EQ(heard.ends, 1);
  EXPECT_EQ(heard.failure, 0);
  ExpectTheTwoRecords(heard.records);
  // The request word comes back to the notifier as its two halves, followed by the parameter.
  EXPECT_EQ(heard.type, 4u);
  EXPECT_EQ(heard.subKind, 21u);
  EXPECT_EQ(heard.parameter, 0u);
}

TEST_F(Catalogue, RepliesAsATable) {
  const struct {
    const char* body;
    int failure;
    size_t records;
  } cases[] = {
      {"empty", 0, 0}, {"u16", 0, 2}, {"badmagic", 7, 0}, {"hugecount", 7, 0}, {"cut", 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Fetch waits for a closed history and Heard adds up its ends, so both start afresh for each
    // body.
    heard = Heard();
    history = vxtest::RecordingHistory();
    Fetch(Body(c.body));
    EXPECT_EQ(heard.ends, 1);
    EXPECT_EQ(heard.failure, c.failure);
    EXPECT_EQ(heard.records.size(), c.records);
    if (!c.failure && !c.records) EXPECT_TRUE(heard.nullList);
  }
}

TEST(ResourceRecords, OurWriterWritesThePythonWritersBytes) {
  const std::string hex = Body("two");
  const std::string bytes = Unhex(hex);
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  vx_vector<CSrvProtResourceData> records;
  ASSERT_TRUE(LoadSrvProtResourceDataVec(in, records));
  // These two fields are filled after loading to show that they don't reach the stream: the bytes
  // written below still equal the Python writer's. A copy of the record does keep them.
  records[0].text5 = u"local";  // not streamed
  records[0].byteBlock.assign(3, 9);
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(SaveSrvProtResourceDataVec(out, records));
  EXPECT_EQ(vxtest::Hex(std::string(out.GetVector().begin(), out.GetVector().end())), hex);
  const CSrvProtResourceData copy = records[0];
  EXPECT_EQ(copy.text5, u"local");
  EXPECT_EQ(copy.byteBlock.size(), 3u);
}

TEST(ResourceRecords, AnEmptyByteStringIsFourZeroBytesAndAFailedReadKeepsTheRecordsBefore) {
  vx_vector<CSrvProtResourceData> one(1);
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(SaveSrvProtResourceDataVec(out, one));
  const vx_vector<unsigned char>& b = out.GetVector();
  // magic, u16, count, 5 words, 3 empty texts, 3 words, 2 doubles, word 2: the byte string at 74.
  ASSERT_EQ(b.size(), 10u + 20 + 12 + 12 + 16 + 4 + 4 + 1 + 4 + 3 + 4);
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 74, b.begin() + 78), std::vector<unsigned char>(4, 0));

  const std::string bytes = Unhex(Body("cut"));
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  // Starts with five records, so the size of 1 after the failed read shows both that the old ones
  // were dropped and that the one read before the cut was kept.
  vx_vector<CSrvProtResourceData> records(5);
  EXPECT_FALSE(LoadSrvProtResourceDataVec(in, records));
  ASSERT_EQ(records.size(), 1u) << "the first record, read whole, stays";
  EXPECT_EQ(records[0].fileName, u"monaco.vxmap");
}

// Under every failing allocation a read and a write answer honestly. The
// read may let the failure out to its caller (the catalogue's notifier turns
// it into failure 7) but never answers true short of the records.
TEST(ResourceRecords, FailedAllocationsGiveAnHonestResult) {
  const std::string bytes = Unhex(Body("two"));
  vx_vector<CSrvProtResourceData> records;
  bool done = false;
  vxtest::AllocSweep([&] { records.clear(); },
                     [&] {
                       // The stream is made anew inside the run, so that each attempt reads from
                       // the first byte.
                       VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
                       done = LoadSrvProtResourceDataVec(in, records);
                     },
                     [&](const vxtest::SweepRun& run) {
                       // When the read threw, done was not assigned and still holds an earlier
                       // run's value, so nothing is checked. Otherwise true has to go with exactly
                       // two records, and false needs an injected failure.
                       if (run.threw_bad_alloc) return;
                       EXPECT_TRUE(done || run.injected) << run.n;
                       EXPECT_EQ(records.size() == 2u, done) << run.n;
                     });
  // Reads the records once more outside the sweep, so the write below has both of them whatever
  // the last run left.
  VxIo::CBinStreamReadMemBuf whole(bytes.data(), unsigned(bytes.size()));
  ASSERT_TRUE(LoadSrvProtResourceDataVec(whole, records));
  vxtest::AllocSweep([] {},
                     [&] {
                       VxIo::CBinStreamUCharVec out;
                       done = SaveSrvProtResourceDataVec(out, records);
                     },
                     [&](const vxtest::SweepRun& run) {
                       // The write is held to more than the read: it has to answer false when
                       // memory fails, not let bad_alloc out.
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(done || run.injected) << run.n;
                     });
}

}  // namespace
