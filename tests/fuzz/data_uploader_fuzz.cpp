// libFuzzer target: the data uploader's reply steps (answer, size, data)
// fed as socket completions from a fake socket: a short read completes with
// an error. Whatever the bytes, the notifier hears exactly one end.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/data_uploader_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "fake_socket.h"
#include "foundation/runtime/process_manager.h"
#include "online_links/data_uploader.h"

namespace {

struct Heard : IAbstractProtocolDataUploaderNotifier {
  void OnSpDuSuccess(const vxchar*, const void*, unsigned long, const CSrvProtUserData&) override { ++ends; }
  void OnSpDuFailure(int) override { ++ends; }
  int ends = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::Factory factory;
  Heard heard;
  VXProcessManager pm;
  const CSrvProtUserData user(u"u", u"p", 1, nullptr, nullptr, nullptr, 0);
  auto* p = new IAbstractProtocolDataUploader(&heard, user, CInetAddr{u"127.0.0.1", 1}, {{'F', 'U', 'Z', 'Z'}});
  p->SetSocketFactory(&factory);
  pm.AddProtocol(p, 0.0);
  vxfuzz::PumpSocket(pm, factory, data, size);
  if (heard.ends != 1) std::abort();
  return 0;
}
