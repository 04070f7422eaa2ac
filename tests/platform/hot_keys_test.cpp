// "HotKeys.dat" both ways: a table of hand-made files and the bindings they
// give (with and without the header, the code pages, texts by position,
// long lines), the writer's bytes, random maps saved and loaded back, kills
// at each step of the save, and allocation failures in load and save.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "foundation/storage/durable_file.h"
#include "platform/hot_keys.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// The fields follow the order of a line in the file: the key code, then second, first and command.
// So D "Enter" "ok" "menu_main" puts "Enter" into second and "ok" into first.
struct Binding {
  unsigned code;
  const char16_t* second;
  const char16_t* first;
  const char16_t* command;
};

// Turns a map into one line of text, so that a failed comparison shows readable bindings. For
// example, code 0x1B with second "Esc", an empty first and command "back" becomes "1B|Esc||back;".
std::string Dump(const VxHotKeyMap& keys) {
  std::string out;
  for (const auto& e : keys) {
    char code[16];
    std::snprintf(code, sizeof code, "%X", e.first);
    out += std::string(code) + "|" + e.second.second.GetAString() + "|" + e.second.first.GetAString() + "|" +
           e.second.command.GetAString() + ";";
  }
  return out;
}

VxHotKeyMap Map(std::initializer_list<Binding> bindings) {
  VxHotKeyMap keys;
  // VXHotKey takes first before second, so the two are swapped here. A repeated code overwrites
  // the earlier binding, just as the last line of a code wins in a file.
  for (const Binding& b : bindings) keys[b.code] = CVxCommand::VXHotKey{b.first, b.second, b.command};
  return keys;
}

TEST(HotKeyFile, FilesGiveTheirBindings) {
  // Each case gives the raw bytes and the whole resulting map. A line without a key code, even an
  // empty one, is kept under code 0xFFFFFFFF. "1|HotKeys|" lacks the code page number, so it is
  // read as a binding with code 1 and no texts.
  const struct {
    const char* name;
    std::string bytes;
    VxHotKeyMap keys;
  } cases[] = {
      {"writer's form, ascending", "1|HotKeys|65001\nD \"Enter\" \"ok\" \"menu_main\"\n1B \"Esc\" \"\" \"back\"\n",
       Map({{0xD, u"Enter", u"ok", u"menu_main"}, {0x1B, u"Esc", u"", u"back"}})},
      {"no header: 1251, the first line a binding", "25 \"\xC0\xE1\" \"x\" \"zoom\"\n",
       Map({{0x25, u"\u0410\u0431", u"x", u"zoom"}})},
      {"header without a number is a binding", "1|HotKeys|\n", Map({{1, u"", u"", u""}})},
      {"two texts leave the command empty", "1|HotKeys|65001\n26 \"a\" \"b\"\n", Map({{0x26, u"a", u"b", u""}})},
      {"an empty line", "1|HotKeys|65001\n\n", Map({{0xFFFFFFFF, u"", u"", u""}})},
      {"the last line of a code wins", "1|HotKeys|65001\n41 \"a\" \"b\" \"c\"\n41 \"d\" \"e\" \"f\"\n",
       Map({{0x41, u"d", u"e", u"f"}})},
      {"empty texts keep their places", "1|HotKeys|65001\nD \"\" \"\" \"menu\"\n", Map({{0xD, u"", u"", u"menu"}})},
      {"a one-character text is a field", "1|HotKeys|65001\nD \"A\" \"x\" \"go\"\n", Map({{0xD, u"A", u"x", u"go"}})},
      {"UTF-8 after its header", "1|HotKeys|65001\n28 \"\xD0\x92\xD0\xB2\" \"\" \"down\"\n",
       Map({{0x28, u"\u0412\u0432", u"", u"down"}})},
      {"1251 after its header", "1|HotKeys|1251\n28 \"\xC2\" \"\" \"down\"\n", Map({{0x28, u"\u0412", u"", u"down"}})},
      {"a code page the platform has not: single-byte", "1|HotKeys|866\n28 \"\xC2\" \"\" \"d\"\n",
       Map({{0x28, u"\u0412", u"", u"d"}})},
      {"carriage returns and a missing last line feed", "1|HotKeys|65001\r\nD \"a\" \"b\" \"c\"\r\n1B \"d\" \"e\" \"f\"",
       Map({{0xD, u"a", u"b", u"c"}, {0x1B, u"d", u"e", u"f"}})},
      {"no key code", "1|HotKeys|65001\n\"a\" \"b\" \"c\"\n", Map({{0xFFFFFFFF, u"a", u"b", u"c"}})},
  };
  for (const auto& c : cases) {
    // The map starts with a binding for code 7 that no case expects, so the parser must discard
    // what was there before.
    VxHotKeyMap keys = Map({{7, u"old", u"", u""}});
    VxParseHotKeys(c.bytes.data(), c.bytes.size(), keys);
    EXPECT_EQ(Dump(keys), Dump(c.keys)) << c.name;
  }
}

// The same bindings in every form the writer's tool prepares.
TEST(HotKeyFile, PreparedFilesInEveryCodePageGiveTheSameBindings) {
  const VxHotKeyMap expected = Map({{0x0D, u"\u0412\u0432\u043E\u0434", u"ok", u"menu_main"},
                                    {0x1B, u"Esc", u"", u"back"},
                                    {0x25, u"\u0412\u043B\u0435\u0432\u043E", u"\u0441\u0442\u0440\u0435\u043B\u043A\u0430", u"left"},
                                    {0x70, u"", u"", u"MainCommands"}});
  // The files differ in encoding, header or line ends, but each must load to the same four
  // bindings, including the one for 0x70 whose first two texts are empty.
  for (const char* file : {"utf8.dat", "cp1251.dat", "header1251.dat", "crlf.dat"}) {
    VxHotKeyMap keys;
    ASSERT_TRUE(VxLoadHotKeyFile(vxtest::Wide(std::string(VX_HOT_KEY_FILES) + "/" + file).c_str(), keys)) << file;
    EXPECT_EQ(Dump(keys), Dump(expected)) << file;
  }
}

TEST(HotKeyFile, TheWriterWritesEveryTextSoItReadsBack) {
  const VxHotKeyMap keys = Map({{0x1B, u"Esc", u"", u"back"}, {0xD, u"", u"A", u"say \"hi\"\nnow"}});
  // The bindings come out in ascending code order, whatever the order they were given in. A double
  // quote would end its text and a line feed its line, so they are written as an apostrophe and a
  // space; such a command does not read back exactly as it was.
  EXPECT_EQ(VxHotKeyBytes(keys), "1|HotKeys|65001\nD \"\" \"A\" \"say 'hi' now\"\n1B \"Esc\" \"\" \"back\"\n");
  VXString command;
  command.assign(400, u'\u0416');  // 800 bytes in UTF-8
  const VxHotKeyMap longer = Map({{0x20, u"space", u"", command.c_str()}});
  const std::string bytes = VxHotKeyBytes(longer);
  VxHotKeyMap back;
  VxParseHotKeys(bytes.data(), bytes.size(), back);
  EXPECT_EQ(Dump(back), Dump(longer));
}

// What any file gives is written so that it reads back the same.
TEST(HotKeyFile, OddBytesReadBackAfterWriting) {
  // The explicit length keeps the zero byte inside the first string, where a plain literal would
  // stop after "a". The 16 bytes are the 15 of the line and the literal's closing zero.
  const std::string files[] = {std::string("D \"a\0b\" \"\" \"c\"\n", 16), "1|HotKeys|65001\nD \"\xFF\xC0\" \"\" \"c\"\n",
                               "D \"a\r\" \"b\n", "1|HotKeys|\n1 \"x", "\"\"\"\"\"\"\"\"\n\n\n"};
  // No fixed result is expected for these damaged files. Whatever the first parse makes of them
  // must survive one round of writing and parsing unchanged.
  for (const std::string& file : files) {
    VxHotKeyMap keys, back;
    VxParseHotKeys(file.data(), file.size(), keys);
    const std::string bytes = VxHotKeyBytes(keys);
    VxParseHotKeys(bytes.data(), bytes.size(), back);
    EXPECT_EQ(Dump(back), Dump(keys)) << file;
  }
}

VXString RandomText(std::mt19937& rng) {
  // Holds neither a double quote nor a line feed: the writer replaces both, so a map with them
  // could not read back equal.
  static const char16_t kUnits[] = u"abcXYZ 019_|'\u0410\u044F\u00E9\u4E2D";
  VXString text;
  const int n = int(rng() % 12);
  // The array size in bytes is halved for two-byte units, and one is taken off so that the
  // terminator is never picked. The length runs from 0 to 11, so empty texts occur too.
  for (int i = 0; i < n; ++i) text.push_back(kUnits[rng() % (sizeof kUnits / 2 - 1)]);
  return text;
}

TEST(HotKeyFile, RandomMapsReadBackEqualAndWriteAgainTheSameBytes) {
  vxtest::TempDir dir;
  const VXString path = vxtest::Wide(dir.str() + "/HotKeys.dat");
  // A fixed seed gives the same maps in each run, so a failing round number can be reproduced.
  std::mt19937 rng(135);
  for (int round = 0; round < 50; ++round) {
    VxHotKeyMap keys;
    // From 0 to 7 bindings, so an empty map is saved and loaded as well.
    const int n = int(rng() % 8);
    for (int i = 0; i < n; ++i)
      keys[unsigned(rng())] = CVxCommand::VXHotKey{RandomText(rng), RandomText(rng), RandomText(rng)};
    ASSERT_TRUE(VxSaveHotKeyFile(path.c_str(), keys));
    VxHotKeyMap back;
    ASSERT_TRUE(VxLoadHotKeyFile(path.c_str(), back));
    EXPECT_EQ(Dump(back), Dump(keys)) << round;
    // The bytes are compared too because texts may contain "|", the separator of Dump: "a|b" with
    // "c" and "a" with "b|c" give the same dump.
    EXPECT_EQ(VxHotKeyBytes(back), VxHotKeyBytes(keys)) << round;
  }
}

// A failed load must empty the map, so no old bindings remain in force. Saving into a folder that
// does not exist reports failure.
TEST(HotKeyFile, AMissingFileGivesNoBindings) {
  vxtest::TempDir dir;
  VxHotKeyMap keys = Map({{1, u"a", u"b", u"c"}});
  EXPECT_FALSE(VxLoadHotKeyFile(vxtest::Wide(dir.str() + "/HotKeys.dat").c_str(), keys));
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(VxSaveHotKeyFile(vxtest::Wide(dir.str() + "/none/HotKeys.dat").c_str(), keys));
}

TEST(HotKeyFile, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  vxtest::TempDir dir;
  const VXString path = vxtest::Wide(dir.str() + "/HotKeys.dat");
  const VxHotKeyMap before = Map({{0xD, u"Enter", u"", u"menu"}});
  const VxHotKeyMap after = Map({{0x1B, u"Esc", u"x", u"back"}, {0x21, u"", u"", u"zoom"}});
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // The old file is written again for each step, because the save killed before may already have
    // put the new one in place.
    ASSERT_TRUE(VxSaveHotKeyFile(path.c_str(), before));
    vxtest::RunKilledAt(step, [&] { VxSaveHotKeyFile(path.c_str(), after); });
    VxHotKeyMap read;
    // Loading must succeed after each kill, so a moment with no file under this name would fail
    // here as well as a half-written one.
    ASSERT_TRUE(VxLoadHotKeyFile(path.c_str(), read)) << int(step);
    EXPECT_TRUE(Dump(read) == Dump(before) || Dump(read) == Dump(after)) << int(step) << ": " << Dump(read);
  }
}

TEST(HotKeyFile, AllocationFailuresLoadAllOrNothingAndSaveHonestly) {
  vxtest::TempDir dir;
  const VXString path = vxtest::Wide(dir.str() + "/HotKeys.dat");
  const VxHotKeyMap keys = Map({{0xD, u"Enter", u"", u"menu"}, {0x1B, u"Esc", u"x", u"back"}});
  ASSERT_TRUE(VxSaveHotKeyFile(path.c_str(), keys));
  VxHotKeyMap read;
  bool loaded = false;
  // The first function resets the map, the second is the load under test, the third checks it. A
  // failed allocation must show as a false result, not as an exception, and the map is then empty
  // and never partly filled.
  vxtest::AllocSweep([&] { read.clear(); }, [&] { loaded = VxLoadHotKeyFile(path.c_str(), read); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(Dump(read), loaded ? Dump(keys) : std::string()) << run.n;
                     });
  const VxHotKeyMap other = Map({{0x20, u"", u"", u"space"}});
  bool saved = false;
  // Each run starts from the old file again, so the check knows both possible contents.
  vxtest::AllocSweep([&] { ASSERT_TRUE(VxSaveHotKeyFile(path.c_str(), keys)); },
                     [&] { saved = VxSaveHotKeyFile(path.c_str(), other); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       VxHotKeyMap back;
                       ASSERT_TRUE(VxLoadHotKeyFile(path.c_str(), back));
                       // The return value must agree with the disk: true means the new bindings
                       // are there, false means the old file is still whole.
                       EXPECT_EQ(Dump(back), saved ? Dump(other) : Dump(keys)) << run.n;
                     });
}

}  // namespace
