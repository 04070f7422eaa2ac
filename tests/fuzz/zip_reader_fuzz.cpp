// libFuzzer target for the zip reader: a small archive written by Python's
// zipfile (stored, folder and deflated entries) is damaged by the input
// (XOR-ed in from an offset the input picks, optionally cut short), or the
// input is taken as a whole archive; every entry is then walked, extracted,
// streamed and read in pieces. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target zip_reader_fuzz
//   build-fuzz/tests/fuzz/zip_reader_fuzz -max_total_time=20
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "damaged_bytes.h"
#include "datafiles/zip_reader.h"

namespace {

const char kArchive[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\xc4\x28\x64\x52\x66\x6c\x04\x93\x10\x00\x00\x00\x10\x00"
    "\x00\x00\x07\x00\x00\x00\x43\x61\x74\x61\x6c\x6f\x67\x23\x43\x61\x74\x61\x6c\x6f\x67\x0a\x4e\x61"
    "\x6d\x65\x3d\x78\x0a\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\xc4\x28\x64\x52\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x64\x69\x72\x2f\x50\x4b\x03\x04\x14\x00\x00\x00\x08"
    "\x00\xc4\x28\x64\x52\x68\x00\xf7\xe6\x30\x00\x00\x00\xdc\x00\x00\x00\x0c\x00\x00\x00\x64\x69\x72"
    "\x2f\x64\x61\x74\x61\x2e\x62\x69\x6e\x4b\x4c\x4a\x4e\x1c\x6a\x88\x81\x91\x89\x99\x85\x95\x8d\x9d"
    "\x83\x93\x8b\x9b\x87\x97\x8f\x5f\x40\x50\x48\x58\x44\x54\x4c\x5c\x42\x52\x4a\x5a\x46\x56\x4e\x5e"
    "\x41\x51\x49\x59\x45\x55\x4d\x1d\x00\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\xc4\x28\x64"
    "\x52\x66\x6c\x04\x93\x10\x00\x00\x00\x10\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x80\x01\x00\x00\x00\x00\x43\x61\x74\x61\x6c\x6f\x67\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00"
    "\x00\x00\xc4\x28\x64\x52\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x80\x01\x35\x00\x00\x00\x64\x69\x72\x2f\x50\x4b\x01\x02\x14\x03\x14\x00"
    "\x00\x00\x08\x00\xc4\x28\x64\x52\x68\x00\xf7\xe6\x30\x00\x00\x00\xdc\x00\x00\x00\x0c\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x57\x00\x00\x00\x64\x69\x72\x2f\x64\x61\x74\x61\x2e\x62"
    "\x69\x6e\x50\x4b\x05\x06\x00\x00\x00\x00\x03\x00\x03\x00\xa1\x00\x00\x00\xb1\x00\x00\x00\x00\x00";

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string Damaged(const uint8_t* data, size_t size) {
  return DamagedCopy(std::string(kArchive, sizeof(kArchive) - 1), data, size);
}

void ReadAll(VxDataReaderZip* r, const char* name) {
  cMemStruct out(1, 16);
  int whole = r->Extract(0, name, 0, 0, &out, true, nullptr);
  check(!whole || out.getCount() >= 2);
  if (r->OpenCurrent(0, name, 0, 0)) {
    uint32_t size = 0, got = 0, total = 0;
    int sized = r->GetSizeCurrent(&size);
    char buf[97];
    while (r->ReadCurrent(buf, sizeof(buf), &got, nullptr) && got) total += got;
    r->CloseCurrent();
    check(!whole || !sized || size + 2 == out.getCount());
    (void)total;
  }
  VxStream* s = nullptr;
  if (r->GetVxStream(0, 1, name, 0, 0, &s)) {
    std::unique_ptr<VxStream> mem(s);
    check(!whole || mem->GetDataLength() == 0 || mem->GetDataLength() + 2 == out.getCount());
  }
  r->CloseCurrent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zip_reader_fuzz_" + std::to_string(getpid()) + ".zip";
  std::string zip = Damaged(data, size);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(zip.data(), 1, zip.size(), f);
  std::fclose(f);
  VxDataReaderZip reader;
  if (!reader.Open(std::u16string(path.begin(), path.end()).c_str())) return 0;
  std::string names[8];
  int n = 0;
  const char* name = nullptr;
  for (int ok = reader.FirstFile(&name); ok && n < 8; ok = reader.NextFile(&name)) names[n++] = name;
  for (int i = 0; i < n; ++i) ReadAll(&reader, names[i].c_str());
  ReadAll(&reader, "Catalog");
  return 0;
}
