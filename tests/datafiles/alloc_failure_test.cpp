// Every allocation of the readers and the unpacker made to fail in turn:
// each run ends in a failure result or in the right bytes, never in a
// crash, a leak or an exception out of an operation whose failures are
// results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles/block_compress.h"
#include "datafiles/container_reader.h"
#include "datafiles/memory_stream.h"
#include "datafiles/zip_reader.h"
#include "fixtures.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::Expected;
using vxtest::Held;
using vxtest::Wide;

// Runs act (which returns a success flag and fills *out) under the sweep.
template <class Act>
void Sweep(const std::string& expected, Act act) {
  vxtest::AllocSweep([&] {
    std::string out;
    if (act(&out)) {
      EXPECT_EQ(out, expected);
    }
  });
}

TEST(AllocFailure, WholeAndPiecewiseUnpacking) {
  std::string container = vxtest::FixtureBytes("mixed.xvpz"), expected = Expected("mixed.bin");
  Sweep(expected, [&](std::string* out) -> bool {
    cMemStruct src(1, 16), dst(1, 16);
    if (!src.add(static_cast<unsigned>(container.size()), nullptr, container.data())) return false;
    VxStreamMemory in(&src), to(&dst);
    int ok = VxCompress().StreamDecompress(&in, &to);
    *out = Held(dst);
    return ok != 0;
  });
  Sweep(expected, [&](std::string* out) -> bool {
    cMemStruct src(1, 16);
    if (!src.add(static_cast<unsigned>(container.size()), nullptr, container.data())) return false;
    VxStreamMemory in(&src);
    VxCompress c;
    if (!c.StreamDecompressStartInBuff(&in)) return false;
    std::string buf(70000, '\0');
    int n = c.StreamDecompressInBuff(&in, &buf[0], 70000);
    if (n < 0) return false;
    *out = buf.substr(0, n);
    return true;
  });
}

TEST(AllocFailure, ContainerEntriesIntoMemoryAndStreams) {
  const vxtest::ManifestLine e = vxtest::PackManifest()[1];
  std::string expected = Expected(e.expected);
  Sweep(expected, [&](std::string* out) -> bool {
    VxDataReaderVxFile reader;
    cMemStruct m(1, 16);
    int ok = reader.Open(Wide(vxtest::Fixture("pack.vxc")).c_str()) &&
             reader.Extract(1, nullptr, e.offset, e.length, &m, false, nullptr);
    *out = Held(m);
    return ok != 0;
  });
  Sweep(expected, [&](std::string* out) -> bool {
    VxDataReaderVxFile reader;
    VxStream* s = nullptr;
    if (!reader.Open(Wide(vxtest::Fixture("pack.vxc")).c_str()) ||
        !reader.GetVxStream(1, 1, nullptr, e.offset, e.length, &s))
      return false;
    std::unique_ptr<VxStream> mem(s);
    out->assign(mem->GetDataLength(), '\0');
    mem->Read(&(*out)[0], static_cast<uint32_t>(out->size()));
    // An entry that could not be read whole is an empty stream.
    return !out->empty();
  });
}

TEST(AllocFailure, ZipEntriesIntoMemory) {
  Sweep(Expected("map_like.bin"), [&](std::string* out) -> bool {
    VxDataReaderZip reader;
    cMemStruct m(1, 16);
    int ok = reader.Open(Wide(vxtest::Fixture("archive.zip")).c_str()) &&
             reader.Extract(0, "folder/inner.bin", 0, 0, &m, false, nullptr);
    *out = Held(m);
    return ok != 0;
  });
}

TEST(AllocFailure, SectionReads) {
  std::string bytes = Expected("random.bin");
  Sweep(bytes.substr(4, 400), [&](std::string* out) -> bool {
    cMemStruct src(1, 16), m(4, 16);
    if (!src.add(static_cast<unsigned>(bytes.size()), nullptr, bytes.data())) return false;
    VxStreamMemory s(&src);
    VX_FILE_SECTION sect = {4, 100};
    int ok = s.ReadSectToMem(&m, &sect, nullptr);
    *out = std::string(reinterpret_cast<char*>(m.getAll(nullptr)), m.getCount() * 4);
    return ok != 0;
  });
}

}  // namespace
