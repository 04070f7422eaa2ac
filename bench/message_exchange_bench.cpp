// The message exchange's records both ways against protobuf, with a plain
// copy of the same bytes as the floor: forming and sealing 10,000 mixed
// records (an int, a double, an 8-unit wide text and a 16-byte blob each)
// in one envelope, and walking that envelope as a reply with every body
// copied for a listener; protobuf builds, serialises and parses a message
// with the same fields. (A request on the wire holds at most 101 records;
// the bench forms one large envelope to time the format, not the limit.)
// Prints "ratio" lines at exit; the goal is protobuf / ours >= 1.0 both ways.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "message_records.pb.h"
#include "online/messaging/le_words.h"
#include "online/messaging/message_reply.h"

namespace {

constexpr int kRecords = 10000;
const vxchar kText[] = u"Message!";
const unsigned char kBlobData[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

struct Source {
  Source() : blob(kBlobData, sizeof kBlobData) {}
  VxBinaryParam blob;
};

void Form(const Source& src, cMemStruct& out) {
  out.truncate(0);
  unsigned char* h = out.add(VxMessFormat::kHeaderSize, nullptr, nullptr);
  std::memset(h, 0, VxMessFormat::kHeaderSize);
  for (int r = 0; r < kRecords; ++r) {
    const VXMS_PARAM params[4] = {VxMsInt(1, r), VxMsDouble(2, r * 0.5), VxMsWideText(3, kText), src.blob.Param(4)};
    VxMessFormat::FormMessage(6, 4, params, out);
  }
  h = out.getAll(nullptr);
  VxMsPutU32(h + 4, VxMessFormat::kMagic);
  VxMsPutU32(h + 16, VxMessFormat::kEnvelopeKind);
  VxMsPutU32(h + 28, kRecords);
  VxMessFormat::SealRequest(out, 41216, "0123-4567-89AB-CDEF");
}

// Copies every body, as a listener that keeps what it hears.
struct Keep : VxMessReplyRoute {
  ERoute RouteOf(uint32_t) override { return kListener; }
  void OnRecord(uint32_t, uint32_t count, VXMS_PARAM* params) override {
    for (uint32_t i = 0; i < count; ++i) {
      if (params[i].type == VXMS_TYPE_INT) sum += params[i].value.i;
      if (params[i].type == VXMS_TYPE_DOUBLE) sum += int64_t(params[i].value.d);
      if (params[i].type == VXMS_TYPE_WIDE_TEXT) text.assign(static_cast<const vxchar*>(params[i].value.p));
      if (params[i].type == VXMS_TYPE_BLOB) {
        const auto* b = static_cast<const unsigned char*>(params[i].value.p);
        blob.assign(b, b + VxMsGetU32(b));
      }
    }
  }
  void OnRawRecord(uint32_t, const unsigned char*, uint32_t) override {}
  uint32_t GetInterval() override { return 10; }
  void SetInterval(uint32_t) override {}
  int64_t sum = 0;
  std::u16string text;
  std::vector<unsigned char> blob;
};

void BuildPeer(vxbench::Request& req) {
  req.Clear();
  const std::string wide(reinterpret_cast<const char*>(kText), sizeof kText);
  const std::string blob(reinterpret_cast<const char*>(kBlobData), sizeof kBlobData);
  for (int r = 0; r < kRecords; ++r) {
    vxbench::Record* rec = req.add_records();
    rec->set_code(6);
    vxbench::Param* p = rec->add_params();
    p->set_id(1), p->set_i(r);
    p = rec->add_params();
    p->set_id(2), p->set_d(r * 0.5);
    p = rec->add_params();
    p->set_id(3), p->set_wide(wide);
    p = rec->add_params();
    p->set_id(4), p->set_blob(blob);
  }
}

void BM_FormAndSeal(benchmark::State& state) {
  Source src;
  cMemStruct out(1, 1 << 20);
  for (auto _ : state) {
    state.SetIterationTime(vxbench::TimeRun("form", true, [&] { Form(src, out); }));
    benchmark::DoNotOptimize(out.getAll(nullptr));
  }
}

void BM_ProtobufSerialise(benchmark::State& state) {
  vxbench::Request req;
  std::string bytes;
  for (auto _ : state) {
    state.SetIterationTime(vxbench::TimeRun("form", false, [&] {
      BuildPeer(req);
      req.SerializeToString(&bytes);
    }));
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_Walk(benchmark::State& state) {
  Source src;
  cMemStruct out(1, 1 << 20);
  Form(src, out);
  // The same records behind a reply header.
  std::vector<unsigned char> reply(out.getAll(nullptr), out.getAll(nullptr) + out.getCount());
  VxMsPutU32(reply.data() + 8, 0);
  VxMsPutU32(reply.data() + 32, 0);
  Keep keep;
  for (auto _ : state) {
    state.SetIterationTime(vxbench::TimeRun("walk", true, [&] {
      VxMessReply::ProcIncomingData(reply.data(), uint32_t(reply.size()), keep);
    }));
    benchmark::DoNotOptimize(keep.sum);
  }
}

void BM_ProtobufParse(benchmark::State& state) {
  vxbench::Request req;
  BuildPeer(req);
  const std::string bytes = req.SerializeAsString();
  Keep keep;
  for (auto _ : state) {
    state.SetIterationTime(vxbench::TimeRun("walk", false, [&] {
      vxbench::Request in;
      in.ParseFromString(bytes);
      for (const vxbench::Record& r : in.records())
        for (const vxbench::Param& p : r.params()) {
          keep.sum += p.i() + int64_t(p.d());
          if (p.has_wide()) keep.text.assign(reinterpret_cast<const vxchar*>(p.wide().data()), p.wide().size() / 2);
          if (p.has_blob()) keep.blob.assign(p.blob().begin(), p.blob().end());
        }
    }));
    benchmark::DoNotOptimize(keep.sum);
  }
}

void BM_MemcpyFloor(benchmark::State& state) {
  Source src;
  cMemStruct out(1, 1 << 20);
  Form(src, out);
  std::vector<unsigned char> copy(out.getCount());
  for (auto _ : state) {
    std::memcpy(copy.data(), out.getAll(nullptr), copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
}

}  // namespace

BENCHMARK(BM_FormAndSeal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufSerialise)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walk)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufParse)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMicrosecond);
