/*
 * Checks the settings file from its text format up to its behaviour when writing or reading breaks
 * down. Most tests write raw bytes, let CSettingsFile read them and look at the entries, or go the
 * other way: Init names the file, the Write calls fill the entries and Flush puts them on disk.
 * Later tests kill a child inside Flush or fail its allocations one by one, then read the file
 * with a new object. The last test covers TSettingsRegistry, whose objects share the settings they
 * have read.
 */
#include "foundation/storage/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/storage/durable_file.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace {

using vxtest::ReadBytes;
using vxtest::WriteBytes;

// ASCII text as UTF-16 little-endian bytes.
std::string Utf16(const std::string& text) {
  // A byte above 0x7F is widened in the same way: \xFC becomes FC 00, which is U+00FC. The
  // encoding test relies on this.
  std::string out;
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// The length is given because a string built from the bare literal would stop at its first zero
// and be empty.
const std::string kEnd("\0\0\0\0", 4);

std::string Value(const CSettingsFile& s, const char* key) {
  return narrow(s.ReadString(widen(key).c_str(), u"<none>"));
}

struct SettingsFixture : ::testing::Test {
  vxtest::TempDir dir;
  std::string path = dir.str() + "/settings.ini";
  // The reader and Flush derive this name from the path themselves: an underscore goes before the
  // extension. The tests only look for it or plant a file there.
  std::string temp = dir.str() + "/settings._ini";
  vx_wstring wpath = widen(path);
  ~SettingsFixture() override { vx_set_durable_fault_hook(nullptr); }
};

TEST_F(SettingsFixture, ReaderSkipsMarkCommentsAndSectionsAndTrims) {
  // The one real entry comes last, with a tab and blanks around key and value, so it is found only
  // if the three lines before it are handled and the blanks dropped.
  WriteBytes(path, "\xFF\xFE" + Utf16("! comment\r\n[sec]\r\n\t a = b \r\n"));
  CSettingsFile s(wpath.c_str());
  EXPECT_TRUE(s.WasRead());
  ASSERT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(Value(s, "a"), "b");
}

TEST_F(SettingsFixture, EachLineEndsAtItsOwnLineEnd) {
  // A lone CR, a lone LF and the pair CR LF each end one line. In the fourth line only the first
  // equals sign divides, so the value of d keeps the second one.
  WriteBytes(path, Utf16("a=1\rb=2\nc=3\r\nd=4 = 5") + std::string("\0\0", 2) + Utf16("e=6"));
  CSettingsFile s(wpath.c_str());
  EXPECT_EQ(Value(s, "a"), "1");
  EXPECT_EQ(Value(s, "b"), "2");
  EXPECT_EQ(Value(s, "c"), "3");
  EXPECT_EQ(Value(s, "d"), "4 = 5");
  EXPECT_EQ(Value(s, "e"), "<none>");  // the text ends at the first 0 unit
}

TEST_F(SettingsFixture, ADamagedLineCostsOnlyItself) {
  // A line without an equals sign and one with an empty key are skipped. The key b occurs twice
  // and the later line wins, which leaves two entries.
  WriteBytes(path, Utf16("a=1\r\nno equals here\r\n = keyless\r\nb=2\r\nb=3\r\n"));
  CSettingsFile s(wpath.c_str());
  EXPECT_TRUE(s.WasRead());
  EXPECT_EQ(s.Entries().size(), 2u);
  EXPECT_EQ(Value(s, "a"), "1");
  EXPECT_EQ(Value(s, "b"), "3");
}

TEST_F(SettingsFixture, FailedReadsKeepTheEntries) {
  WriteBytes(path, Utf16("a=1\r\n"));
  CSettingsFile s(wpath.c_str());
  std::string empty = dir.str() + "/empty.ini";
  WriteBytes(empty, "");
  for (const std::string& other : {empty, dir.str() + "/missing.ini"}) {
    SCOPED_TRACE(other);
    // An empty file and a missing one both count as failed reads: Init returns 0 and must not
    // clear what was read before.
    EXPECT_EQ(s.Init(widen(other).c_str()), 0);
    EXPECT_EQ(Value(s, "a"), "1");
  }
}

TEST_F(SettingsFixture, WriterOrdersKeysWithoutMarkAndEndsWithFourZeros) {
  CSettingsFile s;
  // Init returns 0 because there is no file yet, but it still sets the path that Flush writes to.
  s.Init(wpath.c_str());
  s.WriteString(u"b", u"x");
  // A null value is stored as an empty one and written as "a=". The key is added after b, so the
  // expected bytes also show the sorting.
  s.WriteString(u"a", nullptr);
  ASSERT_EQ(s.Flush(), 1);
  EXPECT_FALSE(s.IsDirty());
  EXPECT_EQ(ReadBytes(path), Utf16("a=\r\nb=x\r\n") + kEnd);
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(SettingsFixture, WritesTheLineFormatCannotHoldAreRefused) {
  CSettingsFile s;
  s.Init(wpath.c_str());
  // Each pair would read back as something else. The line break in the first would start a second
  // setting, "k=v" would be divided at its own equals sign, an empty key would be skipped, and a
  // leading ! or [ would turn the line into a comment or a section.
  const char16_t* refused[][2] = {
      {u"login", u"me\r\nsubset_password=x"}, {u"a\nb", u"v"}, {u"k=v", u"v"},
      {u"", u"v"}, {u"!k", u"v"}, {u"[k", u"v"},
      {u"\uFEFFkey", u"v"},  // first in the file it would read back as the mark
  };
  for (const auto& kv : refused) EXPECT_EQ(s.WriteString(kv[0], kv[1]), 0);
  EXPECT_EQ(s.WriteString(u"login", u"me"), 1);
  // The file holds only the accepted pair, so a refused write leaves no trace in the entries.
  ASSERT_EQ(s.Flush(), 1);
  EXPECT_EQ(ReadBytes(path), Utf16("login=me\r\n") + kEnd);
}

TEST_F(SettingsFixture, ValuesTheReaderWouldTrimOrUnquoteAreWrittenQuoted) {
  CSettingsFile s;
  s.Init(wpath.c_str());
  // A leading blank would be trimmed and an outer pair of quotes removed, so a and b get an extra
  // pair. Quotes inside the text and a single quote form no outer pair, so c and d go out as they
  // are.
  s.WriteString(u"a", u" lead");
  s.WriteString(u"b", u"\"q\"");
  s.WriteString(u"c", u"in \"side\" ok");
  s.WriteString(u"d", u"\"");
  ASSERT_EQ(s.Flush(), 1);
  EXPECT_EQ(ReadBytes(path), Utf16("a=\" lead\"\r\nb=\"\"q\"\"\r\nc=in \"side\" ok\r\nd=\"\r\n") + kEnd);
}

// A file in another encoding (a user's edit) is read by its mark or its
// bytes; 8-bit text that is no UTF-8 is refused with its name and is never
// written over.
TEST_F(SettingsFixture, TheTextIsReadByItsMarkOrItsBytes) {
  // Some literals are split so that an escape doesn't take in the next character: \0 followed by 2
  // would be read as octal \02, and \xBF followed by a as a longer hex number.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16("a=\xFC\r\nb=2\r\n")},
      {"UTF-16LE without a mark", Utf16("a=\xFC\r\nb=2\r\n") + kEnd},
      {"UTF-16BE with its mark", std::string("\xFE\xFF\0a\0=\0\xFC\0\r\0\n\0b\0=\0" "2", 19)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" "a=\xC3\xBC\r\nb=2\r\n"},
      {"UTF-8 without a mark", "a=\xC3\xBC\nb=2"},
      {"UTF-8 of four bytes", "a=\xC3\xBC\nb=2\nc=\xF0\x9F\x98\x80"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    CSettingsFile s(wpath.c_str());
    ASSERT_TRUE(s.WasRead());
    EXPECT_TRUE(s.ReadString(u"a", u"") == VXString(u"\u00FC"));
    EXPECT_EQ(Value(s, "b"), "2");
  }
  // Relies on the file still holding the last case of the loop, the only one with a key c. Its
  // four UTF-8 bytes become a surrogate pair.
  EXPECT_TRUE(CSettingsFile(wpath.c_str()).ReadString(u"c", u"") == VXString(u"\U0001F600"));
  const std::string latin1 = "a=\xFC\r\nb=2\r\n";
  WriteBytes(path, latin1);
  std::string log;
  {
    // The pointer lets the constructor run inside TraceOf while the object outlives the lambda.
    // The block ends before the bytes are compared, so a write from the destructor would show up
    // as well.
    std::unique_ptr<CSettingsFile> s;
    log = vxtest::TraceOf([&] { s.reset(new CSettingsFile(wpath.c_str())); });
    EXPECT_FALSE(s->WasRead());
    EXPECT_FALSE(s->MayReplace());
  }
  EXPECT_NE(log.find(path + " is neither 16-bit text nor UTF-8"), std::string::npos) << log;
  EXPECT_EQ(ReadBytes(path), latin1);
}

TEST_F(SettingsFixture, TypedValuesAreStoredAsText) {
  // No file is named here, so the values are written to and read from the entries in memory.
  CSettingsFile s;
  s.WriteFloat(u"f", 1.5);
  s.WriteFloat(u"tiny", -0.0000015);
  s.WriteFloat(u"huge", 1e10);
  s.WriteFloat(u"nan", std::nan(""));
  // A coordinate becomes two keys, with _lat and _lon added, and is cut to whole millionths:
  // 55.7512345678 is stored as 55751234 and comes back as 55.751234.
  s.WriteCoord(u"home", GEO_POINT{55.7512345678, 37.6});
  s.WriteInt(u"i", -42);
  s.WriteBool(u"t", true);
  s.WriteBool(u"n", false);
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {// Millionths where they hold the value exactly; otherwise a real in exponent form, so
               // every float comes back equal; NaN is not stored.
               {"f", "1500000"},        {"tiny", "-1.5e-06"},     {"huge", "1e+10"},
               {"nan", "<none>"},       {"home_lat", "55751234"}, {"home_lon", "37600000"},
               {"i", "-42"},            {"t", "1"},              {"n", "0"}};
  for (const Case& c : cases) EXPECT_EQ(Value(s, c.key), c.text) << c.key;
  EXPECT_DOUBLE_EQ(s.ReadFloat(u"f", 0), 1.5);
  GEO_POINT home = s.ReadCoord(u"home", GEO_POINT{0, 0});
  EXPECT_DOUBLE_EQ(home.lat, 55.751234);
  EXPECT_DOUBLE_EQ(home.lon, 37.6);
}

TEST_F(SettingsFixture, TypedReadsFollowTheIntegerReader) {
  CSettingsFile s;
  s.WriteString(u"octal", u"010");
  s.WriteString(u"hex", u"0x1F");
  s.WriteString(u"word", u"yes");
  EXPECT_EQ(s.ReadInt(u"octal", 0), 8);
  EXPECT_EQ(s.ReadInt(u"hex", 0), 31);
  // The default applies only to a missing key. The key is present here, and text without a number
  // reads as 0, not 7; for the same reason ReadBool gives false although its default is true.
  EXPECT_EQ(s.ReadInt(u"word", 7), 0);
  EXPECT_FALSE(s.ReadBool(u"word", true));
  EXPECT_EQ(s.ReadInt(u"missing", 7), 7);
  EXPECT_DOUBLE_EQ(s.ReadFloat(u"missing", 0.25), 0.25);
  // Even the default passes through millionths: 1.23456789 comes back as 1.234567, while -2.5 is
  // exact and stays the same.
  GEO_POINT p = s.ReadCoord(u"missing", GEO_POINT{1.23456789, -2.5});
  EXPECT_DOUBLE_EQ(p.lat, 1.234567);
  EXPECT_DOUBLE_EQ(p.lon, -2.5);
}

TEST_F(SettingsFixture, TruncatedFileKeepsTheOtherSettings) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
  std::string bytes = Utf16(text);
  // The last line is key19=value19. Nine bytes less removes CR, LF, 1 and 9 at two bytes each, and
  // the high byte of the e, so the text stops in the middle of a unit.
  WriteBytes(path, bytes.substr(0, bytes.size() - 9));  // inside the last line, on half a unit
  CSettingsFile s(wpath.c_str());
  ASSERT_TRUE(s.WasRead());
  s.WriteString(u"key3", u"changed");
  ASSERT_EQ(s.Flush(), 1);
  CSettingsFile again(wpath.c_str());
  EXPECT_EQ(Value(again, "key3"), "changed");
  // The loop stops before key19, whose value was cut, and passes over key3, which was changed on
  // purpose.
  for (int i = 0; i < 19; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(Value(again, ("key" + std::to_string(i)).c_str()), "value" + std::to_string(i));
  }
}

bool FailWrite(VxDurableStep step, const vxchar*) { return step == VxDurableStep::Write; }

TEST_F(SettingsFixture, FailedFlushKeepsTheOldFileAndTheDirtyFlag) {
  std::string old = Utf16("a=1\r\n") + kEnd;
  WriteBytes(path, old);
  CSettingsFile s(wpath.c_str());
  s.WriteInt(u"a", 2);
  vx_set_durable_fault_hook(FailWrite);
  EXPECT_EQ(s.Flush(), 0);
  EXPECT_TRUE(s.IsDirty());
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_FALSE(std::filesystem::exists(temp));
  vx_set_durable_fault_hook(nullptr);
  // Nothing is written to the entries between the two calls: the dirty flag kept by the failed
  // flush is what makes this one save.
  EXPECT_EQ(s.Flush(), 1);
  EXPECT_EQ(ReadBytes(path), Utf16("a=2\r\n") + kEnd);
}

TEST_F(SettingsFixture, CleanFlushTouchesNoFile) {
  CSettingsFile s(wpath.c_str());
  // With nothing changed, Flush reports success without creating the missing file.
  EXPECT_EQ(s.Flush(), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The child stops dead just before the chosen step of the durable replace.
VxDurableStep g_kill_at = VxDurableStep::Open;
bool KillAtChosenStep(VxDurableStep step, const vxchar*) {
  if (step == g_kill_at) raise(SIGKILL);
  return false;
}

// Killed before the rename, a save leaves the old file (or, on a first save,
// no file: the lone temporary is an unfinished save, which the next reader
// deletes unread); killed after it, the new file. Never anything else.
TEST_F(SettingsFixture, ProcessKilledAtAnyStepLeavesTheOldOrTheNewFile) {
  const VxDurableStep steps[] = {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync,
                                 VxDurableStep::Rename, VxDurableStep::FolderSync};
  for (bool hadOldFile : {true, false}) {
    for (VxDurableStep step : steps) {
      SCOPED_TRACE(::testing::Message() << "old file " << hadOldFile << ", step " << static_cast<int>(step));
      std::filesystem::remove(path);
      // A kill before the rename can leave a temporary beside the old file, so both are removed to
      // start each round alike.
      std::filesystem::remove(temp);
      if (hadOldFile) WriteBytes(path, Utf16("a=old\r\nb=kept\r\n") + kEnd);
      g_kill_at = step;
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        CSettingsFile s;
        s.Init(wpath.c_str());
        s.WriteString(u"a", u"new");
        s.WriteString(u"c", u"added");
        // Set after Init, so only Flush meets the hook. Init has by then read the old file, which
        // is how b gets into the new one.
        vx_set_durable_fault_hook(KillAtChosenStep);
        s.Flush();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The child must have died from the signal. A normal exit would mean that Flush never
      // reached the chosen step.
      ASSERT_TRUE(WIFSIGNALED(status));
      // Reading also deletes a lone temporary, so this object must exist before the checks on the
      // files below.
      CSettingsFile s(wpath.c_str());
      const bool committed = step == VxDurableStep::FolderSync;
      if (committed) {
        EXPECT_TRUE(s.WasRead());
        EXPECT_EQ(Value(s, "a"), "new");
        EXPECT_EQ(Value(s, "c"), "added");
        EXPECT_EQ(Value(s, "b"), hadOldFile ? "kept" : "<none>");
      } else if (hadOldFile) {
        EXPECT_TRUE(s.WasRead());
        EXPECT_EQ(Value(s, "a"), "old");
        EXPECT_EQ(Value(s, "b"), "kept");
        EXPECT_EQ(Value(s, "c"), "<none>");
      } else {
        EXPECT_FALSE(s.WasRead());
        EXPECT_TRUE(s.Entries().empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(temp));  // deleted, never promoted
        EXPECT_TRUE(s.MayReplace());                  // a first run: nothing to lose
      }
    }
  }
}

// A temporary left without its file may hold anything (here half a line):
// it is never taken as the settings.
TEST_F(SettingsFixture, LoneTemporaryIsDeletedNotRead) {
  WriteBytes(temp, Utf16("a=trunc"));
  CSettingsFile s(wpath.c_str());
  EXPECT_FALSE(s.WasRead());
  EXPECT_EQ(Value(s, "a"), "<none>");
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Whatever keeps a key first, written and read again, it comes back as it
// went out: a key the file would change is refused, so what is written
// always reads back the same.
TEST_F(SettingsFixture, EveryAcceptedKeyReadsBackUnchanged) {
  // The test doesn't fix which of these keys are accepted, only that an accepted one comes back
  // unchanged and a refused one leaves no entry.
  const char16_t* keys[] = {u"\uFEFFkey", u"\uFEFF", u"a\uFEFF", u"k"};
  for (const char16_t* key : keys) {
    std::filesystem::remove(path);
    int accepted = 0;
    {
      CSettingsFile s;
      s.Init(wpath.c_str());
      accepted = s.WriteString(key, u"v");
      // Flush returns 1 for a refused key too, since there is then nothing to save.
      ASSERT_EQ(s.Flush(), 1);
    }
    CSettingsFile back(wpath.c_str());
    EXPECT_EQ(back.Entries().size(), accepted ? 1u : 0u);
    if (accepted) {
      EXPECT_EQ(back.Entries().begin()->first, VXString(key));
    }
  }
}

// Each allocation of a flush fails in turn: the flush reports 1 only with
// every entry written, and on 0 the old file stays and the entries stay
// dirty for a later try.
TEST_F(SettingsFixture, FlushUnderAllocationFailureIsHonest) {
  const std::string old = Utf16("a=old\r\n") + kEnd;
  std::unique_ptr<CSettingsFile> s;
  int result = 0;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        // The check drops the object, and a successful flush replaces the file, so both are set up
        // again for each run.
        WriteBytes(path, old);
        s.reset(new CSettingsFile(wpath.c_str()));
        for (int i = 0; i < 40; ++i) s->WriteInt(widen("key" + std::to_string(i)).c_str(), i);
      },
      [&] { result = s->Flush(); },
      [&](const vxtest::SweepRun& run) {
        // Flush has to turn a failed allocation into a result of 0 and not let the exception out.
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_FALSE(std::filesystem::exists(temp)) << run.n;
        if (result) {
          CSettingsFile back(wpath.c_str());
          // The 40 new keys and the old a, which the constructor read from the file.
          EXPECT_EQ(back.Entries().size(), 41u) << run.n;
          EXPECT_FALSE(s->IsDirty());
        } else {
          EXPECT_EQ(ReadBytes(path), old) << run.n;
          EXPECT_TRUE(s->IsDirty()) << run.n;
        }
        s.reset();
      });
  // Guards against a sweep that hardly failed anything. The result checked next is that of the
  // last run, which has to be a flush that succeeded.
  EXPECT_GT(sweep.failing_runs, 5u);
  EXPECT_EQ(result, 1);
}

// Each allocation of a read fails in turn: the read gives every entry or
// fails with the entries as they were, and the file is untouched.
TEST_F(SettingsFixture, ReadUnderAllocationFailureIsHonest) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const std::string bytes = Utf16(text) + kEnd;
  WriteBytes(path, bytes);
  std::unique_ptr<CSettingsFile> s;
  int result = 0;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        s.reset(new CSettingsFile());
        // An entry that isn't in the file shows which way the read went: a failed Init keeps it, a
        // successful one replaces all entries, which gives 40 and not 41.
        s->WriteString(u"before", u"1");
      },
      [&] { result = s->Init(wpath.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (result) {
          EXPECT_EQ(s->Entries().size(), 40u) << run.n;
          EXPECT_EQ(Value(*s, "key39"), "39");
        } else {
          EXPECT_EQ(Value(*s, "before"), "1") << run.n;
        }
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(s->MayReplace(), result == 1) << run.n;  // a failed read guards the file
        s.reset();
      });
  EXPECT_GT(sweep.failing_runs, 10u);
  EXPECT_EQ(result, 1);
}

// The path hook is a plain function, so it finds the folder through this pointer. It points to a
// local of the test and is valid only while that test runs.
vxtest::TempDir* g_documents = nullptr;
void InDocuments(vxchar* out, const vxchar* name) {
  vx_wstring full = widen(g_documents->str() + "/") + name;
  // The extra unit copies the terminating zero. No length is passed in, so the buffer of the
  // caller must have room for the whole path.
  std::char_traits<vxchar>::copy(out, full.c_str(), full.size() + 1);
}

TEST(SettingsRegistry, SharedObjectFollowsTheNamedFile) {
  vxtest::TempDir documents;
  g_documents = &documents;
  vx_set_settings_path_hook(InDocuments);
  WriteBytes(documents.str() + "/default.ini", Utf16("lang=en\r\n"));

  TSettingsRegistry missing(u"settings.ini");
  // There is no settings.ini yet, so opening it fails; default.ini, opened next, exists and is
  // read.
  EXPECT_EQ(missing.Open(u""), 0);
  TSettingsRegistry defaults(u"default.ini");
  EXPECT_EQ(defaults.Open(u""), 1);
  WriteBytes(documents.str() + "/default.ini", Utf16("lang=de\r\n"));
  TSettingsRegistry same(u"default.ini");
  EXPECT_EQ(same.Open(u""), 1);
  // The file now says de, but the name is the one already read, so the second object gets the
  // entries held in memory.
  EXPECT_EQ(narrow(same.ReadString(u"lang", u"")), "en");  // not read again

  TSettingsRegistry user(u"settings.ini");
  // The name changes to a file that doesn't exist. Open returns 0, and the entries read from
  // default.ini stay.
  EXPECT_EQ(user.Open(u""), 0);
  TSettingsRegistry userAgain(u"settings.ini");
  EXPECT_EQ(userAgain.Open(u""), 0);  // it was never read
  EXPECT_EQ(user.WriteInt(u"volume", 7), 1);
  EXPECT_EQ(user.Flush(), 1);
  // This is why lang=en is in the new file: the first save of settings.ini carries the defaults
  // along with the one value written here.
  EXPECT_EQ(ReadBytes(documents.str() + "/settings.ini"), Utf16("lang=en\r\nvolume=7\r\n") + kEnd);
  // Removed before documents goes out of scope, so the hook can't run with a dangling pointer. The
  // checks above are all EXPECT, which don't leave the test early.
  vx_set_settings_path_hook(nullptr);
}

}  // namespace
