// Clearing the item flags of an index in its file: the region words keep
// their 12 region bits, the header gets flag bit 1 and a checksum that
// still adds up, the file is written again whole through the durable
// replace (a killed conversion leaves the old file or the new one), and a
// stream that cannot be replaced is not converted.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/file_streams.h"
#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "street_index_file.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// The format's section checksum, bit by bit.
uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i)
    for (int bit = 0; bit < 8; ++bit) c = ((p[i] >> bit) ^ c) & 1 ? (c >> 1) ^ 0xEDB88321u : c >> 1;
  return c;
}

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main town's streets carry the main flag (bit 15).
    bytes = vxtest::WriteStreetIndex(dir.str(),
                                     "Monaco|Rue Grimaldi|43.731|7.419|1\nMonaco|Quai Antoine|43.735|7.421|2\n"
                                     "Beausoleil|Rue de France|43.742|7.424|3\n",
                                     "Monaco");
    ASSERT_GT(bytes.size(), 224u);
    path = dir.str() + "/streets.sch";
  }
  const uint8_t* U(const std::string& b, size_t at) { return reinterpret_cast<const uint8_t*>(b.data()) + at; }
  int Convert(const std::string& file) {
    VxStreamBinFile* f = new VxStreamBinFile();
    f->SetSourceName(vxtest::Wide(file).c_str(), false);
    if (!f->Open()) return -1;
    VxSearch r;
    if (!r.LoadToSearch(nullptr, f, 1252, 56, 0, 0)) return -1;
    return r.ProcToVer5();
  }
  vxtest::TempDir dir;
  std::string bytes, path;
};

TEST_F(Conversion, ClearsTheItemFlagsAndKeepsTheChecksum) {
  const uint32_t items = vxle::get32(U(bytes, 112)), count = vxle::get32(U(bytes, 116));
  int flagged = 0;
  for (uint32_t i = 0; i < count; ++i) flagged += (vxle::get16(U(bytes, items + 9 * i + 4)) & 0xF000) != 0;
  ASSERT_GT(flagged, 0) << "the fixture has a flagged item";
  ASSERT_EQ(Convert(path), 1);
  const std::string now = vxtest::ReadBytes(path);
  ASSERT_EQ(now.size(), bytes.size());
  EXPECT_EQ(vxle::get32(U(now, 68)), vxle::get32(U(bytes, 68)) | 2);
  for (uint32_t i = 0; i < count; ++i)
    EXPECT_EQ(vxle::get16(U(now, items + 9 * i + 4)), vxle::get16(U(bytes, items + 9 * i + 4)) & 0x0FFF) << i;
  // Every byte outside the header and the items stays.
  EXPECT_EQ(now.substr(items + 9 * count), bytes.substr(items + 9 * count));
  uint32_t sum = 0;
  for (size_t at : {72u, 96u, 104u, 136u, 144u, 156u}) {
    const uint32_t size = at == 72 ? 12 : at == 96 ? 2 : at == 104 ? 8 : at == 156 ? 4 : 1;
    sum += Crc(U(now, vxle::get32(U(now, at))), size_t(vxle::get32(U(now, at + 4))) * size);
  }
  sum += Crc(U(now, items), size_t(count) * 9);
  EXPECT_EQ(vxle::get32(U(now, 16)), sum);
  // The converted file opens and finds what it found.
  VxStreamBinFile* f = new VxStreamBinFile();
  f->SetSourceName(vxtest::Wide(path).c_str(), false);
  ASSERT_EQ(f->Open(), 1);
  VxSearch r;
  ASSERT_EQ(r.LoadToSearch(nullptr, f, 1252, 56, 0, 1), 1);
  EXPECT_EQ(r.InitItemEnumFull(u"RUE", nullptr), 1);
}

TEST_F(Conversion, AStreamThatCannotBeReplacedIsNotConverted) {
  cMemStruct m(1, 4096);
  ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
  cBinaryFile file;
  ASSERT_TRUE(file.openS(path.c_str()));
  VxSearch r;
  ASSERT_EQ(r.LoadToSearch(nullptr, new VxStreamVxFile(&file, 0, 0xFFFFFFFF), 1252, 56, 0, 0), 1);
  EXPECT_EQ(r.ProcToVer5(), 0);
  EXPECT_EQ(vxtest::ReadBytes(path), bytes);
  EXPECT_EQ(r.InitItemEnumFull(u"RUE", nullptr), 1) << "the index still reads";
  VxSearch closed;
  EXPECT_EQ(closed.ProcToVer5(), 0);
}

TEST_F(Conversion, AKilledConversionLeavesTheOldFileOrTheNewOne) {
  const std::string fresh = dir.str() + "/fresh.sch";
  vxtest::WriteBytes(fresh, bytes);
  ASSERT_EQ(Convert(fresh), 1);
  const std::string made = vxtest::ReadBytes(fresh);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    vxtest::WriteBytes(path, bytes);
    vxtest::RunKilledAt(step, [&] { Convert(path); });
    const std::string now = vxtest::ReadBytes(path);
    EXPECT_TRUE(now == bytes || now == made) << now.size();
  }
}

}  // namespace
