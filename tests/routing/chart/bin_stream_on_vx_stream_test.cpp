// The binary stream over a map resource stream: whole reads only, a failure
// that sticks, positions through the resource, no writing, and the trace of
// a suspicious length.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "datafiles/memory_stream.h"
#include "foundation/diagnostics/trace.h"
#include "routing/chart/bin_stream_on_vx_stream.h"
#include "support/temp_dir.h"

namespace {

// A memory stream that may claim another length than it holds.
class Resource : public VxStreamMemory {
 public:
  // The bytes are copied into a member and the base class is pointed at that member, so the
  // caller's string may be a temporary.
  explicit Resource(const std::string& bytes, uint32_t claimed = 0xFFFFFFFF) : m_bytes(1, 16), m_claimed(claimed) {
    m_bytes.add(unsigned(bytes.size()), nullptr, bytes.data());
    SetMemory(&m_bytes);
  }
  // 0xFFFFFFFF stands for "no claim" and gives the real length; every other value is reported as
  // it is, whatever the memory holds. That value therefore can't itself be tested as a claimed
  // length.
  uint32_t GetDataLength() override { return m_claimed == 0xFFFFFFFF ? VxStreamMemory::GetDataLength() : m_claimed; }

 private:
  cMemStruct m_bytes;
  uint32_t m_claimed;
};

// A log that was never created reads as an empty string, so the search for a tag in it finds
// nothing and counts as "not traced".
std::string ReadLog(const std::string& dir) {
  std::ifstream in(dir + "/errors.txt");
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(BinStreamOnVxStream, ReadsWholeSpansAndMovesThroughTheResource) {
  CBinStreamOnVxStream s(new Resource("abcdefgh"));
  char buf[4] = {0};
  ASSERT_TRUE(s.Read(buf, 3));
  EXPECT_EQ(std::string(buf, 3), "abc");
  unsigned pos = 0, size = 0;
  ASSERT_TRUE(s.GetCurPos(pos));
  EXPECT_EQ(pos, 3u);
  ASSERT_TRUE(s.GetSize(size));
  EXPECT_EQ(size, 8u);
  // GetData takes the two bytes at position 3 without moving on, which the position check after it
  // confirms.
  ASSERT_TRUE(s.GetData(buf, 2));
  EXPECT_EQ(std::string(buf, 2), "de");
  ASSERT_TRUE(s.GetCurPos(pos));
  EXPECT_EQ(pos, 3u) << "peeking does not advance";
  // From position 6 the two bytes read end exactly at the length of 8. Reaching the end this way
  // is no failure, so the stream is still valid afterwards.
  ASSERT_TRUE(s.SetCurPos(6));
  ASSERT_TRUE(s.Read(buf, 2));
  EXPECT_EQ(std::string(buf, 2), "gh");
  EXPECT_TRUE(s.IsValid());
  // The write comes last, after the validity check, so this test leaves open whether a refused
  // write also ends the stream.
  EXPECT_FALSE(s.Write("x", 1)) << "read only";
}

// Every way of failing clears the ok flag, and nothing reads afterwards.
TEST(BinStreamOnVxStream, AnyFailureEndsTheStreamForGood) {
  struct Case {
    const char* what;
    bool (*fail)(CBinStreamOnVxStream&);
  };
  const Case cases[] = {
      {"short read", [](CBinStreamOnVxStream& s) { char b[16]; return s.Read(b, 9) != 0; }},
      {"position beyond", [](CBinStreamOnVxStream& s) { return s.SetCurPos(100) != 0; }},
      {"null buffer", [](CBinStreamOnVxStream& s) { return s.Read(nullptr, 2) != 0; }},
  };
  // Every case needs a new stream, since a failed one can't be revived. The short read asks for 9
  // of the 8 bytes, one more than there are.
  for (const Case& c : cases) {
    CBinStreamOnVxStream s(new Resource("abcdefgh"));
    EXPECT_FALSE(c.fail(s)) << c.what;
    EXPECT_FALSE(s.IsOk()) << c.what;
    char b[2];
    // Going to position 0 and reading one byte would succeed on a fresh stream of eight bytes, so
    // the refusals can come only from the earlier failure.
    EXPECT_FALSE(s.SetCurPos(0)) << c.what;
    EXPECT_FALSE(s.Read(b, 1)) << c.what;
    unsigned size = 0;
    EXPECT_FALSE(s.GetSize(size)) << c.what;
  }
  // A stream without a resource is in the failed state from the start, with no call needed to find
  // out.
  CBinStreamOnVxStream none(nullptr);
  EXPECT_FALSE(none.IsOk());
}

TEST(BinStreamOnVxStream, SuspiciousLengthsAreTracedAndStillReturned) {
  struct Case {
    uint32_t length;
    bool traced;
  };
  // Zero is suspicious, and so is everything tried from 0x10000000 up; 0x0FFFFFFF is the last
  // length below that and stays quiet. The length is returned unchanged either way.
  for (const Case c : {Case{0, true}, Case{0x0FFFFFFF, false}, Case{0x10000000, true}, Case{0x7FFFFFFF, true}}) {
    // A directory of its own for each case keeps a tag traced by one length out of the log of the
    // next.
    vxtest::TempDir dir;
    const std::string folder = dir.str();
    vx_set_trace_folder(std::u16string(folder.begin(), folder.end()).c_str());
    CBinStreamOnVxStream s(new Resource("ab", c.length));
    // The starting value 1 is none of the lengths tried, so the comparison below shows that
    // GetSize really wrote its result.
    unsigned size = 1;
    EXPECT_TRUE(s.GetSize(size));
    vx_set_trace_folder(nullptr);
    EXPECT_EQ(size, c.length);
    EXPECT_EQ(ReadLog(folder).find("IBe") != std::string::npos, c.traced) << std::hex << c.length;
  }
}

}  // namespace
