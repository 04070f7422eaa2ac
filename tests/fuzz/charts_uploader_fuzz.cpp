// libFuzzer target: the block downloader's reply steps (answer, file size,
// block sizes and blocks) fed as completions of a fake socket. The first two
// bytes give the catalogue's file size, the next two how much of the file a
// resume file already holds. Whatever the bytes, the notifier hears exactly
// one end and the resume file never grows past the catalogue's size.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/charts_uploader_fuzz -max_total_time=60
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_socket.h"
#include "foundation/runtime/process_manager.h"
#include "online/downloads/charts_uploader.h"

namespace {

// The run's own folder, in memory-backed storage where there is one.
struct Scratch {
  Scratch() {
    char templ[] = "/dev/shm/charts_uploader_fuzz_XXXXXX";
    char fallback[] = "/tmp/charts_uploader_fuzz_XXXXXX";
    const char* made = mkdtemp(templ);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    folder = std::string(made) + "/";
  }
  ~Scratch() {
    std::remove(Resume().c_str());
    rmdir(folder.c_str());
  }
  std::string Resume() const { return folder + "chart.vxmap.9.1.0.upl"; }
  std::string folder;
};

const Scratch& Folder() {
  static const Scratch scratch;
  return scratch;
}

struct Heard : CSrvProtResourceUploaderNotifier {
  void OnSpRscUplSuccess(const CSrvProtResourceData&, const vxchar*, const vxchar*) override { ++ends; }
  void OnSpRscUplStage(const CSrvProtResourceData&, unsigned long, unsigned long) override {}
  void OnSpRscUplFailure(const CSrvProtResourceData&, int) override { ++ends; }
  int ends = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string resume = Folder().Resume();
  std::remove(resume.c_str());
  const unsigned held = data[2] | data[3] << 8;
  if (held) {
    FILE* f = std::fopen(resume.c_str(), "wb");
    for (unsigned i = 0; f && i < held; ++i) std::fputc('h', f);
    if (f) std::fclose(f);
  }
  CSrvProtResourceData record;
  record.fileId = 9;
  record.version = 1;
  record.fileName = u"chart.vxmap";
  record.fileSize = data[0] | data[1] << 8;
  vxfuzz::Factory factory;
  Heard heard;
  VXProcessManager pm;
  const CSrvProtUserData user(u"u", u"p", 1, nullptr, nullptr, nullptr, 0);
  const std::u16string folder(Folder().folder.begin(), Folder().folder.end());
  CSrvProtBaseChartsUploader* p = CSrvProtResourceUploader::Create(&heard, user, record, folder.c_str(), 64);
  if (!p) return 0;
  p->SetSocketFactory(&factory);
  p->SetInetAddr(u"127.0.0.1", 1);
  pm.AddProtocol(p, 0.0);
  vxfuzz::PumpSocket(pm, factory, data + 4, size - 4, 512);
  struct stat st {};
  if (heard.ends != 1) std::abort();
  if (stat(resume.c_str(), &st) == 0 && uint64_t(st.st_size) > record.fileSize) std::abort();
  return 0;
}
