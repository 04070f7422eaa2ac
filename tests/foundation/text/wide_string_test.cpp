/*
 * Pins the behaviour of VXString: searching, comparing, cutting, editing, splitting, path helpers,
 * formatting, 8-bit conversion, and saving to and loading from a file. Most tests build a short
 * string from a literal and check both the result and the changed text, often from a table. Text
 * replacement is also compared with a slow reference on pseudo-random input. The file tests work
 * in a temporary directory held by a fixture, and make storage steps or allocations fail to see
 * that a save either completes or leaves the old file as it was.
 */
#include "foundation/text/wide_string.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "support/alloc_sweep.h"
#include "support/open_files.h"
#include "support/std_alloc_fault.h"
#include "support/temp_dir.h"

namespace {

// Makes a failure message printable: ASCII units pass through and each other unit becomes '?'.
std::string Utf8Of(const VXString& s) {
  std::string out;
  for (vxchar c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

struct FindCase {
  const char16_t* text;
  const char16_t* needle;
  int start;
  int expected;
};

TEST(VXStringSearch, FindText) {
  // An empty needle is found at the start position itself while that lies inside the text: 2 gives
  // 2, but 4 is past the end of "abc" and gives -1. A negative start finds nothing; it is not
  // taken as 0.
  const FindCase cases[] = {
      {u"abc", u"", 2, 2}, {u"abc", u"", 4, -1}, {u"abc", u"bc", 0, 1},
      {u"abc", u"abcd", 0, -1}, {u"abc", u"b", -1, -1},
  };
  for (const FindCase& c : cases) EXPECT_EQ(VXString(c.text).Find(c.needle, c.start), c.expected) << c.start;
}

TEST(VXStringSearch, FindAndReverseFindUnit) {
  VXString abc(u"abc");
  EXPECT_EQ(abc.Find(u'a', 10), -1);
  EXPECT_EQ(abc.Find(u'b', -1), -1);
  EXPECT_EQ(abc.Find(u'c', 0), 2);
  VXString abca(u"abca");
  // For the reverse search -1 means from the end. A start of 2 leaves out the 'a' at index 3 and
  // finds the one at 0.
  EXPECT_EQ(abca.ReverseFind(u'a', -1), 3);
  EXPECT_EQ(abca.ReverseFind(u'a', 2), 0);
  EXPECT_EQ(abca.ReverseFind(u'x', -1), -1);
  EXPECT_EQ(VXString().ReverseFind(u'a', -1), -1);
  // Searched backwards, an empty needle matches at the very end, so the answer is the length.
  EXPECT_EQ(abc.ReverseFind(u"", -1), 3);
  EXPECT_EQ(abca.ReverseFind(u"bc", -1), 1);
  EXPECT_EQ(abc.ReverseFind(u"abcd", -1), -1);
}

TEST(VXStringCompare, NoCase) {
  EXPECT_EQ(VXString(u"Москва").CompareNoCase(u"МОСКВА"), 0);
  EXPECT_EQ(VXString(u"ab").CompareNoCase(u"abc"), -1);
  EXPECT_EQ(VXString::CompareNoCase(u"abc", u"AB"), 1);
  // Null counts as the empty text here, unlike in vxwcscmp, where null sorts below it.
  EXPECT_EQ(VXString::CompareNoCase(nullptr, u""), 0);
  EXPECT_EQ(VXString(u"a").operator==(static_cast<const vxchar*>(nullptr)), false);
  EXPECT_TRUE(VXString().operator==(static_cast<const vxchar*>(nullptr)));
}

// Both forms: equal units, units equal once folded, and the first unit that
// differs after folding; the static form answers a length difference when one
// text is the other's beginning.
TEST(VXStringCompare, NoCaseTable) {
  struct Case {
    const char16_t *a, *b;
    int member, both;
  };
  // For "aBcdef" against "AbC" the member form answers 1 and the static form 6 - 3 = 3. The rows
  // with '[' (0x5B) fix the direction of folding: it lies between 'A' (0x41) and 'a' (0x61), so it
  // sorts below a letter only if letters are folded to lower case.
  const Case cases[] = {
      {u"Rue Grimaldi", u"Rue Grimaldi", 0, 0},     {u"RUE grimaldi", u"rue GRIMALDI", 0, 0},
      {u"Àla", u"àLA", 0, 0},              {u"ЁЖ", u"ёж", 0, 0},
      {u"abc", u"abd", -1, -1},                      {u"Abd", u"aBC", 1, 1},
      {u"Abc", u"aBcde", -1, -2},                    {u"aBcdef", u"AbC", 1, 3},
      {u"", u"x", -1, -1},                           {u"[", u"a", -1, -1},
      {u"A", u"[", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VXString(c.a).CompareNoCase(c.b), c.member) << std::string(c.a, c.a + 1);
    EXPECT_EQ(VXString::CompareNoCase(c.a, c.b), c.both) << std::string(c.a, c.a + 1);
  }
}

TEST(VXStringSubstrings, LeftMidRight) {
  VXString abc(u"abc");
  // Left accepts a count that is too large or negative and returns the whole text, whereas Right
  // and Mid throw when asked to go beyond the length. Mid at exactly the length is still valid and
  // empty, and its count of -1 means the rest of the text.
  EXPECT_EQ(abc.Left(5), u"abc");
  EXPECT_EQ(abc.Left(-1), u"abc");
  EXPECT_TRUE(abc.Left(0).empty());
  EXPECT_TRUE(abc.Mid(3).empty());
  EXPECT_THROW(abc.Mid(4), std::out_of_range);
  EXPECT_EQ(abc.Mid(1, 1), u"b");
  EXPECT_EQ(abc.Mid(1, -1), u"bc");
  EXPECT_TRUE(abc.Right(0).empty());
  EXPECT_EQ(abc.Right(3), u"abc");
  EXPECT_THROW(abc.Right(4), std::out_of_range);
}

TEST(VXStringEdit, TrimOnlyBlanksAndTabs) {
  VXString s(u" \ta b \t");
  s.Trim();
  EXPECT_EQ(s, u"a b");
  VXString blanks(u"   ");
  blanks.Trim();
  EXPECT_TRUE(blanks.empty());
  // The no-break space is not a blank for Trim and must stay.
  VXString nbsp(u"\u00A0x");
  nbsp.Trim();
  EXPECT_EQ(nbsp, u"\u00A0x");
}

TEST(VXStringEdit, RemoveAndReplace) {
  VXString banana(u"banana");
  EXPECT_EQ(banana.Remove(u'a'), 3);
  EXPECT_EQ(banana, u"bnn");
  VXString b2(u"banana");
  EXPECT_EQ(b2.Replace(u'a', u'o'), 3);
  EXPECT_EQ(b2, u"bonono");
  EXPECT_EQ(VXString().Replace(u'a', u'o'), 0);
}

TEST(VXStringEdit, ReplaceTextResumesWhereReplacementBegan) {
  // The search goes on from where the replacement was put, so the new 'a' joins the text behind
  // it: aaaa, aaa, aa, a, three replacements. A scan that skipped the inserted text would stop at
  // "aa" after two.
  VXString s(u"aaaa");
  EXPECT_EQ(s.Replace(u"aa", u"a"), 3);
  EXPECT_EQ(s, u"a");
  VXString t(u"xaxbx");
  // A null replacement deletes each match, while a null pattern changes nothing and counts 0.
  EXPECT_EQ(t.Replace(u"x", nullptr), 3);
  EXPECT_EQ(t, u"ab");
  EXPECT_EQ(t.Replace(nullptr, u"q"), 0);
}

TEST(VXStringEdit, ReplaceThatCouldNeverEndTerminates) {
  VXString empty_pattern(u"abc");
  EXPECT_EQ(empty_pattern.Replace(u"", u"x"), 0);
  EXPECT_EQ(empty_pattern, u"abc");
  // The replacement holds the pattern, so resuming at its start would match it again without end.
  // The search continues behind it and each original 'a' is doubled once.
  VXString growing(u"a-a");
  EXPECT_EQ(growing.Replace(u"a", u"aa"), 2);
  EXPECT_EQ(growing, u"aa-aa");
}

// The rule written out the slow way: replace at the first match, search
// again from where it began (or after the inserted text when the
// replacement holds the pattern).
int ReferenceReplace(std::u16string* s, const std::u16string& pat, const std::u16string& with) {
  // This choice makes the loop end. If the replacement holds the pattern, it is skipped; if not, a
  // new match must take in at least one unit of the text behind it, and that text shrinks each
  // time. An empty pattern would still loop for ever, so callers must not pass one.
  const bool after = with.find(pat) != std::u16string::npos;
  int count = 0;
  for (size_t p = s->find(pat); p != std::u16string::npos; ++count) {
    s->replace(p, pat.size(), with);
    p = s->find(pat, after ? p + with.size() : p);
  }
  return count;
}

// Small alphabets make matches that start inside an inserted replacement and
// run on into the text after it, the case a one-pass build can get wrong.
TEST(VXStringEdit, ReplaceAgreesWithTheRescanRuleOnRandomTexts) {
  // A fixed seed and a small generator of its own give the same texts on each run, so the round
  // number in a failure is enough to repeat it. The upper bits are used because the low bits of
  // such a generator repeat after short periods.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto text = [&](uint32_t max_len) {
    std::u16string t;
    for (uint32_t n = next(max_len + 1); n > 0; --n) t.push_back(u'a' + next(3));
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    std::u16string subject = text(24), pat = text(3), with = text(4);
    // ReferenceReplace does not end on an empty pattern; that case has its own test above.
    if (pat.empty()) continue;
    std::u16string expected = subject;
    const int expected_count = ReferenceReplace(&expected, pat, with);
    VXString ours(subject.c_str());
    ASSERT_EQ(ours.Replace(pat.c_str(), with.c_str()), expected_count)
        << "round " << round;
    ASSERT_EQ(std::u16string(ours.c_str()), expected) << "round " << round;
  }
}

// A pattern or replacement taken from the string itself stays valid while
// the string changes under it.
TEST(VXStringEdit, ReplaceWithTextsOfTheStringItself) {
  VXString whole(u"ab");
  EXPECT_EQ(whole.Replace(whole.c_str(), nullptr), 1);
  EXPECT_TRUE(whole.empty());
  const vx_wstring tail(40, u'x');
  VXString grown(VXString(u"b") + tail.c_str());
  // The single 'b' is replaced by all 41 units, leaving 41 + 40 = 81. The 'b' that comes in with
  // the replacement is not matched again.
  EXPECT_EQ(grown.Replace(u"b", grown.c_str()), 1);
  EXPECT_EQ(grown, VXString(u"b") + tail.c_str() + tail.c_str());
}

TEST(VXStringSplit, TokenizeKeepsPositionAtEnd) {
  VXString s(u";;a,b");
  // The position is the caller's cursor. The two leading separators are skipped, "a" is returned
  // and the cursor rests on the comma at 3; the next call skips that comma. At the end it stays at
  // the length, 5, and the token is empty, which is how a caller's loop can stop.
  int pos = 0;
  EXPECT_EQ(s.Tokenize(u",; ", pos), u"a");
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(s.Tokenize(u",; ", pos), u"b");
  EXPECT_EQ(pos, 5);
  EXPECT_TRUE(s.Tokenize(u",; ", pos).empty());
  EXPECT_EQ(pos, 5);
  int from_start = 1;
  EXPECT_EQ(VXString(u"abc").Tokenize(u"", from_start), u"bc");
  EXPECT_EQ(from_start, 3);
}

TEST(VXStringSplit, IntoVector) {
  struct Case {
    const char16_t* text;
    // Empty parts count at the front and in the middle, but a separator at the very end adds none:
    // "a;;b;" gives three parts, not four. An empty text gives no part and still returns 1.
    std::vector<const char16_t*> parts;
  } cases[] = {
      {u"a;;b;", {u"a", u"", u"b"}},
      {u";a", {u"", u"a"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    vx_vector<VXString> parts;
    EXPECT_EQ(VXString(c.text).SplitString(u";", parts), 1);
    // The sizes must agree before the loop, which indexes the expected parts by the actual count.
    ASSERT_EQ(parts.size(), c.parts.size()) << Utf8Of(VXString(c.text));
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], c.parts[i]);
  }
}

TEST(VXStringSplit, EmptySeparatorTerminates) {
  vx_vector<VXString> parts;
  // An empty separator matches everywhere without moving forward, so it is taken as no separator
  // and the text stays one part.
  EXPECT_EQ(VXString(u"ab").SplitString(u"", parts), 1);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], u"ab");
}

TEST(VXStringSplit, IntoTwo) {
  struct Case {
    const char16_t *text, *left, *right;
  } cases[] = {{u"k=v", u"k", u"v"}, {u"k=v=w", u"k", u"v"}, {u"kv", u"", u"kv"}};
  for (const Case& c : cases) {
    // The old content shows that both outputs are overwritten, even by an empty part.
    VXString left(u"junk"), right(u"junk");
    EXPECT_EQ(VXString(c.text).SplitString(u"=", left, right), 1);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
  // An empty separator occurs at the very start, twice.
  VXString left(u"junk"), right(u"junk");
  EXPECT_EQ(VXString(u"kv").SplitString(u"", left, right), 1);
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(right.empty());
}

TEST(VXStringPaths, Extract) {
  // Only the last dot of the last path element starts an extension, so "city.old" keeps its own
  // dot and the one in the folder "sd.d" below is ignored.
  EXPECT_EQ(ExtractFileName(u"/sd/maps/city.old.map", u'/', u'.'), u"city.old");
  EXPECT_EQ(ExtractFileName(u"/sd.d/maps", u'/', u'.'), u"maps");
  EXPECT_EQ(ExtractFilePath(u"/sd/maps/city.old.map", u'/'), u"/sd/maps");
  EXPECT_EQ(ExtractFileExt(u"track.plt", u'.'), u"plt");
  // Without a separator the path is the whole name, not an empty text.
  EXPECT_EQ(ExtractFilePath(u"name", u'/'), u"name");
  EXPECT_EQ(ExtractFileNameWithExt(u"/a/b.c", u'/'), u"b.c");
}

TEST(VXStringFormat, CutsAt4095Units) {
  VXString s;
  s.Format(u"%d-%s", 42, u"x");
  EXPECT_EQ(s, u"42-x");
  vx_wstring long_text(5000, u'z');
  VXString big;
  big.Format(u"%s", long_text.c_str());
  EXPECT_EQ(big.size(), 4095u);
}

TEST(VXStringConvert, EightBitThroughCodePage) {
  VXString s;
  s.Assign("ab\xC0");
  EXPECT_EQ(s, u"ab\u0410");
  EXPECT_EQ(s.GetAString(), "ab\xC0");
  VXString t(u"x");
  // Assigning null keeps the old text; it does not clear the string.
  t.Assign(static_cast<const char*>(nullptr));
  EXPECT_EQ(t, u"x");
  EXPECT_EQ(t + "y", u"xy");
}

// Gives each test a directory of its own. Write and Read use plain streams, so the bytes on disk
// are checked without relying on the VXString code under test.
class VXStringFile : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VXString PathOf(const char* name) { return VXString(widen(dir.str() + "/" + name)); }
  void Write(const char* name, const std::vector<unsigned char>& bytes) {
    std::ofstream(dir.str() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<unsigned char> Read(const char* name) {
    std::ifstream in(dir.str() + "/" + name, std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened reads as no
    // bytes, so a missing file shows up as a size of 0.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(VXStringFile, SaveWritesMarkThenUnits) {
  ASSERT_EQ(VXString(u"AB").SaveToFile(PathOf("s.txt").c_str()), 1);
  // The mark FF FE is followed by each unit with its low byte first, and no terminator is written.
  EXPECT_EQ(Read("s.txt"), (std::vector<unsigned char>{0xFF, 0xFE, 0x41, 0, 0x42, 0}));
}

TEST_F(VXStringFile, SaveFailureKeepsTheOldFileAndReportsIt) {
  Write("s.txt", {0xFF, 0xFE, 0x5A, 0});
  vx_set_durable_fault_hook([](VxDurableStep step, const vxchar*) { return step == VxDurableStep::Write; });
  EXPECT_EQ(VXString(u"AB").SaveToFile(PathOf("s.txt").c_str()), 0);
  // The hook stays set until it is cleared, so without this line it would spoil the saves that
  // follow.
  vx_set_durable_fault_hook(nullptr);
  EXPECT_EQ(Read("s.txt"), (std::vector<unsigned char>{0xFF, 0xFE, 0x5A, 0}));
  EXPECT_EQ(VXString(u"AB").SaveToFile(PathOf("no/such/folder.txt").c_str()), 0);
  EXPECT_EQ(VXString(u"AB").SaveToFile(nullptr), 0);
}

// A temporary without its file is a save that died before its rename.
TEST_F(VXStringFile, LoadDeletesATemporaryLeftByAnInterruptedSave) {
  Write("s.txt.tmp", {0xFF, 0xFE, 0x41, 0});
  VXString s(u"kept");
  EXPECT_EQ(s.LoadFromFile(PathOf("s.txt").c_str()), 0);
  EXPECT_EQ(s, u"kept");
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/s.txt.tmp"));
}

TEST_F(VXStringFile, LoadTable) {
  struct Case {
    std::vector<unsigned char> bytes;
    // The first two bytes are dropped whatever they hold, so the file without a mark loses its
    // 'A'. Reading ends at a zero unit, and a single byte left over at the end is ignored.
    const char16_t* text;
  } cases[] = {
      {{0xFF, 0xFE, 0x41, 0, 0x42, 0}, u"AB"},
      {{0x41, 0, 0x42, 0}, u"B"},
      {{0xFF, 0xFE, 0x41, 0, 0, 0, 0x42, 0}, u"A"},
      {{}, u""},
      {{0xFF}, u""},
      {{0xFF, 0xFE, 0x41}, u""},
  };
  for (const Case& c : cases) {
    Write("l.txt", c.bytes);
    VXString s(u"old");
    // A file too short to hold any text is still a successful load that replaces the old content.
    ASSERT_EQ(s.LoadFromFile(PathOf("l.txt").c_str()), 1);
    EXPECT_EQ(s, c.text) << c.bytes.size();
  }
  VXString missing;
  EXPECT_EQ(missing.LoadFromFile(PathOf("none.txt").c_str()), 0);
}

// Each allocation of a save and of a load fails in turn (the C++ library's
// own too): the call reports 0 or 1 honestly, the old file stays on a failed
// save, no temporary is left, no descriptor leaks and nothing escapes.
TEST_F(VXStringFile, SaveAndLoadUnderAllocationFailureAreHonest) {
  const std::vector<unsigned char> old = {0xFF, 0xFE, 0x5A, 0};
  const VXString text(std::u16string(300, u'q').c_str());
  const VXString path = PathOf("s.txt");
  const std::string temp = dir.str() + "/s.txt.tmp";
  const size_t descriptors = vxtest::OpenDescriptors();
  int result = 0;
  auto checkSave = [&](bool threw, uint64_t n) {  // for both sweeps
    EXPECT_FALSE(threw) << n;
    // A new file has 2 bytes of mark and 300 units of 2 bytes, 602 in all. Choosing the expected
    // size by the result catches a save that reports success without writing, or failure after
    // replacing the file.
    EXPECT_EQ(Read("s.txt").size(), result ? 602u : old.size()) << n;
    EXPECT_FALSE(std::filesystem::exists(temp)) << n;
    EXPECT_EQ(vxtest::OpenDescriptors(), descriptors) << n;
  };
  vxtest::AllocSweep([&] { Write("s.txt", old); }, [&] { result = text.SaveToFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) { checkSave(run.threw_bad_alloc, run.n); });
  // The sweep has to finish with a save that worked; otherwise a save that fails every time would
  // pass the checks above.
  EXPECT_EQ(result, 1);
  vxtest::StdAllocSweep([&] { Write("s.txt", old); }, [&] { result = text.SaveToFile(path.c_str()); },
                        [&](const vxtest::SweepRun& run) { checkSave(run.threw_bad_alloc, run.n); });

  VXString loaded;
  vxtest::AllocSweep([&] { loaded = VXString(u"before"); }, [&] { result = loaded.LoadFromFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // A failed load must leave the earlier text whole, with nothing half read.
                       // A successful one reads what the save sweeps left on disk, so this part
                       // depends on them.
                       EXPECT_EQ(loaded, result ? text : VXString(u"before")) << run.n;
                       EXPECT_EQ(vxtest::OpenDescriptors(), descriptors) << run.n;
                     });
  EXPECT_EQ(result, 1);
}

}  // namespace
