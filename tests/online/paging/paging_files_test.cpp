// The paging client's files: "messhistory.txt" and "profile.dat" against the
// tests' own Python reader and writer of their byte tables, the byte
// examples checked by hand, random histories round-tripped, saves killed at
// each durable step and swept for allocation failures; "operators.txt", the
// advanced information and the news records the information shower queues.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controller/info_shower.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/durable_file.h"
#include "mapview/monitoring/monitoring_container.h"
#include "online/paging/information_profile.h"
#include "online/paging/message_history.h"
#include "online/paging/paging_records.h"
#include "support/alloc_sweep.h"
#include "support/run_command.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;
typedef std::vector<unsigned char> Bytes;

// A file that can't be opened gives an empty vector and no error, so a comparison with expected
// bytes fails instead of the read itself.
Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes are on disk before the next line loads the file.
void Put(const fs::path& p, const Bytes& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Shifting puts the low byte first whatever the byte order of the machine: 0x7FFFFFFF becomes FF
// FF FF 7F.
void Le32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Copies the bit pattern with memcpy, which avoids the undefined behaviour of reading a double
// through an integer pointer. 1.0 becomes six zero bytes, then F0 3F.
void LeDouble(Bytes& out, double d) {
  uint64_t bits = 0;
  memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

// JSON text of a wide string, every unit outside printable ASCII escaped.
std::string Json(const VXString& s) {
  std::string out = "\"";
  for (vxchar c : s) {
    // The single quote is escaped too, because Python() wraps the whole JSON in single quotes for
    // the shell and a bare one would end the argument early.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '\'') {
      out += char(c);
    } else {
      // Six characters and the terminating zero fit in the eight bytes. A surrogate pair comes out
      // as two escapes, which is how JSON writes it.
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
      out += buf;
    }
  }
  return out + "\"";
}

// Runs the script on one file and returns its output. An empty json adds no argument, as the read
// commands need none. The status is checked with EXPECT because ASSERT can't be used in a function
// that returns a value, so the output comes back even after a failure.
std::string Python(const std::string& command, const fs::path& file, const std::string& json = "") {
  int status = -1;
  std::string cmd = std::string(VX_PYTHON " " VX_PAGING_FILES_PY " ") + command + " " + file.string();
  if (!json.empty()) cmd += " '" + json + "'";
  const std::string out = vxtest::RunCommand(cmd, &status);
  EXPECT_EQ(status, 0) << cmd;
  return out;
}

std::string EntryJson(int code, double time, bool outgoing, const VXString& peer, const VXString& text) {
  char t[40];
  // Seventeen significant digits are enough for a double to come back from text with the same
  // bits, and HistoryLines() later compares times by their bits.
  snprintf(t, sizeof t, "%.17g", time);
  return "[" + std::to_string(code) + ", " + t + ", " + (outgoing ? "true" : "false") + ", " + Json(peer) + ", " +
         Json(text) + "]";
}

// Four hex digits a unit, so "ab" is 00610062. An empty string becomes a dash, which keeps the
// number of space-separated fields in a line constant.
std::string UnitsHex(const VXString& s) {
  std::string out;
  char buf[8];
  for (vxchar c : s) snprintf(buf, sizeof buf, "%04x", unsigned(c)), out += buf;
  return out.empty() ? "-" : out;
}

// The history as the Python reader prints it.
std::string HistoryLines(const CLogContainer& h) {
  std::string out = "ok";
  for (size_t i = 0; i < h.size(); ++i) {
    uint64_t bits = 0;
    // The time is printed as its 64 bits, so a difference in the last bit shows up that a rounded
    // decimal could hide. 46020.5 prints as 40e6789000000000.
    memcpy(&bits, &h[i].time, 8);
    char head[64];
    snprintf(head, sizeof head, "\n%d %016llx %d ", h[i].code, (unsigned long long)bits, h[i].outgoing ? 1 : 0);
    out += head + UnitsHex(h[i].peer) + " " + UnitsHex(h[i].text);
  }
  return out;
}

// Field by field, with times compared exactly: a save and a load must not change a single bit.
// Order counts as well, since messages are matched by index.
bool Same(const CLogContainer& a, const CLogContainer& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].time != b[i].time || a[i].outgoing != b[i].outgoing || a[i].peer != b[i].peer ||
        a[i].text != b[i].text)
      return false;
  return true;
}

// Gives each test its own folder and the two file paths in it. The members must stay in this
// order, because both paths are initialised from dir.
class PagingFiles : public ::testing::Test {
 protected:
  // The hook is global to the process. Left set after a test, it would make the saves of the
  // following tests fail.
  void TearDown() override { vx_set_durable_fault_hook(nullptr); }
  VXString Path(const fs::path& p) const { return vxtest::Wide(p.string()); }

  vxtest::TempDir dir;
  fs::path history = dir.path() / "messhistory.txt";
  fs::path profile = dir.path() / "profile.dat";
};

// ---- the message history ----

TEST_F(PagingFiles, AnEmptyHistoryIsTwelveBytesAndLoadsAsNothing) {
  CLogContainer empty;
  ASSERT_TRUE(empty.SaveToFile(Path(history).c_str()));
  // Four fixed bytes, the version 2 and a message count of zero, each number in four bytes with
  // the low one first.
  EXPECT_EQ(Read(history), (Bytes{0x00, 0xFF, 0x00, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0}));
  CLogContainer held;
  // A message is put in beforehand so that the load has something to replace; an empty container
  // would pass even if the load did nothing.
  held.AddMessage(1.0, 6, u"x", u"y", true);
  ASSERT_TRUE(held.LoadFromFile(Path(history).c_str()));
  EXPECT_EQ(held.size(), 0u);
  EXPECT_EQ(Python("history-read", history), "ok");
}

TEST_F(PagingFiles, AReceivedMessageIsTheTwentyEightBytesOfItsTable) {
  const double t = 46020.5;
  CLogContainer h;
  h.AddMessage(t, 6, u"ab", u"c", false);
  ASSERT_TRUE(h.SaveToFile(Path(history).c_str()));
  // The twelve header bytes with a count of 1, then the start of the message: a byte 1 and the
  // code 6 in four bytes.
  Bytes expected = {0x00, 0xFF, 0x00, 0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 1, 6, 0, 0, 0};
  LeDouble(expected, t);
  // The outgoing flag 0, then each string as a count of units and the units themselves. The
  // message adds up to 1 + 4 + 8 + 1 + (4 + 4) + (4 + 2) = 28 bytes.
  const Bytes rest = {0, 2, 0, 0, 0, 'a', 0, 'b', 0, 1, 0, 0, 0, 'c', 0};
  expected.insert(expected.end(), rest.begin(), rest.end());
  ASSERT_EQ(expected.size(), 12u + 28);
  EXPECT_EQ(Read(history), expected);
  EXPECT_EQ(Python("history-read", history), "ok\n6 40e6789000000000 0 00610062 0063");
}

// Each case is written by Python, damaged if the case says so, and then read by both sides. The
// two readers must agree on what survives as well as on whole files.
TEST_F(PagingFiles, PythonWrittenHistoriesLoadByThePartsRules) {
  const std::string m1 = EntryJson(6, 45000.25, false, u"Anna", u"hello");
  const std::string m2 = EntryJson(11, 45000.5, true, u"group", u"Rue A; Rue B");
  const std::string m3 = EntryJson(6, 45001.0, false, u"Boris", u"the third, cut");
  struct Case {
    const char* what;
    std::string spec;
    // Nine bytes fall inside the last text, "the third, cut", whose 14 units take 28 bytes. The
    // third message is lost and the two before it stay.
    size_t cut;  // bytes dropped from the end
    bool hugeCount;
    bool ok;
    size_t messages;
  } cases[] = {
      {"three whole", "{\"entries\": [" + m1 + ", " + m2 + ", " + m3 + "]}", 0, false, true, 3},
      {"cut in the third", "{\"entries\": [" + m1 + ", " + m2 + ", " + m3 + "]}", 9, false, true, 2},
      {"absent entries skipped", "{\"entries\": [null, " + m1 + ", null, " + m2 + "]}", 0, false, true, 2},
      {"version 1", "{\"version\": 1, \"entries\": [" + m1 + "]}", 0, false, false, 0},
      {"count beyond the entries", "{\"entries\": [" + m1 + "]}", 0, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Python("history-write", history, c.spec);
    Bytes bytes = Read(history);
    bytes.resize(bytes.size() - c.cut);
    // The count occupies bytes 8 to 11, so this makes it 0xFFFFFFFF. The load is expected to take
    // the one message that is there and still succeed.
    if (c.hugeCount) std::fill(bytes.begin() + 8, bytes.begin() + 12, 0xFF);
    Put(history, bytes);
    CLogContainer h;
    // This message tells the outcomes apart: a refused file must leave it in place, an accepted
    // one must replace it.
    h.AddMessage(1.0, 6, u"old", u"kept", true);
    EXPECT_EQ(h.LoadFromFile(Path(history).c_str()), c.ok);
    const std::string python = Python("history-read", history);
    // After a refusal there is nothing from the file to compare, so the old message is checked and
    // the Python reader must refuse the file as well.
    if (!c.ok) {
      ASSERT_EQ(h.size(), 1u);
      EXPECT_EQ(h[0].peer, u"old");
      EXPECT_EQ(python, "refused");
      continue;
    }
    EXPECT_EQ(h.size(), c.messages);
    EXPECT_EQ(HistoryLines(h), python);
  }
}

// Lengths in a file are outside data. Each one here claims far more than the bytes that follow,
// and the load must notice before it reserves memory or reads on.
TEST_F(PagingFiles, CountsAndLengthsBeyondTheBytesLeftAreNeverAllocatedFor) {
  Bytes head = {0x00, 0xFF, 0x00, 0xFF, 2, 0, 0, 0};
  Bytes longText = head;
  // Two messages are promised, but the bytes end inside the first one.
  Le32(longText, 2);
  longText.insert(longText.end(), {1, 6, 0, 0, 0});
  LeDouble(longText, 1.0);
  longText.push_back(0);
  Le32(longText, 0x7FFFFFFF);  // 4 GiB of peer
  longText.insert(longText.end(), {'a', 0});
  Bytes overflow = longText;
  // The last two bytes are the lone unit, so the four before them, from size - 6 to size - 3, are
  // the peer's length. It becomes 0x80000000; doubled in 32 bits it would look like an empty
  // string that fits.
  overflow[overflow.size() - 6] = 0x00, overflow[overflow.size() - 5] = 0x00;
  overflow[overflow.size() - 4] = 0x00, overflow[overflow.size() - 3] = 0x80;  // 2 x count is 0 in 32 bits
  const Bytes* files[] = {&longText, &overflow};
  for (const Bytes* b : files) {
    Put(history, *b);
    CLogContainer h;
    // The header is whole, so the load succeeds; the broken message is dropped and nothing
    // remains.
    EXPECT_TRUE(h.LoadFromFile(Path(history).c_str()));
    EXPECT_EQ(h.size(), 0u);
  }
  // This file ends inside the count. Without a whole header the load fails, unlike a file that is
  // cut in a message.
  Bytes shortFile(head.begin(), head.end());
  shortFile.push_back(0);
  Put(history, shortFile);
  CLogContainer h;
  EXPECT_FALSE(h.LoadFromFile(Path(history).c_str())) << "11 bytes";
  EXPECT_FALSE(h.LoadFromFile(Path(dir.path() / "missing.txt").c_str()));
}

TEST_F(PagingFiles, MessagesOfAPeerAreFoundWithoutRegardToCase) {
  CLogContainer h;
  h.AddMessage(1, 6, u"Anna", u"1", false);
  h.AddMessage(2, 6, u"boris", u"2", true);
  h.AddMessage(3, 11, u"ANNA", u"3", true);
  // Null strings are accepted and stored as empty ones, which the check of out[3] below confirms.
  h.AddMessage(4, 6, nullptr, nullptr, false);
  vx_vector<PagingMessage*> out;
  // The matches come in the order they were added: "Anna" and "ANNA" are the first and third
  // messages.
  ASSERT_EQ(h.GetMessagesByInstId(u"anna", out), 2);
  EXPECT_EQ(out[0]->text, u"1");
  EXPECT_EQ(out[1]->text, u"3");
  // A null id matches every message, the one with the empty peer included. The earlier two results
  // are replaced, not added to.
  EXPECT_EQ(h.GetMessagesByInstId(nullptr, out), 4);
  EXPECT_EQ(out[3]->peer, u"");
  EXPECT_EQ(h.GetMessagesByInstId(u"nobody", out), 0);
  // No match also empties the vector, so a caller never sees the results of an earlier search.
  EXPECT_TRUE(out.empty());
}

TEST_F(PagingFiles, RandomHistoriesRoundTripAndReadTheSameInPython) {
  // The fixed seed lets a failing round be repeated with the same build.
  std::mt19937 random(163);
  for (int round = 0; round < 6; ++round) {
    CLogContainer h;
    for (unsigned i = 0, n = random() % 7; i < n; ++i) {
      VXString peer, text;
      // Units run from 0x20 to 0x51F, so Latin, Greek and Cyrillic letters occur. Zero can't,
      // which matters because the strings are passed by c_str() and would end there.
      for (unsigned k = 0, m = random() % 6; k < m; ++k) peer.push_back(char16_t(0x20 + random() % 0x500));
      // From 1 to 0xD000: again no zero, and below the surrogates that begin at 0xD800, so no
      // unpaired one is produced. Line ends and control characters are possible.
      for (unsigned k = 0, m = random() % 12; k < m; ++k) text.push_back(char16_t(1 + random() % 0xD000));
      // Most fractions of 86400 have no exact binary form, so these times fill the low bits of the
      // double and would expose any rounding on the way to the file.
      h.AddMessage(40000 + random() % 10000 + (random() % 86400) / 86400.0, random() % 2 ? 6 : 11, peer.c_str(),
                   text.c_str(), random() % 2);
    }
    ASSERT_TRUE(h.SaveToFile(Path(history).c_str()));
    const Bytes first = Read(history);
    EXPECT_EQ(HistoryLines(h), Python("history-read", history)) << round;
    CLogContainer back;
    ASSERT_TRUE(back.LoadFromFile(Path(history).c_str()));
    EXPECT_TRUE(Same(h, back)) << round;
    // Saving what was loaded must give the same bytes again. This catches a loss that both the
    // writer and the comparison in Same() would overlook.
    ASSERT_TRUE(back.SaveToFile(Path(history).c_str()));
    EXPECT_EQ(Read(history), first) << round;
  }
}

// ---- the profile ----

TEST_F(PagingFiles, ProfilesByTheirTableShortOnesRefusedDamagedOnesKeptToTheDamage) {
  // One byte short of the two words every profile needs, the version and the length of the text.
  // The refusal must leave the text that was set before.
  Put(profile, Bytes{1, 0, 0, 0, 0, 0, 0});
  InformationProfile p;
  p.text = u"kept";
  EXPECT_FALSE(p.LoadFromFile(Path(profile).c_str())) << "7 bytes";
  EXPECT_EQ(p.text, u"kept");
  // The text is empty and the file ends before a count of strings. That is accepted as a profile
  // without strings.
  Put(profile, Bytes{1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(p.LoadFromFile(Path(profile).c_str())) << "8 bytes";
  EXPECT_EQ(p.text, u"");
  EXPECT_TRUE(p.strings.empty());

  // A string is given as name, mask, kind and a list of named values. The first has no values, so
  // the empty list is covered too.
  const std::string spec =
      "{\"text\": \"me\", \"strings\": [[\"Busy\", 4, 0, []], [\"Mood\", 24, 2, [[\"calm\", 8], [\"angry\", 16]]],"
      " [\"Hidden\", 32, 1, [[\"x\", 32]]]]}";
  Python("profile-write", profile, spec);
  ASSERT_TRUE(p.LoadFromFile(Path(profile).c_str()));
  EXPECT_EQ(p.text, u"me");
  ASSERT_EQ(p.strings.size(), 3u);
  EXPECT_EQ(p.strings[1].name, u"Mood");
  EXPECT_EQ(p.strings[1].mask, 24u);
  EXPECT_EQ(p.strings[1].kind, 2u);
  ASSERT_EQ(p.strings[1].values.size(), 2u);
  EXPECT_EQ(p.strings[1].values[1].name, u"angry");
  EXPECT_EQ(p.strings[1].values[1].value, 16u);
  const std::string whole = Python("profile-read", profile);
  ASSERT_TRUE(p.SaveToFile(Path(dir.path() / "again.dat").c_str()));
  EXPECT_EQ(Python("profile-read", dir.path() / "again.dat"), whole);
  // Beyond the equal reading, our writer must produce exactly the bytes that the Python writer
  // did.
  EXPECT_EQ(Read(dir.path() / "again.dat"), Read(profile));

  Bytes cut = Read(profile);
  // The third string can no longer be read whole and is dropped, while the text and the first two
  // strings stay.
  cut.resize(cut.size() - 3);  // inside the third string
  Put(profile, cut);
  ASSERT_TRUE(p.LoadFromFile(Path(profile).c_str()));
  EXPECT_EQ(p.strings.size(), 2u);
  Bytes version2 = Read(dir.path() / "again.dat");
  // The first byte is the low one of the version. A version other than 1 is refused, and the two
  // strings of the previous load remain.
  version2[0] = 2;
  Put(profile, version2);
  EXPECT_FALSE(p.LoadFromFile(Path(profile).c_str()));
  EXPECT_EQ(p.strings.size(), 2u);
  // Text length 0, one string with an empty name, and the two words that come before its count of
  // values. The count is appended below.
  Bytes hugeValues = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  // A size check done in 32 bits would compute zero bytes and let the count through. The string
  // must be dropped instead, with no attempt to hold half a billion values.
  Le32(hugeValues, 0x20000000);  // 8 x count is 0 in 32 bits
  Put(profile, hugeValues);
  ASSERT_TRUE(p.LoadFromFile(Path(profile).c_str()));
  EXPECT_TRUE(p.strings.empty());
}

// ---- durable saves ----

template <class Store>
void FillHistory(Store& h, int n) {
  // The messages differ in time and alternate in direction. Histories of different n share their
  // beginning and differ in length, which is enough for Same() to tell them apart.
  for (int i = 0; i < n; ++i) h.AddMessage(45000 + i, 6, u"peer", u"a text of some length", i % 2);
}

TEST_F(PagingFiles, AFailedSaveSaysSoAndKeepsTheOldFiles) {
  CLogContainer old, fresh;
  FillHistory(old, 2);
  FillHistory(fresh, 5);
  InformationProfile oldProfile, freshProfile;
  oldProfile.text = u"old";
  freshProfile.text = u"new";
  ASSERT_TRUE(old.SaveToFile(Path(history).c_str()));
  ASSERT_TRUE(oldProfile.SaveToFile(Path(profile).c_str()));
  const Bytes before = Read(history), beforeProfile = Read(profile);
  // Each step is made to fail in turn, for both stores, against files that already exist. A save
  // must return false and leave those files byte for byte as they were.
  for (VxDurableStep step : vxtest::kSaveSteps) {
    if (step == VxDurableStep::FolderSync) continue;  // the file is already in place
    // The hook is a plain function pointer, so the lambda can't capture the step. A static local
    // can be read without a capture.
    static VxDurableStep failing;
    failing = step;
    vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) { return s == failing; });
    EXPECT_FALSE(fresh.SaveToFile(Path(history).c_str())) << int(step);
    EXPECT_FALSE(freshProfile.SaveToFile(Path(profile).c_str())) << int(step);
    // Cleared within the loop, so the failure is confined to the two saves above.
    vx_set_durable_fault_hook(nullptr);
    EXPECT_EQ(Read(history), before);
    EXPECT_EQ(Read(profile), beforeProfile);
  }
  // The folder may hold just the history and the profile. A temporary file left by any failed step
  // would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no temporary left";
  EXPECT_FALSE(fresh.SaveToFile(Path(dir.path() / "no" / "such.txt").c_str()));
}

TEST_F(PagingFiles, AKillAtEachStepOfEitherSaveLeavesTheOldOrTheNewFileWhole) {
  CLogContainer old, fresh;
  FillHistory(old, 2);
  FillHistory(fresh, 40);
  InformationProfile oldProfile, freshProfile;
  oldProfile.text = u"old";
  freshProfile.text = u"new";
  freshProfile.strings.resize(3);
  // The old files are written anew for each step, because the kill before it may already have put
  // the new ones in place.
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    ASSERT_TRUE(old.SaveToFile(Path(history).c_str()));
    ASSERT_TRUE(oldProfile.SaveToFile(Path(profile).c_str()));
    vxtest::RunKilledAt(step, [&] { fresh.SaveToFile(Path(history).c_str()); });
    vxtest::RunKilledAt(step, [&] { freshProfile.SaveToFile(Path(profile).c_str()); });
    CLogContainer back;
    ASSERT_TRUE(back.LoadFromFile(Path(history).c_str()));
    EXPECT_TRUE(Same(back, old) || Same(back, fresh));
    InformationProfile backProfile;
    ASSERT_TRUE(backProfile.LoadFromFile(Path(profile).c_str()));
    // The three strings are checked along with the text, so a new profile cut after its text
    // doesn't pass as whole.
    EXPECT_TRUE(backProfile.text == u"old" || (backProfile.text == u"new" && backProfile.strings.size() == 3));
    // This relies on the order of the steps in the enum. From the folder sync on, the new file has
    // its final name, so finding the old one would be an error.
    if (step >= VxDurableStep::FolderSync) {
      EXPECT_TRUE(Same(back, fresh));
      EXPECT_EQ(backProfile.text, u"new");
    }
  }
}

TEST_F(PagingFiles, AllocationFailuresInLoadAndSaveGiveAnHonestResultAndLoseNothing) {
  CLogContainer source;
  FillHistory(source, 4);
  ASSERT_TRUE(source.SaveToFile(Path(history).c_str()));
  const Bytes saved = Read(history);
  // Built outside the sweep, so that the injected failures fall in the load or save under test and
  // not in making its argument.
  const VXString path = Path(history);
  CLogContainer held;
  bool result = false;
  // A load that ran out of memory holds less than the file: its save must
  // not write over the user's history at shutdown.
  vxtest::AllocSweep(
      [&] {
        // Every run starts from the same single message, whatever the run before left behind.
        held.Clear();
        held.AddMessage(1, 6, u"old", u"kept", true);
      },
      [&] { result = held.LoadFromFile(path.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (result) {
          EXPECT_TRUE(Same(held, source)) << run.n;  // never a history cut short by memory
        } else {
          // Failure is acceptable only if an allocation was really made to fail. The message from
          // the setup must then still be there.
          EXPECT_TRUE(run.injected);
          ASSERT_EQ(held.size(), 1u) << run.n;
          EXPECT_EQ(held[0].peer, u"old");
          EXPECT_FALSE(held.SaveToFile(Path(dir.path() / "over.txt").c_str())) << "the unread file is kept";
        }
      });
  // The source equals what is already on disk, so the same comparison serves both outcomes: a
  // finished save writes these bytes and a failed one must leave them.
  vxtest::AllocSweep([] {}, [&] { result = source.SaveToFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(result || run.injected);
                       EXPECT_EQ(Read(history), saved) << run.n;
                     });

  InformationProfile p;
  p.text = u"me";
  // One string stays empty and the other gets a name and a value, so the sweep also passes through
  // the allocations of the nested list.
  p.strings.resize(2);
  p.strings[1].name = u"Mood";
  p.strings[1].values.push_back({u"calm", 8});
  const VXString ppath = Path(profile);
  ASSERT_TRUE(p.SaveToFile(ppath.c_str()));
  const Bytes psaved = Read(profile);
  InformationProfile q;
  vxtest::AllocSweep(
      [&] {
        q.text = u"old";
        q.strings.clear();
      },
      [&] { result = q.LoadFromFile(ppath.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (result) {
          EXPECT_EQ(q.text, u"me");
          ASSERT_EQ(q.strings.size(), 2u) << run.n;
          EXPECT_EQ(q.strings[1].values.size(), 1u);
        } else {
          // Text and strings must change together or not at all; a new text with the old strings
          // would be a half-finished load.
          EXPECT_EQ(q.text, u"old") << run.n;
          EXPECT_TRUE(q.strings.empty());
          EXPECT_FALSE(q.SaveToFile(Path(dir.path() / "over.dat").c_str()));
        }
      });
  vxtest::AllocSweep([] {}, [&] { result = p.SaveToFile(ppath.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(result || run.injected);
                       EXPECT_EQ(Read(profile), psaved) << run.n;
                     });
}

// ---- operators, advanced information, news ----

TEST_F(PagingFiles, OperatorsAreTheNonEmptyLinesAsTheyStand) {
  // Lines end at a carriage return followed by a line feed. The first case splits into "op1", an
  // empty line and " op2"; the empty one is dropped and the leading space is kept.
  const fs::path file = dir.path() / "operators.txt";
  const struct {
    const char* what;
    std::u16string text;
    std::vector<std::u16string> operators;
  } cases[] = {
      {"an empty line between, no final line end", u"op1\r\n\r\n op2", {u"op1", u" op2"}},
      {"a final line end, a lone line feed kept", u"a\nb\r\n", {u"a\nb"}},
      {"nothing", u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The byte order mark of little-endian UTF-16; the loop below writes each unit low byte first
    // to match.
    Bytes bytes = {0xFF, 0xFE};
    for (char16_t u : c.text) bytes.push_back(uint8_t(u)), bytes.push_back(uint8_t(u >> 8));
    Put(file, bytes);
    vx_vector<OperatorRecord> ops;
    VxLoadOperators(Path(file).c_str(), ops);
    ASSERT_EQ(ops.size(), c.operators.size());
    for (size_t i = 0; i < ops.size(); ++i) {
      EXPECT_EQ(ops[i].identifier, VXString(c.operators[i].c_str()));
      EXPECT_EQ(ops[i].lastTime, 0.0);
    }
  }
  // A missing file is no error here, it just yields no operators.
  vx_vector<OperatorRecord> none;
  VxLoadOperators(Path(dir.path() / "missing.txt").c_str(), none);
  EXPECT_TRUE(none.empty());
}

TEST_F(PagingFiles, AdvancedInformationGoesBackToItsFriendsCaseBlindAndSkipsStrangers) {
  const fs::path file = dir.path() / "advanced.dat";
  CMonitoringContainer friends;
  friends.Add(u"Anna", u"anna@x", u"", false)->advancedInfo.push_back({u"car", u"red"});
  friends.Add(u"Boris", u"boris@x", u"", false)->advancedInfo.push_back({u"phone", u"123"});
  // Added after Boris's pair, yet expected before it in the file: the records follow the order of
  // the friends, not the order in which the pairs were added.
  friends.GetObject(u"anna@x")->advancedInfo.push_back({u"pet", u"cat"});
  ASSERT_TRUE(VxSaveAdvancedInfo(friends, Path(file).c_str()));
  Bytes expected;
  // The count is of pairs, three in all, not of the two friends. Each record repeats the friend's
  // id and then gives the name and the value.
  Le32(expected, 3);
  for (const char* s : {"anna@x", "car", "red", "anna@x", "pet", "cat", "boris@x", "phone", "123"}) {
    // The length is in units, so "car" is a 3 followed by six bytes.
    Le32(expected, uint32_t(strlen(s)));
    for (const char* p = s; *p; ++p) expected.push_back(uint8_t(*p)), expected.push_back(0);
  }
  EXPECT_EQ(Read(file), expected);

  CMonitoringContainer other;
  // The only friend here, with the id in capitals. Anna's two pairs must find her, and Boris's has
  // no one to go to.
  other.Add(u"Anna", u"ANNA@X", u"", false);
  VxLoadAdvancedInfo(other, Path(file).c_str());
  const vx_vector<CAdvancedInfo>& info = other.GetObject(u"anna@x")->advancedInfo;
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[1].name, u"pet");
  EXPECT_EQ(info[1].value, u"cat");
  // The last record is Boris's, so Anna's two are still whole. They load again and are appended to
  // the two she has, which makes four.
  expected.resize(expected.size() - 1);  // cut in the last record
  Put(file, expected);
  VxLoadAdvancedInfo(other, Path(file).c_str());
  EXPECT_EQ(other.GetObject(u"anna@x")->advancedInfo.size(), 4u) << "no duplicate check";
  // Nothing to compare: a missing file must simply be survived.
  VxLoadAdvancedInfo(other, Path(dir.path() / "missing.dat").c_str());
}

TEST(NewsRecords, TheShowerAppendsAndAnArrayCutInARecordKeepsTheOnesBefore) {
  CInfoShower* shower = GetInfoShower();
  // The shower is shared by the whole process, so the news is cleared here and again at the end to
  // keep tests independent.
  shower->ClearNews();
  vx_vector<NewsRecord> first(1), three(3);
  first[0].caption = u"old";
  for (int i = 0; i < 3; ++i) {
    three[i].id = i + 1;
    three[i].time = 45000 + i;
    three[i].caption = u"caption";
    three[i].text = u"text";
    three[i].link = u"https://example.org";
    // The records carry 0, 1 and 2 bytes, so a size mixed up between records would be noticed, and
    // an empty block is covered.
    three[i].bytes.assign(size_t(i), uint8_t(0xA0 + i));
  }
  shower->SetData(first);
  shower->SetData(three);
  // An empty array must leave the earlier news alone. One old record and three new ones remain.
  shower->SetData(vx_vector<NewsRecord>());
  ASSERT_EQ(shower->GetNews().size(), 4u);
  EXPECT_EQ(shower->GetNews()[0].caption, u"old");
  EXPECT_EQ(shower->GetNews()[3].id, 3);

  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(VxIo::WriteNewsArray(out, three));
  Bytes bytes(out.GetVector().begin(), out.GetVector().end());
  // The first record starts after the four-byte count with its id and then its time.
  Bytes record1 = {1, 0, 0, 0};
  LeDouble(record1, 45000);
  ASSERT_TRUE(std::equal(record1.begin(), record1.end(), bytes.begin() + 4));
  const struct {
    const char* what;
    size_t keep;
    size_t records;
    // The result tells whether the whole array was read, while the vector keeps the complete
    // records in either case.
    bool ok;
  } cases[] = {{"whole", bytes.size(), 3, true}, {"cut in the third's bytes", bytes.size() - 1, 2, false},
               {"only the count", 4, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(c.keep));
    vx_vector<NewsRecord> read;
    EXPECT_EQ(VxIo::ReadNewsArray(s, read) != 0, c.ok);
    ASSERT_EQ(read.size(), c.records);
    // The last record read has the index records - 1 and therefore that many bytes: two for the
    // whole array, one after the cut.
    if (c.records) EXPECT_EQ(read.back().bytes.size(), c.records - 1);
  }
  shower->ClearNews();
}

}  // namespace
