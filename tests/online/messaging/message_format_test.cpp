// The request bytes as the Python envelope reader decodes them: one record
// of each value kind, the senders' absent values, the identifier without
// its dashes, the 101-record limit and the integer form of coordinates;
// forming under failing allocations leaves the buffer as it was.
#include "online/messaging/message_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "online/messaging/le_words.h"
#include "online/support/mess_server.h"
#include "support/alloc_sweep.h"

namespace {

std::string Bytes(const cMemStruct& m) {
  unsigned n = 0;
  const unsigned char* p = m.getAll(&n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

uint32_t Word(const std::string& b, unsigned i) {
  return VxMsGetU32(reinterpret_cast<const unsigned char*>(b.data()) + 4 * i);
}

// Forms and files each record, seals the request, and has it decoded.
std::string Decode(const cMemStruct& request) { return vxtest::MessEnvelope("read", vxtest::ToHex(Bytes(request))); }

struct Rec {
  uint32_t code;
  std::vector<VXMS_PARAM> params;
};

void Form(cMemStruct& request, const std::vector<Rec>& recs, const char* identifier) {
  for (const Rec& r : recs) {
    cMemStruct one(1, 512);
    EXPECT_EQ(VxMessFormat::FormMessage(r.code, uint32_t(r.params.size()), r.params.data(), one), 1);
    unsigned n = 0;
    const unsigned char* p = one.getAll(&n);
    EXPECT_EQ(VxMessFormat::AddToBuff(p, n, request), 1);
  }
  VxMessFormat::SealRequest(request, 41216, identifier);
}

// The sealed request of the records, held for the test.
struct Request {
  explicit Request(const std::vector<Rec>& recs, const char* identifier = "0123-4567-89AB-CDEF") {
    Form(buffer, recs, identifier);
  }
  operator const cMemStruct&() const { return buffer; }
  cMemStruct buffer{1, 1024};
};

TEST(MessageRequest, OneIntRecordIs88BytesWithItsCount) {
  const Request request({{51, {VxMsInt(8, 7)}}});
  const std::string b = Bytes(request);
  ASSERT_EQ(b.size(), 88u);
  EXPECT_EQ(Word(b, 0), 88u);
  EXPECT_EQ(Word(b, 7), 1u);
  EXPECT_EQ(b.substr(4, 4), "SMXV");
  EXPECT_EQ(Decode(request), "hdr total=88 count=1 client=41216 id=0123456789ABCDEF\nrec code=51 n=1 8:1:7");
}

// Bodies follow the parameters unpadded, in parameter order; the reader
// checks each offset and the record's length.
TEST(MessageRequest, EachValueKindAsTheReaderSeesIt) {
  const uint16_t cells[3] = {1, 2, 3};
  std::string array("\x02\0\0\0\x03\0\0\0", 8);
  array.append(reinterpret_cast<const char*>(cells), 6);
  const VxBinaryParam blob("\xAA\xBB\xCC", 3);
  const char cyrillic[] = "\xcf\xf0\xe8";  // "При" in code page 1251
  VXMS_PARAM other;
  other.id = 9;
  other.type = 12;
  other.value.raw = 0x0102030405060708ull;
  const Request request({{6,
                                       {VxMsWideText(1, u"Hi"), VxMsText(2, cyrillic), VxMsDouble(3, 2.5),
                                        VxMsBody(4, VXMS_TYPE_ARRAY, array.data()), blob.Param(5), other}}});
  EXPECT_EQ(Decode(request),
            "hdr total=239 count=1 client=41216 id=0123456789ABCDEF\n"
            "rec code=6 n=6 1:4:\"Hi\" 2:5:\"\\u041f\\u0440\\u0438\" 3:3:2.5 4:7:2:3:010002000300 5:8:aabbcc "
            "9:12:0807060504030201");
  // The two-character wide text: a 6-byte body at 12 + 24n.
  const std::string b = Bytes(request);
  EXPECT_EQ(b.substr(52 + 12 + 24 * 6, 6), std::string("H\0i\0\0\0", 6));
  EXPECT_EQ(Word(b, 13 + 3 + 4), 12u + 24 * 6);
}

TEST(MessageRequest, ValuesTheCallerLacksTravelAsAbsent) {
  const Request request({{6, {VxMsWideText(1, nullptr), VxMsText(2, nullptr), VxMsInt(3, -1), VxMsDouble(4, DBL_MAX),
                    VxMsBody(5, VXMS_TYPE_BLOB, nullptr), VxMsDegrees(6, -180.0 / 16777216.0)}}});
  EXPECT_EQ(Decode(request), "hdr total=208 count=1 client=41216 id=0123456789ABCDEF\n"
                             "rec code=6 n=6 1:0 2:0 3:0 4:0 5:0 6:0");
}

TEST(MessageRequest, CoordinatesAsIntegers) {
  const Request request({{23, {VxMsDegrees(1, 55.75), VxMsDegrees(2, 37.62), VxMsDegrees(3, -37.62)}}});
  EXPECT_EQ(Decode(request), "hdr total=136 count=1 client=41216 id=0123456789ABCDEF\n"
                             "rec code=23 n=3 1:1:5196276 2:1:3506438 3:1:-3506438");
}

TEST(MessageRequest, IdentifierLosesItsDashesAndShortOnesAreZeroFilled) {
  struct Case {
    const char* id;
    std::string bytes;
  } cases[] = {{"ABCD-EFGH-IJKL-MNOP", "ABCDEFGHIJKLMNOP"},
               {"ab-c", std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)},
               {"0123456789ABCDEF-XYZ", "0123456789ABCDEF"},
               {nullptr, std::string(16, '\0')}};
  for (const Case& c : cases) {
    const std::string b = Bytes(Request({{51, {VxMsInt(8, 7)}}}, c.id));
    EXPECT_EQ(b.substr(36, 16), c.bytes) << (c.id ? c.id : "null");
  }
}

TEST(MessageRequest, The102ndRecordIsDropped) {
  cMemStruct request(1, 1024);
  cMemStruct one(1, 512);
  const VXMS_PARAM p = VxMsInt(8, 7);
  ASSERT_EQ(VxMessFormat::FormMessage(51, 1, &p, one), 1);
  for (int i = 1; i <= 102; ++i) EXPECT_EQ(VxMessFormat::AddToBuff(one.getAll(nullptr), 36, request), i <= 101) << i;
  EXPECT_EQ(VxMessFormat::RecordCount(request), 101u);
  VxMessFormat::SealRequest(request, 41216, "x");
  const std::string lines = Decode(request);
  EXPECT_EQ(lines.substr(0, lines.find('\n')), "hdr total=3688 count=101 client=41216 id=x");
  EXPECT_EQ(request.getCount(), 52u + 101 * 36);
}

TEST(MessageRequest, UnmeasurableBodiesFormNothing) {
  cMemStruct one(1, 512);
  const unsigned char small[4] = {3, 0, 0, 0};  // a blob smaller than its size word
  const VXMS_PARAM bad[2] = {VxMsInt(1, 2), VxMsBody(2, VXMS_TYPE_BLOB, small)};
  EXPECT_EQ(VxMessFormat::FormMessage(6, 2, bad, one), 0);
  const unsigned char huge[8] = {0, 0, 0, 1, 0, 0, 0, 1};  // 2^24 × 2^24 bytes
  const VXMS_PARAM wide = VxMsBody(2, VXMS_TYPE_ARRAY, huge);
  EXPECT_EQ(VxMessFormat::FormMessage(6, 1, &wide, one), 0);
  EXPECT_EQ(one.getCount(), 0u);
  EXPECT_EQ(VxMessFormat::AddToBuff(nullptr, 12, one), 0);
}

// Forming and filing under failing allocations: the record is in the
// request whole, or the request is as it was.
TEST(MessageRequest, UnderFailingAllocations) {
  const VXMS_PARAM p[2] = {VxMsWideText(1, u"text"), VxMsInt(2, 9)};
  cMemStruct* request = nullptr;
  std::string before;
  int ok = 0;
  vxtest::AllocSweep(
      [&] {
        delete request;
        request = new cMemStruct(1, 16);
        cMemStruct one(1, 16);
        VxMessFormat::FormMessage(51, 2, p, one);
        VxMessFormat::AddToBuff(one.getAll(nullptr), one.getCount(), *request);
        before = Bytes(*request);
      },
      [&] {
        cMemStruct one(1, 16);
        ok = VxMessFormat::FormMessage(51, 2, p, one) &&
             VxMessFormat::AddToBuff(one.getAll(nullptr), one.getCount(), *request);
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc);
        if (!ok) EXPECT_EQ(Bytes(*request), before) << run.n;
        if (ok) EXPECT_EQ(VxMessFormat::RecordCount(*request), 2u) << run.n;
      });
  delete request;
}

}  // namespace
