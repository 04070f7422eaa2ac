// A 19 MB map (the Monaco extract with its buildings as models, by our map
// writer; ODbL, (c) OpenStreetMap contributors) through the block downloader
// from the tests' Python download server, against a plain blocking socket
// reading the same blocks of the same server in the same run. Both ask for
// the download manager's 32767-byte blocks. Goal: within 1.2 x the peer.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/runtime/process_manager.h"
#include "online/downloads/charts_uploader.h"
#include "online/support/python_child.h"
#include "online_links/exchange_driver.h"
#include "platform/queue_pump.h"
#include "support/peer_ratio.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kBlock = 32767;
const CSrvProtUserData kUser(u"driver1", u"secret", 0xA100, nullptr, nullptr, nullptr, 0);

CSrvProtResourceData Record() {
  CSrvProtResourceData r;
  r.type = CSrvProtResourceData::kMap;
  r.requestWord = 0x150004;
  r.fileId = 11;
  r.version = 3;
  r.fileName = u"monaco_3d.vxmap";
  r.fileSize = uint32_t(fs::file_size(VX_BENCH_MAP));
  return r;
}

unsigned long IdentityBytes(const CSrvProtResourceData& r) {
  CSrvProtUserData id(kUser);
  id.request = r.requestWord;
  id.requestParam = r.type;
  id.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  id.Save(buf, size);
  return size;
}

// One server for the whole run, shared by both sides.
struct Served {
  Served()
      : record(Record()),
        peer({VX_BLOCK_SERVER, VX_BENCH_MAP, (dir.path() / "requests.log").string(), "--id-bytes",
              std::to_string(IdentityBytes(record))}) {
    std::sscanf(peer.FirstLine().c_str(), "PORT %u", &port);
  }
  vxtest::TempDir dir;
  CSrvProtResourceData record;
  vxtest::PythonChild peer;
  unsigned port = 0;
};

Served& Server() {
  static Served served;
  return served;
}

struct Quiet : CSrvProtResourceUploaderNotifier {
  void OnSpRscUplSuccess(const CSrvProtResourceData&, const vxchar*, const vxchar*) override { ++ends; }
  void OnSpRscUplStage(const CSrvProtResourceData&, unsigned long, unsigned long) override {}
  void OnSpRscUplFailure(const CSrvProtResourceData&, int) override {
    ++ends;
    failed = true;
  }
  int ends = 0;
  bool failed = false;
};

void BM_Downloader(benchmark::State& state) {
  Served& s = Server();
  const fs::path folder = s.dir.path() / "maps";
  fs::create_directories(folder);
  const std::string where = folder.string() + "/";
  const std::u16string wide(where.begin(), where.end());
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    Quiet heard;
    vxtest::RecordingHistory history;
    VXProcessManager pm;
    CSrvProtBaseChartsUploader* p = CSrvProtResourceUploader::Create(&heard, kUser, s.record, wide.c_str(), kBlock);
    p->SetInetAddr(u"127.0.0.1", int(s.port));
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    // The protocol is done with its socket's close report.
    for (uint32_t tick = 1; !history.closed; ++tick) {
      pm.TimerFunc(tick);
      vxtest::PumpSystemMessages();
    }
    if (heard.failed) state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.record.fileSize);
}

bool ReadAll(int fd, void* to, size_t n) {
  auto* p = static_cast<unsigned char*>(to);
  while (n) {
    const ssize_t got = recv(fd, p, n, 0);
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

// The same exchange as plain blocking reads into a buffer, written to a file
// as the downloader does.
void BM_PeerPlainSocket(benchmark::State& state) {
  Served& s = Server();
  const unsigned long idBytes = IdentityBytes(s.record);
  std::vector<unsigned char> block(kBlock);
  for (auto _ : state) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(s.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    std::vector<unsigned char> hello(4 + idBytes, 0);
    std::memcpy(hello.data(), "RSU2", 4);
    ok = ok && send(fd, hello.data(), hello.size(), 0) == ssize_t(hello.size());
    unsigned char answer[2], word[4];
    uint32_t request[2] = {kBlock, 0};
    ok = ok && ReadAll(fd, answer, 2) && send(fd, request, 8, 0) == 8 && ReadAll(fd, word, 4);
    FILE* out = std::fopen((s.dir.path() / "plain.bin").string().c_str(), "wb");
    for (uint32_t done = 0; ok && done < s.record.fileSize;) {
      uint32_t n = 0;
      ok = ReadAll(fd, &n, 4) && n <= kBlock && ReadAll(fd, block.data(), n);
      ok = ok && std::fwrite(block.data(), 1, n, out) == n && std::fflush(out) == 0;
      done += n;
    }
    std::fclose(out);
    close(fd);
    if (!ok) state.SkipWithError("the plain read failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * s.record.fileSize);
}

}  // namespace

BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerPlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
VX_PEER_RATIO(BM_Downloader, BM_PeerPlainSocket);
VX_BENCHMARK_MAIN_WITH_RATIOS()
