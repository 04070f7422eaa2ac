// The handlers of events, squares, news, stored data and advertising
// information, as a table of incoming records and the calls a recording
// controller sees; the event blocks go on to a real dynamic POI layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controller/info_shower.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/time/local_clock.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"
#include "support/le_bytes.h"

namespace {

using vxtest::Bytes;
using vxtest::PutDouble;
using vxtest::PutU32;
typedef std::vector<std::string> Calls;

// Every number goes through a double, which holds all 32-bit values exactly. Callers use as many
// of the four as their format names; printf ignores the rest.
std::string Format(const char *f, double a = 0, double b = 0, double c = 0,
                   double d = 0) {
  char s[160];
  std::snprintf(s, sizeof s, f, a, b, c, d);
  return s;
}

// Records every call the handlers make, and hands the event blocks to a
// real layer as the controller does.
struct RecordingController : CVxCommand {
  // Keeps the points as text with nine decimals, which is how the expected radians are written.
  // This overload doesn't go on to the layer.
  void SetDinEvents(int kind, const vx_vector<jFL> &points) override {
    std::string s =
        Format("points kind %.0f n %.0f", kind, double(points.size()));
    for (const jFL &p : points)
      s += Format(" %.9f,%.9f", p.lat, p.lon);
    calls.push_back(s);
  }
  void SetDinEvents(int kind, unsigned char *data, unsigned count,
                    unsigned size, bool first) override {
    // The count and size are written down before the layer sees the block, so the table checks
    // what the handler passed and not what the layer made of it.
    calls.push_back(Format("block kind %.0f count %.0f size %.0f first %.0f",
                           kind, count, size, first));
    layer.AddFromBinary(unsigned(kind), data, count, size, first);
  }
  void SetDinEvents(unsigned char *heads, unsigned headCount,
                    unsigned char *points, unsigned pointCount) override {
    // Pointers are noted as 1 or 0, since their addresses differ from run to run.
    calls.push_back(Format("squares %.0f %.0f %.0f %.0f", heads != nullptr,
                           headCount, points != nullptr, pointCount));
    layer.AddSquareFromBinary(heads, headCount, points, pointCount);
  }
  void SetAdvDinEvents(unsigned char *, unsigned headCount, unsigned char *,
                       unsigned pointCount) override {
    calls.push_back(Format("adv squares %.0f %.0f", headCount, pointCount));
  }
  void SetDinTextEvents(unsigned char *, unsigned headCount, unsigned char *,
                        unsigned b, unsigned a) override {
    // The parameters arrive as b and then a, and are printed in that order. In the blob the two
    // words stand the other way round.
    calls.push_back(Format("text squares %.0f b %.0f a %.0f", headCount, b, a));
  }
  void SetAdvDinEventsInfo(int code, unsigned change, const vxchar *t30,
                           const vxchar *t7, unsigned, unsigned char *,
                           unsigned len67, unsigned char *, unsigned len68,
                           int *, int *, int *) override {
    // Split in two because Format() takes four numbers at most. The two digits after "texts" say
    // which of the strings were given.
    calls.push_back(Format("adv info %.0f change %.0f texts %.0f%.0f", code,
                           change, t30 != nullptr, t7 != nullptr) +
                    Format(" pictures %.0f %.0f", len67, len68));
  }
  void SetAdvDinEventsInfo(int code, unsigned char *, unsigned length,
                           unsigned what) override {
    calls.push_back(
        Format("adv part %.0f length %.0f what %.0f", code, length, what));
  }
  void UpdateMap() override { calls.push_back("update map"); }
  void RedrawAll(bool) override { calls.push_back("redraw"); }
  int ProcessBinaryData(const vxchar *owner, const vxchar *name,
                        const void *data, unsigned length) override {
    calls.push_back("binary " + VXString(owner).GetAString() + " " +
                    VXString(name).GetAString() +
                    Format(" data %.0f length %.0f", data != nullptr, length));
    return 1;
  }

  Calls calls;
  VxDrawDinPoi layer{nullptr};
};

// A record under construction: parameters with bodies kept alive.
struct Record {
  // Each body belongs to a parameter of a body type, and both vectors keep the same order. Fix()
  // depends on that to join them.
  std::vector<VXMS_PARAM> params;
  std::vector<Bytes> bodies;

  Record &Int(uint32_t id, int32_t v) {
    // Sets the value through the returned reference, then the comma operator gives back the record
    // so that calls can be chained.
    return Scalar(id, VXMS_TYPE_INT).value.i = v, *this;
  }
  Record &Double(uint32_t id, double v) {
    return Scalar(id, VXMS_TYPE_DOUBLE).value.d = v, *this;
  }
  // The reference points into params and is good only until the next parameter is added.
  VXMS_PARAM &Scalar(uint32_t id, uint32_t type) {
    VXMS_PARAM p;
    p.id = id;
    p.type = type;
    params.push_back(p);
    return params.back();
  }
  Record &Body(uint32_t id, uint32_t type, const Bytes &body) {
    // The pointer isn't set yet. Records are returned by value from the case functions, and a
    // pointer set here would still lead to the bodies of the record copied from.
    bodies.push_back(body);
    VXMS_PARAM p;
    p.id = id;
    p.type = type;
    params.push_back(p);
    return *this;
  }
  Record &Array(uint32_t id, uint32_t size, uint32_t count,
                const Bytes &elements) {
    // The element size and the count come first. Two points of 16 bytes are 16, 2 and then 32
    // bytes of elements; nothing here checks that the three agree.
    Bytes b;
    PutU32(b, size);
    PutU32(b, count);
    b.insert(b.end(), elements.begin(), elements.end());
    return Body(id, VXMS_TYPE_ARRAY, b);
  }
  Record &Blob(uint32_t id, const Bytes &data) {
    Bytes b;
    // The size word counts itself: three bytes of data give 7, and an empty blob gives 4.
    PutU32(b, uint32_t(data.size() + 4));
    b.insert(b.end(), data.begin(), data.end());
    return Body(id, VXMS_TYPE_BLOB, b);
  }
  Record &Text(uint32_t id, const char *s) {
    // The terminating zero is part of the body.
    return Body(id, VXMS_TYPE_TEXT, Bytes(s, s + std::strlen(s) + 1));
  }
  // Bodies are pointed at once all are in place.
  VXMS_PARAM *Fix() {
    // k moves on only for parameters with a body, so the k-th of them gets the k-th body and ints
    // and doubles keep their values. Call it on the final record; calling it again does no harm.
    size_t k = 0;
    for (VXMS_PARAM &p : params)
      if (p.type == VXMS_TYPE_ARRAY || p.type == VXMS_TYPE_BLOB ||
          p.type == VXMS_TYPE_TEXT || p.type == VXMS_TYPE_WIDE_TEXT)
        p.value.p = bodies[k++].data();
    return params.data();
  }
};

// Just doubles in a row. The caller decides by the element size whether they are pairs of 16 bytes
// or triples of 24.
Bytes DegreePoints(std::initializer_list<double> values) {
  Bytes b;
  for (double v : values)
    PutDouble(b, v);
  return b;
}

// Twelve bytes a group, with the number of its points in the third and fourth byte, low one first.
// Heads({2, 3}) gives the keys 500 and 501 and needs five points beside it.
Bytes Heads(std::initializer_list<uint32_t> counts) {
  Bytes b;
  uint32_t key = 500;
  for (uint32_t n : counts) {
    b.push_back(0);
    b.push_back(2);
    b.push_back(static_cast<unsigned char>(n));
    b.push_back(static_cast<unsigned char>(n >> 8));
    PutU32(b, 0);
    PutU32(b, key++);
  }
  return b;
}

// Advertising groups of one point each (code 1001 + i, key 5) and their
// 8-byte points.
Bytes AdvGroups(unsigned n) {
  // Four words, so 16 bytes a group, against the 12 of Heads(). The handler of code 13 tells these
  // arrays by their element size.
  Bytes b;
  for (unsigned i = 0; i < n; ++i)
    for (uint32_t v : {1001 + i, 0x00010000u, 0u, 5u}) PutU32(b, v);
  return b;
}

Bytes AdvPoints(unsigned n) {
  Bytes b;
  for (unsigned i = 0; i < n; ++i) {
    PutU32(b, 4076000 + i);
    PutU32(b, 691700 + i);
  }
  return b;
}

// The same first two words as AdvPoints() and a third one, which makes 12 bytes a point.
Bytes SquarePoints(unsigned n) {
  Bytes b;
  for (unsigned i = 0; i < n; ++i) {
    PutU32(b, 4076000 + i);
    PutU32(b, 691700 + i);
    PutU32(b, 1700000000);
  }
  return b;
}

// One row of the table. The record is built by a plain function when the test runs, so the lambdas
// can't capture anything. The calls must match in number, text and order.
struct HandlerCase {
  const char *name;
  unsigned code;
  unsigned shownMask;
  Record (*record)();
  Calls calls;
};

// Kind k is bit k - 1 of the mask, so kind 3 is the value 4.
const unsigned kKind3 = 1u << 2;
// 43.73 N 7.42 E and its neighbours, in degrees; their radians by hand.
Record Code8(int32_t flags) {
  // Two arrays under the same id. Their 2 and 3 points must reach the controller as one call with
  // five, in degrees here and in radians there: 45 becomes 0.785398163.
  Record r;
  r.Int(6, 3).Int(8, flags);
  r.Array(18, 16, 2, DegreePoints({45.0, 90.0, -45.0, 180.0}));
  r.Array(18, 16, 3, DegreePoints({0.0, 30.0, 60.0, -90.0, 90.0, 0.0}));
  return r;
}
// Must stand before the table that uses it: objects in one source file are initialised in the
// order of their definition.
const std::string kFivePoints =
    "points kind 3 n 5 0.785398163,1.570796327 -0.785398163,3.141592654 "
    "0.000000000,0.523598776 "
    "1.047197551,-1.570796327 1.570796327,0.000000000";

// Elements are three doubles, 24 bytes, so the first array is a block of 48. With notice the
// record also has a position and two texts, and the handler then asks for a map update and passes
// no blocks on.
Record Code43(bool notice, unsigned arrays) {
  Record r;
  if (notice)
    r.Double(2, 43.7).Double(3, 7.4).Text(29, "map").Text(29, "s");
  r.Int(6, 3).Int(8, 0);
  if (arrays > 0)
    r.Array(18, 24, 2, DegreePoints({43.73, 7.42, 46000, 43.74, 7.43, 46000}));
  if (arrays > 1)
    r.Array(18, 24, 1, DegreePoints({43.75, 7.44, 46000}));
  return r;
}

// A four-byte word comes before the news array, so the array doesn't start at the first byte of
// the blob's data.
Bytes NewsBlob(std::initializer_list<int> ids) {
  VxIo::CBinStreamUCharVec s;
  VxIo::WriteLE(s, 0x1234, 4);
  vx_vector<NewsRecord> news;
  for (int id : ids) {
    NewsRecord n;
    n.id = id;
    n.time = 46000 + id;
    n.caption = u"c";
    news.push_back(n);
  }
  VxIo::WriteNewsArray(s, news);
  return Bytes(s.GetVector().begin(), s.GetVector().end());
}

// The mask in id 66 selects the parts. A 6 gives the information call and a part from id 20, whose
// length 3 leaves out the size word. A 1 looks to id 67, and without it only the redraw is left.
Record Code49(int32_t mask, bool with67) {
  Record r;
  r.Int(6, 77)
      .Int(66, mask)
      .Body(7, VXMS_TYPE_WIDE_TEXT, Bytes{'a', 0, 0, 0})
      .Blob(20, Bytes{1, 2, 3});
  if (with67)
    r.Blob(67, Bytes{9, 9});
  return r;
}

const HandlerCase kCases[] = {
    {"code 8 two arrays",
     8,
     kKind3,
     [] { return Code8(0); },
     {kFivePoints, "redraw"}},
    {"code 8 flags 2", 8, kKind3, [] { return Code8(2); }, {}},
    {"code 8 kind disabled", 8, ~kKind3, [] { return Code8(0); }, {}},
    // The kind's bit number wraps without a signed overflow.
    {"code 8 kind INT_MIN",
     8,
     ~0u,
     [] {
       // All kinds are shown in this case, so the silence can't be put down to a kind that is
       // switched off.
       Record r;
       return r.Int(6, INT32_MIN);
     },
     {}},
    {"code 43 first and second",
     43,
     kKind3,
     [] { return Code43(false, 2); },
     {"block kind 3 count 2 size 48 first 1",
      "block kind 3 count 1 size 24 first 0", "redraw"}},
    {"code 43 no array", 43, kKind3, [] { return Code43(false, 0); }, {}},
    {"code 43 map update",
     43,
     kKind3,
     [] { return Code43(true, 2); },
     {"update map"}},
    {"code 44 empty", 44, 0, [] { return Record(); }, {"squares 0 0 0 0"}},
    {"code 44 two groups",
     44,
     0,
     [] {
       // Groups of 2 and 3 points with exactly five points to share out.
       Record r;
       return r.Array(23, 12, 2, Heads({2, 3}))
           .Array(24, 12, 5, SquarePoints(5));
     },
     {"squares 1 2 1 5"}},
    {"code 13 id 66 = 2",
     13,
     0,
     [] {
       // Whole arrays of 12-byte elements, yet with a 2 in id 66 they lead to a redraw alone.
       Record r;
       return r.Array(23, 12, 1, Heads({1}))
           .Array(24, 12, 1, SquarePoints(1))
           .Int(66, 2);
     },
     {"redraw"}},
    {"code 13 id 66 = 3",
     13,
     0,
     [] {
       // With a 3 in id 66, groups of 16 bytes and points of 8 are passed on as advertising
       // squares.
       Record r;
       return r.Array(23, 16, 1, AdvGroups(1))
           .Array(24, 8, 1, AdvPoints(1))
           .Int(66, 3);
     },
     {"adv squares 1 1", "redraw"}},
    {"code 13 with 12-byte elements",
     13,
     0,
     [] {
       // The same id 66, but with the elements of ordinary squares. They aren't handed over as
       // advertising, though the redraw still follows.
       Record r;
       return r.Array(23, 12, 1, Heads({1}))
           .Array(24, 12, 1, SquarePoints(1))
           .Int(66, 3);
     },
     {"redraw"}},
    {"code 42 without id 20",
     42,
     0,
     [] {
       // Heads alone aren't enough: without the texts of id 20 no call is made.
       Record r;
       return r.Array(23, 12, 1, Heads({1}));
     },
     {}},
    {"code 42 texts",
     42,
     0,
     [] {
       // The first word is the length of the texts in bytes, 3 with the final zero, and the second
       // is the record count. They come out as a 3 and b 7.
       Bytes t;
       PutU32(t, 3);
       PutU32(t, 7);
       t.insert(t.end(), {'a', 'b', 0});
       Record r;
       return r.Array(23, 12, 1, Heads({1})).Blob(20, t);
     },
     {"text squares 1 b 7 a 3"}},
    {"code 15 size word 4",
     15,
     0,
     [] {
       // A size word of 4 means no data. The controller is still called, with a pointer that isn't
       // null and a length of zero.
       Record r;
       return r.Blob(20, Bytes()).Text(29, "owner").Text(7, "routes");
     },
     {"binary owner routes data 1 length 0"}},
    {"code 41 id 64",
     41,
     0,
     [] {
       Record r;
       return r.Int(8, 0).Int(64, 1);
     },
     {"redraw"}},
    {"code 41 flags 2",
     41,
     0,
     [] {
       // A 2 in id 8 suppresses the redraw, as it suppresses the points of code 8.
       Record r;
       return r.Int(8, 2).Int(64, 1);
     },
     {}},
    {"code 17",
     17,
     0,
     [] {
       Record r;
       return r.Int(1, 1);
     },
     {}},
    {"code 49 id 66 = 6",
     49,
     0,
     [] { return Code49(6, false); },
     {"adv info 77 change 4294967295 texts 01 pictures 0 0",
      "adv part 77 length 3 what 4", "redraw"}},
    {"code 49 id 66 = 1 without 67",
     49,
     0,
     [] { return Code49(1, false); },
     {"redraw"}},
    {"code 49 id 66 = 1 with 67",
     49,
     0,
     [] { return Code49(1, true); },
     {"adv part 77 length 2 what 1", "redraw"}},
    {"code 49 full",
     49,
     0,
     [] {
       // Without id 66 the information goes out in one call. The change number is taken from id
       // 21; in the case with mask 6, which has no id 21, it is 4294967295.
       Record r;
       return r.Int(6, 77).Int(21, 4).Blob(67, Bytes{1}).Blob(68, Bytes{1, 2});
     },
     {"adv info 77 change 4 texts 00 pictures 1 2", "redraw"}},
    {"code 49 without id 6",
     49,
     0,
     [] {
       Record r;
       return r.Int(72, 5);
     },
     {}},
    // Outside data the handlers refuse rather than read past: arrays of a
    // smaller element than their records, and a body id sent as an int.
    {"code 44 heads of 8 bytes",
     44,
     0,
     [] {
       // Eight bytes are fewer than the 12 of a head, so the whole message is refused. An empty
       // record, by contrast, does produce a call with zeros.
       Record r;
       return r.Array(23, 8, 3, Bytes(24, 1)).Array(24, 12, 1, SquarePoints(1));
     },
     {}},
    {"code 8 points of 8 bytes",
     8,
     kKind3,
     [] {
       // The array is skipped because a point needs 16 bytes, but the call is made with no points.
       Record r;
       return r.Int(6, 3).Array(18, 8, 2, DegreePoints({1.0, 2.0}));
     },
     {"points kind 3 n 0", "redraw"}},
    {"code 8 array id as int",
     8,
     kKind3,
     [] {
       // The value must not be taken for an address. Fix() leaves it alone, as the parameter has
       // no body.
       Record r;
       return r.Int(6, 3).Int(18, 12345);
     },
     {"points kind 3 n 0", "redraw"}},
    {"code 42 a record count past the texts' bytes is the layer's to judge",
     42,
     0,
     [] {
       // The texts' length of 1 matches the byte that follows, so the handler passes the 300 on
       // unchanged.
       Bytes t;
       PutU32(t, 1);
       PutU32(t, 300);
       t.push_back('a');
       Record r;
       return r.Blob(20, t);
     },
     {"text squares 0 b 300 a 1"}},
    {"code 42 texts longer than the blob",
     42,
     0,
     [] {
       // Here the length itself is too large: 300 bytes are claimed and one is there.
       Bytes t;
       PutU32(t, 300);
       PutU32(t, 7);
       t.push_back('a');
       Record r;
       return r.Blob(20, t);
     },
     {}},
};

class PagingHandlers : public testing::TestWithParam<HandlerCase> {
protected:
  // The processor is a global pointer to a member of this fixture. TearDown() resets it before the
  // controller is destroyed, so nothing can call a dead object.
  void SetUp() override { VxSetCommandProcessor(&controller); }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  RecordingController controller;
};

} // namespace

TEST_P(PagingHandlers, TheRecordGivesTheControllerTheseCalls) {
  const HandlerCase &c = GetParam();
  VXPagingClientImpl client;
  // Set before the message, because the handlers look at the mask when a record arrives.
  client.SetShownEvents(c.shownMask);
  // The copy is made first and Fix() is called on it afterwards, so the pointers lead to bodies
  // that live until the end of the test.
  Record r = c.record();
  client.IncomMessage(c.code, unsigned(r.params.size()), r.Fix());
  EXPECT_EQ(c.calls, controller.calls);
}

INSTANTIATE_TEST_SUITE_P(Table, PagingHandlers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HandlerCase> &i) {
                           // Test names may hold only letters, digits and underscores: "code 8
                           // flags 2" becomes code_8_flags_2. Case names must therefore differ in
                           // more than punctuation.
                           std::string s = i.param.name;
                           for (char &ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return s;
                         });

// For results that a list of calls can't show: what ends up in the layer, in the client's own
// container and in the information shower.
class PagingHandlerEffects : public testing::Test {
protected:
  void SetUp() override { VxSetCommandProcessor(&controller); }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  RecordingController controller;
  VXPagingClientImpl client;
};

TEST_F(PagingHandlerEffects,
       DateEventsReachTheLayerFirstReplacingThenAppending) {
  client.SetShownEvents(kKind3);
  Record r = Code43(false, 2);
  client.IncomMessage(43, unsigned(r.params.size()), r.Fix());
  // The first block replaces what the layer holds and the second is added to it, 2 + 1 points. A
  // later message starts over with its first block, so two remain and not five.
  EXPECT_EQ(3, controller.layer.GetCountItems());
  Record again = Code43(false, 1);
  client.IncomMessage(43, unsigned(again.params.size()), again.Fix());
  EXPECT_EQ(2, controller.layer.GetCountItems());
}

TEST_F(PagingHandlerEffects, ACustomEventWithoutLifetimeExpiresInFiveMinutes) {
  Record r;
  r.Double(2, 43.73).Double(3, 7.42).Int(6, 4).Body(7, VXMS_TYPE_WIDE_TEXT,
                                                    Bytes{'x', 0, 0, 0});
  // The expiry is counted from the time of arrival, which isn't known exactly. Taking the clock on
  // both sides gives bounds for it; times are in days, so five minutes are 5 / 1440.
  const double before = GetCurrentDoubleTimeUtc();
  client.IncomMessage(18, unsigned(r.params.size()), r.Fix());
  const double after = GetCurrentDoubleTimeUtc();
  const auto &events = client.GetCustomPoiContainer().GetEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_GE(events[0].expiry, before + 5.0 / 1440);
  EXPECT_LE(events[0].expiry, after + 5.0 / 1440);
  EXPECT_EQ(4, events[0].type);
  EXPECT_EQ(VXString(u"x"), events[0].text);
}

TEST_F(PagingHandlerEffects,
       NewsOfTwoBlobsShowsTheSecondOnlyAndOnlyWhenNewsAreShown) {
  GetInfoShower()->ClearNews();
  Record r;
  r.Blob(20, NewsBlob({1, 2})).Blob(20, NewsBlob({3}));
  // The news type isn't switched on yet, so this message must leave no trace.
  client.IncomMessage(38, unsigned(r.params.size()), r.Fix());
  EXPECT_TRUE(GetInfoShower()->GetNews().empty());
  client.SetMessagesType(11, true);
  // The same record again, now shown. Only the single item of the second blob arrives, so the two
  // of the first don't reach the shower.
  client.IncomMessage(38, unsigned(r.params.size()), r.Fix());
  ASSERT_EQ(1u, GetInfoShower()->GetNews().size());
  EXPECT_EQ(3, GetInfoShower()->GetNews()[0].id);
  GetInfoShower()->ClearNews();
}
