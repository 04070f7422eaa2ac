// libFuzzer target for the single-file container reader: the bytes become
// a container file, whose whole range and a range named by its first nine
// bytes are read as plain and as compressed entries (whole, piecewise, into
// a memory stream and through a file); compressed reads that succeed must
// agree. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target container_reader_fuzz
//   build-fuzz/tests/fuzz/container_reader_fuzz -max_total_time=20
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "datafiles/container_reader.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::u16string Path() {
  std::string p = "/tmp/container_reader_fuzz_" + std::to_string(getpid()) + ".bin";
  return std::u16string(p.begin(), p.end());
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void ReadEntry(VxDataReaderVxFile* r, int kind, uint32_t offset, uint32_t length) {
  cMemStruct whole(1, 16);
  int wholeOk = r->Extract(kind, nullptr, offset, length, &whole, true, nullptr);
  std::string got;
  int ok = r->OpenCurrent(kind, nullptr, offset, length);
  char buf[333];
  uint32_t n = 0;
  while (ok && (ok = r->ReadCurrent(buf, sizeof(buf), &n, nullptr)) && n) got.append(buf, n);
  uint32_t size = 0;
  r->GetSizeCurrent(&size);
  r->CloseCurrent();
  if (kind && wholeOk && ok)
    check(got.size() == whole.getCount() && (got.empty() || !std::memcmp(got.data(), whole.getAll(nullptr), got.size())));
  VxStream* s = nullptr;
  if (r->GetVxStream(kind, 1, nullptr, offset, length, &s)) {
    std::unique_ptr<VxStream> mem(s);
    check(mem->GetDataLength() == 0 || !kind || !wholeOk || mem->GetDataLength() == whole.getCount());
  }
  r->CloseCurrent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::u16string path = Path();
  std::string narrow(path.begin(), path.end());
  FILE* f = std::fopen(narrow.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VxDataReaderVxFile reader;
  if (!reader.Open(path.c_str())) return 0;
  uint32_t n = static_cast<uint32_t>(size);
  for (int kind = 0; kind < 2; ++kind) ReadEntry(&reader, kind, 0, n);
  if (size >= 9) ReadEntry(&reader, data[0] & 1, Le32(data + 1), Le32(data + 5));
  std::string out = narrow + ".out";
  cBinaryFile file;
  if (file.createS(out.c_str())) {
    reader.Extract(1, nullptr, 0, n, &file);
    file.close();
  }
  std::remove(out.c_str());
  return 0;
}
