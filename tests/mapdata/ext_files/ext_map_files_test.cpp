// External map files: the container's trailer, directory and name pool are
// built here byte by byte from the layout, so the reader is checked against
// the format and not against a writer of ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/ext_files/ext_map_files.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Writes the lowest byte first, whatever the host's byte order: 0x01020304 goes out as 04 03 02
// 01.
void put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char(v >> (8 * i)));
}

struct Entry {
  std::string name, data;
};

// Files back to back after a 7-byte lead-in (the data base), then the name
// pool, the directory and the trailer.
std::string Container(const std::vector<Entry>& files, uint32_t version = 1, const char* magic = "DAXVELIF") {
  // The lead-in makes the data base 7 and not 0, so a reader that forgot to add the base would
  // serve wrong bytes.
  std::string out = "LEADIN!";
  const uint32_t base = uint32_t(out.size());
  std::string pool, dir;
  for (const Entry& f : files) {
    // A directory entry is three words, 12 bytes: name offset in the pool, data offset from the
    // base, and length. For kFiles the data offsets are 0, 3 and 13.
    put32(&dir, uint32_t(pool.size()));
    put32(&dir, uint32_t(out.size()) - base);
    put32(&dir, uint32_t(f.data.size()));
    pool += f.name + '\0';
    out += f.data;
  }
  const uint32_t poolAt = uint32_t(out.size());
  out += pool;
  const uint32_t dirAt = uint32_t(out.size());
  out += dir;
  // The trailer is 40 bytes, eight words and the magic. Counted from its start, the version is at
  // 0, the base at 4, the directory's offset and size at 12 and 16, the pool's at 20 and 24. The
  // tests patch bytes by these positions, so a change here must be carried over to them.
  put32(&out, version);
  put32(&out, base);
  put32(&out, 0);
  put32(&out, dirAt);
  put32(&out, uint32_t(dir.size()));
  put32(&out, poolAt);
  put32(&out, uint32_t(pool.size()));
  put32(&out, 0);
  out.append(magic, 8);
  return out;
}

const std::vector<Entry> kFiles = {{"first.txt", "one"}, {"Second.DAT", "0123456789"}, {"third", "xyz"}};

class ExtMapFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = dir.str() + "/maps.ext";
    vxtest::WriteBytes(path, bytes);
    return path;
  }
  void Init(const std::string& path, const char* name) {
    files.InitExtFiles(vxtest::Wide(path).c_str(), vxtest::Wide(name).c_str());
  }
  // Declared before the reader, so it is destroyed after it and the folder outlasts the object
  // that reads from it.
  vxtest::TempDir dir;
  VxExtMapFiles files;
};

TEST_F(ExtMapFiles, ANameDifferingInCaseSelectsItsEntryAtItsFirstByte) {
  Init(Write(Container(kFiles)), "second.dat");
  ASSERT_EQ(files.CurrentIndex(), 1u);
  EXPECT_EQ(files.CurrentLength(), 10u);
  char buf[4] = {};
  ASSERT_EQ(files.ReadExtFile(1, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "012");
  EXPECT_EQ(files.ReadExtFile(0, buf, 3), 0) << "only the current index reads";
}

TEST_F(ExtMapFiles, ContainersThatAreNotWholeLeaveNoCurrentFile) {
  std::string good = Container(kFiles);
  std::string badTail = good, badVersion = Container(kFiles, 2), badFirst = Container(kFiles, 1, "DAXVELIX");
  // This is the first of the magic's eight bytes, while badFirst differs in the eighth, so both
  // ends of it are covered.
  badTail[good.size() - 8] = 'X';
  std::string dirPastEnd = good;  // the directory's size pointing past the file
  // The size's low byte goes from 36 to 240, more than the whole container's 126 bytes.
  dirPastEnd[good.size() - 40 + 16] = char(0xF0);
  std::string poolPastEnd = good;  // the pool's offset near 4 GiB: must not wrap
  // The offset becomes 0xFFFFFFFF; adding the pool's 27 bytes in 32 bits would give 26, which
  // looks like a position inside the file.
  for (int i = 0; i < 4; ++i) poolPastEnd[good.size() - 40 + 20 + i] = char(0xFF);
  std::string nameOutside = good;  // the last name has no terminator inside the pool
  // Stepping back over the 40-byte trailer and the three 12-byte directory entries reaches the
  // pool's last byte, the terminator of "third".
  nameOutside[good.size() - 40 - 36 - 1] = 'x';
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"39 bytes", good.substr(good.size() - 39)},
      {"bad last magic", badTail},
      {"bad first magic", badFirst},
      {"version 2", badVersion},
      {"directory past the end", dirPastEnd},
      {"pool offset wrapping", poolPastEnd},
  };
  for (const auto& c : cases) {
    Init(Write(c.second), "first.txt");
    EXPECT_EQ(files.CurrentIndex(), VxExtMapFiles::kNone) << c.first;
    EXPECT_FALSE(files.isOpen()) << c.first;
    char b;
    EXPECT_EQ(files.ReadExtFile(0, &b, 1), 0) << c.first;
    EXPECT_EQ(files.SeekAExtFile(0, 0), 0) << c.first;
  }
  Init(Write(nameOutside), "third");
  EXPECT_EQ(files.CurrentIndex(), VxExtMapFiles::kNone) << "a name must end inside the pool";
  Init(Write(good), "missing");
  EXPECT_EQ(files.CurrentIndex(), VxExtMapFiles::kNone);
  EXPECT_FALSE(files.isOpen());
}

TEST_F(ExtMapFiles, AnEntryWhoseBytesPassTheEndIsRefused) {
  // The low byte of the length goes from 3 to 127, past the end of a 126-byte container. Only this
  // entry is harmed, so selecting another one must still work.
  std::string bytes = Container(kFiles);
  // the third entry's length (its directory entry is the last before the trailer)
  bytes[bytes.size() - 40 - 4] = char(0x7F);
  Init(Write(bytes), "THIRD");
  EXPECT_EQ(files.CurrentIndex(), VxExtMapFiles::kNone);
  Init(Write(bytes), "first.txt");
  EXPECT_EQ(files.CurrentIndex(), 0u) << "the other entries stay readable";
}

TEST_F(ExtMapFiles, SeeksReachTheLengthAndNoFurther) {
  Init(Write(Container(kFiles)), "Second.dat");
  ASSERT_EQ(files.CurrentIndex(), 1u);
  // The second file has 10 bytes: position 10 is its end and may be reached, 11 may not.
  EXPECT_EQ(files.SeekAExtFile(1, 10), 1);
  char b = 0;
  EXPECT_EQ(files.ReadExtFile(1, &b, 1), 0) << "nothing left at the end";
  EXPECT_EQ(files.SeekAExtFile(1, 11), 0);
  EXPECT_EQ(files.SeekAExtFile(2, 0), 0);
  EXPECT_EQ(files.SeekAExtFile(1, 0), 1);
  ASSERT_EQ(files.ReadExtFile(1, &b, 1), 1);
  EXPECT_EQ(b, '0');
}

TEST_F(ExtMapFiles, ReadsNearTheEndGiveTheRestAndExactReadsStayInside) {
  Init(Write(Container(kFiles)), "second.dat");
  char buf[16] = {};
  ASSERT_EQ(files.SeekAExtFile(1, 7), 1);
  // The buffer has room for the "xyz" that follows directly in the container, so only the length
  // check stops the read at 3 bytes.
  ASSERT_EQ(files.ReadExtFile(1, buf, 16), 3);
  EXPECT_EQ(std::string(buf, 3), "789") << "the next file's bytes are not served";
  // The short read left the position at the end, hence the second seek. The refused 4-byte read
  // must not move it, as the 3-byte read after it starts at 7 without another seek.
  ASSERT_EQ(files.SeekAExtFile(1, 7), 1);
  EXPECT_EQ(files.ReadTestLengthExtFile(1, buf, 4), 0) << "bounded to the current file";
  EXPECT_EQ(files.ReadTestLengthExtFile(1, buf, 3), 1);
  EXPECT_EQ(std::string(buf, 3), "789");
  files.CloseExtFile(1);
  EXPECT_EQ(files.CurrentIndex(), VxExtMapFiles::kNone);
  EXPECT_EQ(files.ReadExtFile(1, buf, 1), 0);
}

TEST_F(ExtMapFiles, AFailedAllocationWhileOpeningIsAnHonestFailure) {
  // Built before the sweep, so that the allocations inside the lambda are those of the reader and
  // not of the test's own strings.
  const VXString path = vxtest::Wide(Write(Container(kFiles))), name = vxtest::Wide("third");
  vxtest::AllocSweep([&] {
    VxExtMapFiles one;
    one.InitExtFiles(path.c_str(), name.c_str());
    // Both outcomes are accepted, but nothing in between: either the entry is selected and its 3
    // bytes can be read, or no file is left open.
    if (one.CurrentIndex() != VxExtMapFiles::kNone) {
      char buf[3];
      EXPECT_EQ(one.ReadTestLengthExtFile(2, buf, 3), 1);
    } else {
      EXPECT_FALSE(one.isOpen());
    }
  });
}

}  // namespace
