// Walking replies the Python envelope writer makes: what each delivers, in
// order, with its result and the interval it leaves; refused replies,
// malformed records and bodies end the walk with the records before them
// delivered; container codes are queued raw, unknown codes skipped.
#include "online/messaging/message_reply.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "online/support/mess_server.h"
#include "support/alloc_sweep.h"

namespace {

// Code 6 goes to the listener, 70 to the container, the rest nowhere.
struct Recorder : VxMessReplyRoute {
  ERoute RouteOf(uint32_t code) override { return code == 6 ? kListener : code == 70 ? kContainer : kNoRoute; }
  // Turns the parameters into text during the call, so the record list holds no pointers into the
  // reply and can be compared after the walk.
  void OnRecord(uint32_t code, uint32_t count, VXMS_PARAM* params) override {
    std::string s = std::to_string(code);
    for (uint32_t i = 0; i < count; ++i) s += " " + Param(params[i]);
    got.push_back(s);
  }
  void OnRawRecord(uint32_t code, const unsigned char* record, uint32_t size) override {
    got.push_back("raw " + std::to_string(code) + " " +
                  vxtest::ToHex(std::string(reinterpret_cast<const char*>(record), size)));
  }
  // The walk reads the current interval as well as setting it, since an interval that is already
  // disabled must stay so whatever the reply carries.
  uint32_t GetInterval() override { return interval; }
  void SetInterval(uint32_t s) override { interval = s; }

  // Writes a parameter as id:type:value, the value in a form fixed by its type. An absent one has
  // no value and ends after the type, as in "7:0".
  static std::string Param(const VXMS_PARAM& p) {
    std::string s = std::to_string(p.id) + ":" + std::to_string(p.type);
    const auto* b = static_cast<const unsigned char*>(p.value.p);
    char number[64];
    switch (p.type) {
      case VXMS_TYPE_ABSENT: return s;
      case VXMS_TYPE_INT: return s + ":" + std::to_string(p.value.i);
      case VXMS_TYPE_DOUBLE: std::snprintf(number, sizeof number, "%g", p.value.d); return s + ":" + number;
      case VXMS_TYPE_WIDE_TEXT:
        s += ":";
        // Keeps the low byte of each character, which is enough for the ASCII texts used in these
        // replies.
        for (const vxchar* c = static_cast<const vxchar*>(p.value.p); *c; ++c) s.push_back(char(*c));
        return s;
      case VXMS_TYPE_TEXT: return s + ":" + reinterpret_cast<const char*>(b);
      case VXMS_TYPE_ARRAY: {
        // The 8-byte head plus count times element size, each read from its low 16 bits only, so
        // arrays delivered here must stay small. For count 2 and size 2 it is 8 + 4 = 12 bytes.
        const uint32_t n = 8 + (b[0] | b[1] << 8) * (b[4] | b[5] << 8);
        return s + ":" + vxtest::ToHex(std::string(reinterpret_cast<const char*>(b), n));
      }
      case VXMS_TYPE_BLOB:
        // The size word includes its own 4 bytes, so the two bytes "aabb" are shown as six:
        // 06000000aabb.
        return s + ":" + vxtest::ToHex(std::string(reinterpret_cast<const char*>(b), b[0] | b[1] << 8));
      // An unknown type is shown as its raw 64-bit value. The bytes 08 07 06 05 04 03 02 01 read
      // as little-endian give 102030405060708, as %llx drops the leading zero.
      default: std::snprintf(number, sizeof number, "%llx", (unsigned long long)p.value.raw); return s + ":" + number;
    }
  }

  std::vector<std::string> got;
  uint32_t interval = 60;
};

// `delivered` is checked whatever `result` is, because a walk that ends with 0 may already have
// handed over the records before the fault. `interval` is the value left afterwards and
// `startInterval` the one the recorder begins with.
struct Case {
  const char* name;
  std::string reply;  // the writer's description
  int result;
  std::vector<std::string> delivered;
  uint32_t interval;
  uint32_t startInterval;
};

std::string Reply(const std::string& spec) { return vxtest::FromHex(vxtest::MessEnvelope("write", spec)); }

// The ordinary record reused across the table; when delivered it reads "6 1:1:11". Placed before a
// malformed record, it shows that the walk got that far.
const char kInt6[] = R"({"code": 6, "params": [[1, 1, 11]]})";

TEST(MessageReply, WalksAsTheTableSays) {
  const std::string i6 = kInt6;
  // Some cases turn on exact numbers. Two parameters need 12 + 2 × 24 = 60 bytes, so a length of
  // 40 is refused. The array head holds 65536 twice, whose product is 2^32 and would wrap to 0 in
  // 32 bits. The wide text 41 00 00 42 has two zero bytes side by side but across two characters,
  // so it has no terminator. A record of length 0 is below 12 and stops the walk at once, however
  // large the count. The raw record is 12 + 24 + 2 = 38 bytes, hence its first byte 26.
  const std::vector<Case> cases = {
      {"every kind",
       R"({"interval": 45, "records": [{"code": 6, "params": [[1, 1, -5], [2, 3, 2.5], [3, 4, "Hi"], [4, 5, "abc"],
          [5, 7, [2, 2, "01020304"]], [6, 8, "aabb"], [7, 0], [8, 12, "0807060504030201"]]}]})",
       1, {"6 1:1:-5 2:3:2.5 3:4:Hi 4:5:abc 5:7:020000000200000001020304 6:8:06000000aabb 7:0 8:12:102030405060708"},
       45, 60},
      {"status set", (R"({"status": 3, "interval": 45, "records": [)" + i6 + "]}"), 0, {}, 180, 60},
      {"35 bytes", R"({"interval": 45, "cut": 35})", 0, {}, 60, 60},
      {"36 bytes no records", R"({"interval": 45})", 0, {}, 45, 60},
      {"interval all ones", (R"({"interval": 4294967295, "records": [)" + i6 + "]}"), 1, {"6 1:1:11"}, 60, 60},
      {"interval disabled", (R"({"interval": 45, "records": [)" + i6 + "]}"), 1, {"6 1:1:11"}, 0xFFFFFFFF,
       0xFFFFFFFF},
      {"second text unterminated",
       (R"({"count": 3, "records": [)" + i6 + R"(, {"code": 6, "params": [[2, 5, {"hex": "6263"}]]}]})"), 0,
       {"6 1:1:11"}, 60, 60},
      {"unknown code skipped", (R"({"records": [{"code": 99, "params": [[1, 1, 1]]}, )" + i6 + "]}"), 1,
       {"6 1:1:11"}, 60, 60},
      {"length below 12", (R"({"records": [)" + i6 + R"(, {"code": 6, "length": 8}, )" + i6 + "]}"), 0,
       {"6 1:1:11"}, 60, 60},
      {"length below its parameters",
       (R"({"records": [)" + i6 + R"(, {"code": 6, "params": [[1, 1, 1], [2, 1, 2]], "length": 40}]})"), 0,
       {"6 1:1:11"}, 60, 60},
      {"first record outside", (R"({"first_word": 500, "records": [)" + i6 + "]}"), 0, {}, 60, 60},
      {"first record head cut", (R"({"first": 40, "tail": "0000000000"})"), 0, {}, 60, 60},
      {"endless empty records", R"({"count": 4294967295, "records": [{"hex": "000000000600000000000000"}]})", 0, {},
       60, 60},
      {"record end past the reply",
       (R"({"first": 60, "records": [{"code": 6, "params": [[1, 1, 11]], "length": 56}]})"), 1, {}, 60, 60},
      {"record count past the records", (R"({"count": 2, "records": [)" + i6 + "]}"), 0, {"6 1:1:11"}, 60,
       60},
      {"odd wide terminator", R"({"records": [{"code": 6, "params": [[3, 4, {"hex": "41000042"}]]}]})", 0, {}, 60, 60},
      {"wide text body at the end", R"({"records": [{"code": 6, "params": [[3, 4, {"hex": "4100"}]]}]})", 0, {}, 60,
       60},
      {"array count × size past 32 bits",
       R"({"records": [{"code": 6, "params": [[5, 7, {"hex": "0000010000000100"}]]}]})", 0, {}, 60, 60},
      {"array head cut", R"({"records": [{"code": 6, "params": [[5, 7, {"hex": "020000"}]]}]})", 0, {}, 60, 60},
      {"blob past the reply", R"({"records": [{"code": 6, "params": [[6, 8, {"hex": "09000000aabb"}]]}]})", 0, {},
       60, 60},
      {"blob below its size word", R"({"records": [{"code": 6, "params": [[6, 8, {"hex": "02000000"}]]}]})", 0, {},
       60, 60},
      {"body offset outside",
       R"({"records": [{"code": 6, "params": [[4, 5, "abc", {"offset": 4000}]]}]})", 0, {}, 60, 60},
      {"raw container record", R"({"records": [{"code": 70, "params": [[1, 5, "x"]]}]})", 1,
       {"raw 70 260000004600000001000000010000000000000005000000000000002400000000000000" "7800"}, 60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Reply(c.reply);
    // Guards against a writer that produced nothing, since an empty reply would also be refused
    // and could pass for a case that expects 0. Being fatal, it ends the whole table and not just
    // this case.
    ASSERT_FALSE(bytes.empty());
    Recorder r;
    r.interval = c.startInterval;
    const int result = VxMessReply::ProcIncomingData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     uint32_t(bytes.size()), r);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(r.got, c.delivered);
    EXPECT_EQ(r.interval, c.interval);
  }
}

// Under failing allocations the walk ends with 0 and the records before
// the failure delivered, or walks the whole reply; nothing leaks.
TEST(MessageReply, UnderFailingAllocations) {
  const std::string bytes = Reply(R"({"records": [{"code": 6, "params": [[1, 4, "Hi"], [2, 1, 3]]},
      {"code": 70, "params": [[1, 5, "x"]]}, {"code": 6, "params": [[3, 8, "aabb"]]}]})");
  const std::vector<std::string> all = {"6 1:4:Hi 2:1:3", "raw 70 260000004600000001000000010000000000000005000000000000002400000000000000" "7800",
                                        "6 3:8:06000000aabb"};
  Recorder* r = nullptr;
  int result = -1;
  // The first function makes a fresh recorder for each run, so records from one run don't count in
  // the next. The second is the walk under test and the third checks its outcome.
  vxtest::AllocSweep([&] {
        delete r;
        r = new Recorder;
      },
      [&] {
        result = VxMessReply::ProcIncomingData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               uint32_t(bytes.size()), *r);
      },
      [&](const vxtest::SweepRun& run) {
        // A failed allocation has to come back as a result of 0, not as an exception out of the
        // walk.
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (!run.injected) EXPECT_EQ(r->got, all);
        // A walk may report success despite an injected failure, but only if all three records
        // arrived. Otherwise the loop below requires what was delivered to be an unbroken run from
        // the first record, with nothing skipped or altered.
        if (run.injected && result == 1) EXPECT_EQ(r->got, all) << run.n;
        EXPECT_LE(r->got.size(), all.size());
        for (size_t i = 0; i < r->got.size(); ++i) EXPECT_EQ(r->got[i], all[i]) << run.n;
      });
  delete r;
}

TEST(MessageReply, TooShortOrNullIsRefused) {
  Recorder r;
  // The null pointer comes with a believable size, so the pointer itself must be checked. The four
  // bytes state their own length correctly and are still too few for a head.
  EXPECT_EQ(VxMessReply::ProcIncomingData(nullptr, 100, r), 0);
  const unsigned char four[4] = {4, 0, 0, 0};
  EXPECT_EQ(VxMessReply::ProcIncomingData(four, 4, r), 0);
  EXPECT_TRUE(r.got.empty());
}

TEST(MessageReply, ZeroScans) {
  const unsigned char b[] = {'a', 0, 0, 'b', 0, 0};
  // Scan2Zero steps by whole characters from the start it is given. From 0 to 4 the pairs are
  // (a,0) and (0,b), so the zeros at 1 and 2 don't count; from 1 to 3 the same zeros form one pair
  // and do. The end is exclusive, and an empty or reversed range finds nothing.
  struct {
    int from, to, one, two;
  } cases[] = {{0, 6, 1, 1}, {0, 1, 0, 0}, {0, 2, 1, 0}, {0, 4, 1, 0}, {1, 3, 1, 1}, {3, 3, 0, 0}, {4, 3, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VxMessReply::Scan1Zero(b + c.from, b + c.to), c.one) << c.from << "," << c.to;
    EXPECT_EQ(VxMessReply::Scan2Zero(b + c.from, b + c.to), c.two) << c.from << "," << c.to;
  }
}

}  // namespace
