// The key=value settings text: parsing from memory and files, typed
// lookups, changes and the durable write-back.
#include "mapview/stores/settings_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

// One char becomes one unit, so this suits ASCII paths only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Takes the text by value because it appends a terminating zero. The length passed on counts that
// zero too.
int init(VxSettings* s, std::u16string text) {
  text.push_back(0);
  return s->Initialize(text.data(), unsigned(text.size()));
}

TEST(SettingsText, KeysValuesAndTypedLookups) {
  VxSettings s;
  // One text with all three line ends (CR LF, LF and CR alone), blanks around the first "=", and a
  // last line that has no end.
  ASSERT_EQ(init(&s, u"Name = My pack\r\nVersion=3\nnoseparator\n=novalue\r\nRatio=2.5\rLast=end"), 1);
  EXPECT_EQ(std::u16string(s.GetStringValue(u"Name")), u"My pack");
  EXPECT_EQ(s.GetIntValue(u"Version"), 3);
  // Missing numbers read as -1 or DBL_MAX. A stored -1 looks the same, so only IsExists tells the
  // two apart.
  EXPECT_EQ(s.GetIntValue(u"Missing"), -1);
  EXPECT_EQ(s.GetDoubleValue(u"Ratio"), 2.5);
  EXPECT_EQ(s.GetDoubleValue(u"Missing"), DBL_MAX);
  EXPECT_EQ(std::u16string(s.GetStringValue(u"Last")), u"end");
  // A line without "=" makes no entry and does not stop the parse: Ratio and Last come after it
  // and are found.
  EXPECT_FALSE(s.IsExists(u"noseparator"));
  EXPECT_EQ(s.Initialize(nullptr, 0), 0);
}

// The text has no byte-order mark handling: a mark at the start of a file
// is the first key's first character. A key with nothing after it is no entry.
TEST(SettingsText, AByteOrderMarkStaysWithTheFirstKey) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/desc.txt";
  const char16_t units[] = u"\uFEFFTitle=Pack\r\nEmpty=\r\nSize = 12\r\n";
  // The file holds raw two-byte units in the machine's byte order. Subtracting 2 leaves out the
  // literal's terminating zero.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(units), sizeof units - 2);
  VxSettings s;
  ASSERT_EQ(s.Initialize(wide(path).c_str()), 1);
  EXPECT_FALSE(s.IsExists(u"Title"));
  EXPECT_EQ(std::u16string(s.GetStringValue(u"\uFEFFTitle")), u"Pack");
  EXPECT_FALSE(s.IsExists(u"Empty"));
  EXPECT_EQ(s.GetIntValue(u"Size"), 12);
}

// The value grows twice and then shrinks. After "tiny" nothing of the longer text before it may
// show.
TEST(SettingsText, ChangesKeepOneEntryPerKey) {
  VxSettings s;
  ASSERT_EQ(init(&s, u"a=short\n"), 1);
  s.SetStringValue(u"a", u"a much longer value");
  s.SetStringValue(u"a", u"an even longer value than before");
  EXPECT_EQ(std::u16string(s.GetStringValue(u"a")), u"an even longer value than before");
  s.SetStringValue(u"a", u"tiny");
  EXPECT_EQ(std::u16string(s.GetStringValue(u"a")), u"tiny");
  s.SetIntValue(u"n", -1);
  // Integers are written as unsigned 32-bit numbers, so -1 becomes 2^32 - 1.
  EXPECT_EQ(std::u16string(s.GetStringValue(u"n")), u"4294967295");
  s.SetDoubleValue(u"d", 0.5);
  EXPECT_EQ(std::u16string(s.GetStringValue(u"d")), u"0.500000");
}

TEST(SettingsText, SaveWritesEveryEntryAndReadsBack) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/pack.txt";
  VxSettings s;
  ASSERT_EQ(init(&s, u"b=2\na=1\n"), 1);
  // A null path means the one used before, by Initialize or Save. This text came from memory, so
  // there is none and the save fails.
  EXPECT_EQ(s.Save(nullptr), 0);  // no path yet
  ASSERT_EQ(s.Save(wide(path).c_str()), 1);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  // Entries are written in key order, not in the order they were read, with CR LF ends and no
  // blanks around "=", whatever the source looked like.
  EXPECT_EQ(text, u"a=1\r\nb=2\r\n");
  VxSettings back;
  ASSERT_EQ(back.Initialize(wide(path).c_str()), 1);
  EXPECT_EQ(back.GetIntValue(u"b"), 2);
  VxSettings empty;
  EXPECT_EQ(empty.Save(wide(path).c_str()), 0);  // nothing to write
  EXPECT_EQ(empty.Initialize(wide(dir.str() + "/missing.txt").c_str()), 0);
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsText, LoadAndSaveUnderAllocationFailure) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/pack.txt";
  {
    VxSettings s;
    ASSERT_EQ(init(&s, u"Name = My pack\r\nVersion=3\r\n"), 1);
    ASSERT_EQ(s.Save(wide(path).c_str()), 1);
  }
  const std::string old = fileBytes(path);
  int loaded = 0, saved = 0;
  // Held by pointer so that each run of the sweep starts with a new object and the check can
  // destroy it at the end.
  std::unique_ptr<VxSettings> s;
  // The three callbacks prepare a run, do the work in which an allocation may fail, and check the
  // outcome.
  vxtest::AllocSweep([&] { s.reset(new VxSettings()); },
                     [&] {
                       loaded = s->Initialize(wide(path).c_str());
                       if (loaded) s->SetIntValue(u"Version", 4);
                       // Null writes back to the path that Initialize was given. After a failed
                       // load nothing is saved, so saved implies loaded.
                       saved = loaded ? s->Save(nullptr) : 0;
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       if (loaded) {
                         // A load that reports success must hold its entries in full: a failed
                         // allocation may not quietly drop one.
                         EXPECT_EQ(std::u16string(s->GetStringValue(u"Name")), u"My pack") << run.n;
                       }
                       const std::string now = fileBytes(path);
                       // A save that reports failure must leave the old file byte for byte.
                       if (!saved) {
                         EXPECT_EQ(now, old) << run.n;
                       }
                       // In a run without an injected failure both steps have to succeed,
                       // otherwise a call that always fails would pass the sweep.
                       if (!run.injected) {
                         EXPECT_TRUE(loaded && saved);
                       }
                       if (now != old) {  // a save that landed: back to the old file for the next run
                         std::ofstream(path, std::ios::binary) << old;
                       }
                       s.reset();
                     });
}

TEST(SettingsText, KilledSaveLeavesTheOldFileOrTheNew) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/pack.txt";
  VxSettings s;
  ASSERT_EQ(init(&s, u"a=old\n"), 1);
  ASSERT_EQ(s.Save(wide(path).c_str()), 1);
  const std::string old = fileBytes(path);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::RunKilledAt(step, [&] {
      s.SetStringValue(u"a", u"new");
      s.Save(nullptr);
    });
    // The outcome is judged from the file alone, through a new object, as a restarted program
    // would see it.
    VxSettings back;
    ASSERT_EQ(back.Initialize(wide(path).c_str()), 1);
    // At FolderSync the new file is already in place. A kill at any other step in the list must
    // leave the old one.
    EXPECT_EQ(std::u16string(back.GetStringValue(u"a")), step == VxDurableStep::FolderSync ? u"new" : u"old");
    // Puts the old file back, so that the next step starts from the same state.
    if (step == VxDurableStep::FolderSync) std::ofstream(path, std::ios::binary) << old;
  }
}

// Texts the line format cannot hold as they are come back as they were set,
// and a value never plants a key of its own.
TEST(SettingsText, SavedEntriesComeBackExactly) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/pack.txt";
  // Each entry would break if written raw. The value of "a" would read back as "x" plus a key
  // named Injected, the key "k=v" would be split at its own "=", and leading blanks would be
  // trimmed. The value of "zero" is a backslash and the digit 0, which must not be taken for an
  // escape.
  const std::map<std::u16string, std::u16string> entries = {
      {u"a", u"x\nInjected=1"}, {u"empty", u""},         {u"my key", u"v"},
      {u"lead", u"  two blanks"}, {u"eq", u"=starts"},     {u"k=v", u"a b = c"},
      {u"slash", u"C:\\maps\\new"}, {u"cr", u"one\rtwo"}, {u"", u"empty key"},
      {u"zero", u"\\0"}};
  VxSettings s;
  for (const auto& e : entries) s.SetStringValue(e.first.c_str(), e.second.c_str());
  ASSERT_EQ(s.Save(wide(path).c_str()), 1);
  VxSettings back;
  ASSERT_EQ(back.Initialize(wide(path).c_str()), 1);
  EXPECT_FALSE(back.IsExists(u"Injected"));
  for (const auto& e : entries) {
    const vxchar* v = back.GetStringValue(e.first.c_str());
    // Stops here on null, because building a string from a null pointer on the next line is
    // undefined. The narrowed key only serves the message.
    ASSERT_NE(v, nullptr) << std::string(e.first.begin(), e.first.end());
    EXPECT_EQ(std::u16string(v), e.second);
  }
}

// Escapes this program never writes read as they stand, so texts of other
// writers keep their backslashes.
TEST(SettingsText, AForeignBackslashStaysInTheValue) {
  VxSettings s;
  // The file text has single backslashes. The last one ends the whole text, so the parser finds no
  // character after it and must keep it.
  ASSERT_EQ(init(&s, u"Path=C:\\maps\\x\nTail=a\\"), 1);
  EXPECT_EQ(std::u16string(s.GetStringValue(u"Path")), u"C:\\maps\\x");
  EXPECT_EQ(std::u16string(s.GetStringValue(u"Tail")), u"a\\");
}

// About three units in four come from kSpecial, the characters most likely to upset the line
// format, including a lone surrogate. Random units start at 1, because a zero would cut the text
// short when it is passed as c_str().
std::u16string randomText(std::mt19937* rng, bool allowEmpty) {
  static const char16_t kSpecial[] = {u' ', u'=', u'\r', u'\n', u'\\', u's', u'0', u'e', u'#', 0xFEFF, 0xD800};
  std::uniform_int_distribution<int> len(allowEmpty ? 0 : 1, 12), pick(0, 3);
  std::uniform_int_distribution<int> special(0, int(sizeof kSpecial / sizeof kSpecial[0]) - 1), unit(1, 0xFFFF);
  std::u16string text;
  for (int n = len(*rng); n > 0; --n) text.push_back(pick(*rng) ? kSpecial[special(*rng)] : char16_t(unit(*rng)));
  return text;
}

// Property: whatever units keys and values hold, save, load and save gives
// the same entries and the same bytes.
TEST(SettingsText, RandomTextsRoundTripByteForByte) {
  vxtest::TempDir dir;
  const std::string first = dir.str() + "/first.txt", second = dir.str() + "/second.txt";
  // A fixed seed, so that a failing trial can be repeated.
  std::mt19937 rng(43);
  for (int trial = 0; trial < 30; ++trial) {
    VxSettings s;
    std::vector<std::u16string> keys;
    for (int i = 0; i < 16; ++i) {
      keys.push_back(randomText(&rng, true));
      s.SetStringValue(keys.back().c_str(), randomText(&rng, true).c_str());
    }
    ASSERT_EQ(s.Save(wide(first).c_str()), 1);
    VxSettings back;
    ASSERT_EQ(back.Initialize(wide(first).c_str()), 1) << trial;
    for (const std::u16string& key : keys) {
      // Random keys can repeat, the empty one above all, and the later value then replaces the
      // earlier. The expected value is therefore asked from s and not kept beside the key.
      const vxchar* want = s.GetStringValue(key.c_str());
      const vxchar* got = back.GetStringValue(key.c_str());
      ASSERT_NE(got, nullptr) << trial;
      EXPECT_EQ(std::u16string(got), std::u16string(want)) << trial;
    }
    ASSERT_EQ(back.Save(wide(second).c_str()), 1);
    // Equal bytes also show that the second save chose the same order and the same escapes as the
    // first.
    EXPECT_EQ(vxtest::ReadBytes(second), vxtest::ReadBytes(first)) << trial;
  }
}

}  // namespace
