// libFuzzer target: the paging transport's reply steps (size word, then the
// rest) fed as completions of a fake socket. Whatever the bytes, the
// notifier hears exactly one end, and a success hands exactly the bytes
// the size word announced.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/paging_transport_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_socket.h"
#include "online/messaging/paging_transport.h"

namespace {

struct Heard : CPagingProtNotifier {
  void OnPagingProtSuccess(const char* reply, int size, unsigned) override {
    ++ends;
    got.assign(reply, size_t(size));
  }
  void OnPagingProtFailure(int) override { ++ends; }
  int ends = 0;
  std::string got;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::Factory factory;
  Heard heard;
  VXProcessManager pm;
  CPagingProt* p = CPagingProt::Create(&heard, "request", 7);
  p->SetInetAddr(u"127.0.0.1", 1);
  p->SetSocketFactory(&factory);
  pm.AddProtocol(p, 0.0);
  vxfuzz::PumpSocket(pm, factory, data, size);
  if (heard.ends != 1) std::abort();
  if (!heard.got.empty() && heard.got != std::string(reinterpret_cast<const char*>(data), heard.got.size()))
    std::abort();
  return 0;
}
