// The friends list file "logins.txt" against the tests' own Python reader
// and writer of its line table (logins_file.py): what the engine writes read
// back field by field, what Python writes loaded field by field, the count
// and line-per-record rules, the order by code unit, the texts that would
// break a line, saves killed at each durable step and swept for allocation
// failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "mapview/monitoring/monitoring_container.h"
#include "support/alloc_sweep.h"
#include "support/case_names.h"
#include "support/run_command.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary so that no line end is translated. A file that is missing gives an empty
// string, so a comparison with saved bytes fails when the file is gone.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The UTF-16LE file form of a text, after FF FE.
std::string FileForm(const std::u16string& text) {
  // Low byte first, so u"0\n" becomes FF FE 30 00 0A 00.
  std::string out = "\xff\xfe";
  for (char16_t c : text) out += char(c & 0xFF), out += char(c >> 8);
  return out;
}

// Cuts each code unit down to one char, so the texts compared through it must stay ASCII.
std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

// The group is fixed as "All". The id is set on the returned object because it is not among the
// arguments of Add.
CMonitoringObject* Friend(CMonitoringContainer& c, const char16_t* name, const char16_t* key, uint32_t id) {
  CMonitoringObject* f = c.Add(name, key, u"All", false);
  f->instanceId = id;
  return f;
}

// The value of outside decides which of the record's two zone lists the name goes to: 0 puts it in
// the first, 1 in the second.
void Zone(CMonitoringObject* f, const char16_t* name, uint8_t outside) {
  AlarmZonePtr z;
  z.zoneName = name;
  z.alarmWhenOutside = outside;
  f->zoneRefs.push_back(z);
}

// Every field the file keeps, as one line.
std::string Fields(const CMonitoringObject& f) {
  // A zone ends in "+" when it alarms outside and "-" otherwise. The flags external and
  // recordTrack stand side by side, so "10" means external set and recordTrack clear. The login is
  // left out, so a test that cares about it must check it separately.
  std::string s = Narrow(f.name) + "|" + Narrow(f.key) + "|" + Narrow(f.group) + "|";
  for (const AlarmZonePtr& z : f.zoneRefs) s += Narrow(z.zoneName) + (z.alarmWhenOutside ? "+" : "-") + ",";
  s += "|" + std::to_string(f.fromHour) + ":" + std::to_string(f.fromMinute) + "-" + std::to_string(f.toHour) + ":" +
       std::to_string(f.toMinute) + "|" + std::to_string(f.external) + std::to_string(f.recordTrack) + "|" +
       std::to_string(f.instanceId) + "|" + std::to_string(f.meFlags) + "|" + std::to_string(f.myFlags);
  return s;
}

// Keeps the container's own order, so comparing two of these lists checks the order of the friends
// as well as their fields.
std::vector<std::string> AllFields(CMonitoringContainer& c) {
  std::vector<std::string> out;
  for (const auto& e : c.GetObjects()) out.push_back(Fields(*e.second));
  return out;
}

// The tests reach the file from both sides: SaveToFile and LoadFromFile go through Path, while
// Bytes, Put and the Python script work on the same file without the engine.
class LoginsFile : public ::testing::Test {
 protected:
  // Widens char by char, which holds for an ASCII path. The string is returned by value, so
  // Path().c_str() is valid just to the end of the full expression it stands in.
  VXString Path() const {
    const std::string s = file.string();
    return VXString(std::u16string(s.begin(), s.end()).c_str());
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed script
  // is therefore reported and the test goes on with whatever was printed.
  std::string Python(const std::string& args) {
    int status = -1;
    const std::string out = vxtest::RunCommand(std::string(VX_PYTHON " " VX_LOGINS_PY " ") + args, &status);
    EXPECT_EQ(status, 0) << args << "\n" << out;
    return out;
  }
  // The temporary stream closes at the end of the statement, so the bytes are on file before a
  // load that follows.
  void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  // Two friends whose display names differ only in case, and one with zones.
  void Three(CMonitoringContainer& c) {
    // Added in the reverse of the order expected in the file: by code unit "Ann" (0x41) comes
    // before "Bob" (0x42), and "Bob" before "bob" (0x62).
    CMonitoringObject* b = Friend(c, u"bob", u"k-b1", 7);
    b->meFlags = 3;
    b->myFlags = 255;
    Friend(c, u"Bob", u"k-b2", 0xFFFFFFFFu)->recordTrack = 0;
    // 2147483648 is 2^31, so the id does not fit a signed 32-bit number. The Python reader shows
    // it as -2147483648, and 0xFFFFFFFF above as -1.
    CMonitoringObject* a = Friend(c, u"Ann", u"k-ann", 2147483648u);
    Zone(a, u"North", 0);
    Zone(a, u"South", 0);
    Zone(a, u"Home", 1);
    a->fromHour = 8, a->fromMinute = 5, a->toHour = 17, a->toMinute = 30;
    a->external = 1;
  }

  // Must be declared before file, whose initialiser calls dir.path().
  vxtest::TempDir dir;
  fs::path file = dir.path() / "logins.txt";
};

TEST_F(LoginsFile, AnUnchangedContainerWritesNothingAndAnEmptiedOneWritesTheCountZero) {
  CMonitoringContainer c;
  EXPECT_TRUE(c.SaveToFile(Path().c_str()));
  EXPECT_FALSE(fs::exists(file));
  // Adding and then removing leaves the container empty but changed, so this save does write.
  Friend(c, u"Ann", u"ann", 1);
  c.Remove(u"ann");
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  EXPECT_EQ(Bytes(file), FileForm(u"0\n"));
  CMonitoringContainer back;
  EXPECT_FALSE(back.LoadFromFile(Path().c_str()));
  EXPECT_FALSE(back.IsModified());
}

TEST_F(LoginsFile, ThePythonReaderFindsEveryFieldInCodeUnitOrder) {
  CMonitoringContainer c;
  Three(c);
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  EXPECT_EQ(Python("read " + file.string()),
            "3\n"
            R"(["Ann", "k-ann", "All", ["North", "South"], ["Home"], [8, 5], [17, 30], true, true, -2147483648, 0, 0])"
            "\n"
            R"(["Bob", "k-b2", "All", [], [], [0, 0], [23, 59], false, false, -1, 0, 0])"
            "\n"
            R"(["bob", "k-b1", "All", [], [], [0, 0], [23, 59], false, true, 7, 3, 255])");
  // Saved twice without a change: written again, the same bytes.
  const std::string first = Bytes(file);
  // With the old file gone, the second save has to write one itself. This also shows that a save
  // does not clear the changed state, or nothing would be written, as for an untouched container.
  fs::remove(file);
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  EXPECT_EQ(Bytes(file), first);
}

TEST_F(LoginsFile, WhatTheEngineWritesLoadsBackAsItWas) {
  CMonitoringContainer c;
  Three(c);
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  CMonitoringContainer back;
  ASSERT_TRUE(back.LoadFromFile(Path().c_str()));
  EXPECT_EQ(AllFields(back), AllFields(c));
  // The file holds this id as -1, and loading must bring back the same 32 bits.
  EXPECT_EQ(back.GetObject(u"k-b2")->instanceId, 0xFFFFFFFFu);
  EXPECT_TRUE(back.IsModified());
}

// A line break would end its field on reading and shift every later
// record; a comma would cut a zone name in two.
TEST_F(LoginsFile, LineBreaksInTextsAndCommasInZoneNamesAreWrittenAsBlanks) {
  CMonitoringContainer c;
  // The carriage return and the line feed are replaced one for one, so the key reads back with two
  // blanks.
  CMonitoringObject* f = Friend(c, u"Ann\nLee", u"k\r\n1", 5);
  f->group = u"Fam\rily";
  Zone(f, u"Out,side", 0);
  Zone(f, u"In\nside", 1);
  // A second record shows that the breaks in the first did not shift the lines after it.
  Friend(c, u"Zed", u"z", 6);
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  EXPECT_EQ(Python("read " + file.string()),
            "2\n"
            R"(["Ann Lee", "k  1", "Fam ily", ["Out side"], ["In side"], [0, 0], [23, 59], false, true, 5, 0, 0])"
            "\n"
            R"(["Zed", "z", "All", [], [], [0, 0], [23, 59], false, true, 6, 0, 0])");
}

// Twelve texts in file order: name, key, group, zones alarming inside, zones alarming outside,
// from, to, external, recordTrack, id, meFlags, myFlags. The 300 loads as 300 - 256 = 44 and the
// -1 as 4294967295.
const char* const kAnn =
    R"(["Ann", "ann", "Family", ",North,", "Home,", "7:15", "x:45", "1", "0", "-1", "300", "3"])";
const char* const kBob = R"(["Bob", "bob", "Work", "", "", "9:0", "18:0", "0", "1", "42", "1", "2"])";

TEST_F(LoginsFile, APythonWrittenFileLoadsFieldByField) {
  // The single quotes keep the JSON, with its own double quotes and blanks, as one shell argument.
  Python("write " + file.string() + " lf '[" + kAnn + ", " + kBob + "]'");
  CMonitoringContainer c;
  ASSERT_TRUE(c.LoadFromFile(Path().c_str()));
  // ",North," is an empty zone name, then North; "x:45" reads no hour, so
  // the hour stays and the minute too; 300 keeps its 8 bits.
  EXPECT_EQ(AllFields(c), (std::vector<std::string>{"Ann|ann|Family|-,North-,Home+,|7:15-23:59|10|4294967295|44|3",
                                                    "Bob|bob|Work||9:0-18:0|01|42|1|2"}));
}

TEST_F(LoginsFile, CarriageReturnsStayInTheTextsAndTheFlagsReadAsZero) {
  Python("write " + file.string() + " crlf '[" + std::string(kBob) + "]'");
  CMonitoringContainer c;
  ASSERT_TRUE(c.LoadFromFile(Path().c_str()));
  ASSERT_EQ(c.GetObjects().size(), 1u);
  const CMonitoringObject& f = *c.GetObjects().begin()->second;
  EXPECT_EQ(f.key, u"bob\r");
  EXPECT_EQ(f.name, u"Bob\r");
  // The file says "1" for this flag, but the carriage return after it makes it read as 0, while
  // the id on a similar line still reads as 42.
  EXPECT_EQ(f.recordTrack, 0);
  EXPECT_EQ(f.zoneRefs.size(), 2u) << "each line holding only a carriage return is one zone";
  EXPECT_EQ(f.instanceId, 42u);
}

TEST_F(LoginsFile, ALoadUpdatesAFriendHeldUnderItsKeyAndAppendsItsZones) {
  Python("write " + file.string() + " lf '[" + kAnn + ", " + kBob + "]'");
  CMonitoringContainer c;
  // Held as "ANN" while the file says "ann": the key matches without regard to case. The name, key
  // and group held stay, whereas the times, flags and id come from the file.
  CMonitoringObject* held = Friend(c, u"Annie", u"ANN", 9);
  Zone(held, u"Office", 1);
  held->login = u"annie";
  ASSERT_TRUE(c.LoadFromFile(Path().c_str()));
  ASSERT_EQ(c.GetObjects().size(), 2u);
  // The same object must be updated in place, so pointers to it taken before the load still hold.
  EXPECT_EQ(c.GetObject(u"ann"), held);
  EXPECT_EQ(Fields(*held), "Annie|ANN|All|Office+,-,North-,Home+,|7:15-23:59|10|4294967295|44|3");
  EXPECT_EQ(held->login, u"annie");
}

// The text is given without FF FE, which FileForm adds. The fields are the friends expected after
// the load, in container order.
struct CountCase {
  const char* name;
  std::u16string text;
  bool loads;
  std::vector<std::string> fields;
};

// Googletest finds this by argument lookup, so it must stay in the namespace of CountCase.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// One whole record of twelve lines without the count. It must be defined before kCounts, which is
// built from it at start-up in order of definition.
const std::u16string kRecord = u"Ann\nann\nG\nN,\nH,\n1:2\n3:4\n1\n0\n5\n6\n7\n";

// The lines after the count are divided by the count to give the lines per record. Twelve lines
// with a count of 13 give 0, so the load succeeds with no friends; ten lines with a count of 2
// give 5, and the fields past the zones keep their defaults.
const CountCase kCounts[] = {
    {"empty file", u"", false, {}},
    {"count zero", u"0\n" + kRecord, false, {}},
    {"count negative", u"-2\n" + kRecord, false, {}},
    {"count not a number", u"x\n" + kRecord, false, {}},
    {"count above the records gives no whole record", u"13\n" + kRecord, true, {}},
    // Two records of five lines: the zones, nothing after them.
    {"five lines a record",
     u"2\nAnn\nann\nG\nN,\nH,\nBob\nbob\nG\n\nS,\n",
     true,
     {"Ann|ann|G|N-,H+,|0:0-23:59|01|4294967295|0|0", "Bob|bob|G|S+,|0:0-23:59|01|4294967295|0|0"}},
    // One record of thirteen lines: the last is ignored.
    {"thirteen lines a record", u"1\n" + kRecord + u"more\n", true, {"Ann|ann|G|N-,H+,|1:2-3:4|10|5|6|7"}},
    {"a record without a name is skipped",
     u"2\n\nnobody\nG\n\n\n0:0\n0:0\n0\n0\n1\n1\n1\n" + kRecord,
     true,
     {"Ann|ann|G|N-,H+,|1:2-3:4|10|5|6|7"}},
    {"the last line needs no line feed", u"1\nAnn\nann\nG", true, {"Ann|ann|G||0:0-23:59|01|4294967295|0|0"}},
};

// LoginsFile is already a googletest Test, so only the parameter interface is added here.
class LoginsCounts : public LoginsFile, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LoginsCounts, RecordsAreTakenEveryCountthOfTheLines) {
  const CountCase& c = GetParam();
  Put(FileForm(c.text));
  CMonitoringContainer friends;
  EXPECT_EQ(friends.LoadFromFile(Path().c_str()), c.loads);
  EXPECT_EQ(friends.IsModified(), c.loads);
  EXPECT_EQ(AllFields(friends), c.fields);
}

INSTANTIATE_TEST_SUITE_P(Table, LoginsCounts, ::testing::ValuesIn(kCounts), vxtest::CaseName<CountCase>);

TEST_F(LoginsFile, AMissingFileLoadsNothing) {
  CMonitoringContainer c;
  // A friend already held shows that a failed load does not empty the container.
  Friend(c, u"Ann", u"ann", 1);
  EXPECT_FALSE(c.LoadFromFile(Path().c_str()));
  EXPECT_EQ(c.GetObjects().size(), 1u);
}

TEST_F(LoginsFile, AKillAtEachStepOfTheSaveLeavesTheOldOrTheNewFriendsWhole) {
  CMonitoringContainer old, fresh;
  Friend(old, u"Old", u"old", 1);
  Three(fresh);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    // Puts the old friends back for each step, since the round before may have left the new ones.
    ASSERT_TRUE(old.SaveToFile(Path().c_str()));
    vxtest::RunKilledAt(step, [&] { fresh.SaveToFile(Path().c_str()); });
    CMonitoringContainer back;
    ASSERT_TRUE(back.LoadFromFile(Path().c_str()));
    const std::vector<std::string> got = AllFields(back);
    // Whole lists are compared, so a mixture of old and new records fails.
    EXPECT_TRUE(got == AllFields(old) || got == AllFields(fresh));
    // From this step on the new file must be the one found. The comparison relies on the enum
    // values following the order of the steps.
    if (step >= VxDurableStep::FolderSync) {
      EXPECT_EQ(got, AllFields(fresh));
    }
  }
}

TEST_F(LoginsFile, AllocationFailuresGiveAnHonestResultAndKeepTheOldFile) {
  CMonitoringContainer source;
  Three(source);
  ASSERT_TRUE(source.SaveToFile(Path().c_str()));
  const std::string saved = Bytes(file);
  // Made before the sweep, so that building the path is not among the allocations made to fail.
  const VXString path = Path();
  bool result = false;
  vxtest::AllocSweep([] {}, [&] { result = source.SaveToFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // A save may report failure only in a run where an allocation was made to
                       // fail.
                       EXPECT_TRUE(result || run.injected);
                       // The container has not changed since the first save, so the bytes must be
                       // the same whether this save succeeded or not.
                       EXPECT_EQ(Bytes(file), saved) << run.n;
                     });
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
  std::unique_ptr<CMonitoringContainer> held;
  // A new container for each run, because a load appends zones to friends already held and
  // leftovers of a failed run would spoil the comparison.
  vxtest::AllocSweep([&] { held.reset(new CMonitoringContainer()); },
                     [&] { result = held->LoadFromFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (result) {
                         EXPECT_EQ(AllFields(*held), AllFields(source)) << run.n;
                       } else {
                         EXPECT_TRUE(run.injected) << run.n;
                       }
                     });
  held.reset();
}

}  // namespace
