// Object dictionaries: typed loading, lookups, value lists, the derived
// category marks, and the ".bxml" copy answering exactly as the XML does.
#include "resources/object_dictionary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/storage/durable_file.h"
#include "resource_fixtures.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::WidePath;

// PART has one object with flags 10000 and one with 0, ALL has two with 10000, and EMPTY carries
// 10000 itself but holds no objects, so a mixed, a full and a childless category are at hand. The
// vals text mixes both separators, the KIND items stand out of value order (7 before 2), and the
// last item has no val.
const char16_t kMarks[] =
    u"<dictionary><header attrLabel=\"1\"/><objects>"
    u"<category acron=\"PART\" flags=\"0\">"
    u"<obj code=\"1\" acron=\"A\" flags=\"10000\"/><obj code=\"2\" acron=\"B\" flags=\"0\"/></category>"
    u"<category acron=\"ALL\" flags=\"0\">"
    u"<obj code=\"3\" acron=\"C\" flags=\"10000\"/><obj code=\"4\" acron=\"D\" flags=\"10000\"/></category>"
    u"<category acron=\"EMPTY\" flags=\"10000\"></category>"
    u"</objects>"
    u"<attrDef code=\"5\" acron=\"SPEED\" name=\"Speed\" type=\"-5\" vals=\"10;20|30\" flags=\"0\"/>"
    u"<list attr=\"KIND\"><item val=\"7\" acron=\"SEVEN\" name=\"Seven\"/><item val=\"2\" acron=\"TWO\" name=\"Two\"/>"
    u"<item name=\"no value\"/></list>"
    u"</dictionary>";

TEST(Dictionary, FlagsAreBinaryDigitsAndCategoriesDeriveTheirMarks) {
  VxDictionary d;
  ASSERT_EQ(d.LoadFromXml(kMarks), 1);
  // The text 10000 is read as binary digits, so the mark is 0x10 and not decimal 10000, which
  // would be 0x2710.
  EXPECT_EQ(d.GetStatusMarks(d.GetIndByObjCode(1), nullptr), 0x10u);
  const vxulong part = d.GetStatusMarks(d.GetIndByCatAcron(u"PART"), nullptr);
  // Both bits are masked to show that the mixed one replaces the full one. PART's own flags text
  // is 0, so the mark can only come from its objects, of which one is marked and one is not.
  EXPECT_EQ(part & (VX_MARK_DRAW | VX_MARK_DRAW_MIXED), VX_MARK_DRAW_MIXED);
  EXPECT_EQ(d.GetStatusMarks(d.GetIndByCatAcron(u"ALL"), nullptr) & (VX_MARK_DRAW | VX_MARK_DRAW_MIXED),
            VX_MARK_DRAW);
  // With no objects below it there is nothing to derive from, and the call reports 0 although
  // EMPTY carries the flag itself.
  EXPECT_EQ(d.AdjustMarks(d.GetIndByCatAcron(u"EMPTY"), VX_MARK_DRAW, VX_MARK_DRAW_MIXED, false), 0);
  EXPECT_EQ(d.GetCodeAttrLabel(), 1);
}

TEST(Dictionary, SwitchingSearchOffInsideASwitchedOnCategoryLeavesItMixed) {
  VxDictionary d;
  ASSERT_EQ(d.LoadFromXml(kMarks), 1);
  // 999 has no entry in kMarks; it rides along with two known codes and must not disturb them.
  // Codes 3 and 4 both lie in ALL, so the used state has to climb from the objects to that
  // category and leave PART alone.
  const unsigned short codes[] = {3, 4, 999};
  d.AddUsedObjs(3, codes);
  const int all = d.GetIndByCatAcron(u"ALL");
  EXPECT_TRUE(d.IsUsed(all));
  EXPECT_FALSE(d.IsUsed(d.GetIndByCatAcron(u"PART")));
  ASSERT_EQ(d.SwitchOnSearch(all, true), 1);
  EXPECT_EQ(d.GetStatusMarks(all, nullptr) & (VX_MARK_SEARCH | VX_MARK_SEARCH_MIXED), VX_MARK_SEARCH);
  // The category has to be fully on before this step: with object 4 off and object 3 still on, its
  // mark turns from full to mixed.
  ASSERT_EQ(d.SwitchOnSearch(d.GetIndByObjCode(4), false), 1);
  EXPECT_TRUE(d.GetStatusMarks(all, nullptr) & VX_MARK_SEARCH_MIXED);
  EXPECT_FALSE(d.IsAllOnSearch());
  d.SwitchAllOnSearch(true);
  EXPECT_TRUE(d.IsAllOnSearch());
  // kMarks has no nested categories, so the top-level categories and their direct objects cover
  // the whole tree.
  for (int c = d.GetIndFirstCat(false); c >= 0; c = d.GetIndNextCat(c, false)) {
    EXPECT_EQ(d.GetStatusMarks(c, nullptr) & VX_MARK_SEARCH_MIXED, 0u);
    for (int o = d.GetIndFirstObj(d.GetIndChild(c), false); o >= 0; o = d.GetIndNextObj(o, false))
      EXPECT_EQ(d.GetStatusMarks(o, nullptr) & (VX_MARK_SEARCH | VX_MARK_SEARCH_MIXED), VX_MARK_SEARCH);
  }
}

TEST(Dictionary, ValueListsAndNumberLists) {
  VxDictionary d;
  ASSERT_EQ(d.LoadFromXml(kMarks), 1);
  const int speed = d.GetIndByAttrCode(5);
  int out[5] = {};
  // The result is the number of values in the list, not the number written. With room for 2 the
  // call returns 3, fills 10 and 20 and leaves out[2] at its initial 0, so a caller can compare
  // the result with its capacity to see that the list was cut.
  EXPECT_EQ(d.GetListValuesByInd(speed, 2, out), 3);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(d.GetListValuesByInd(speed, 5, out), 3);
  EXPECT_EQ(out[2], 30);
  // An object element is no attribute, and -1 keeps that apart from an attribute with an empty
  // list.
  EXPECT_EQ(d.GetListValuesByInd(d.GetIndByObjCode(1), 5, out), -1);
  EXPECT_EQ(d.GetAttrTypeByCode(5), -5);
  EXPECT_EQ(d.GetAttrTypeByInd(d.GetIndByAttrAcron(u"SPEED")), -5) << "any attribute addresses its element";
  const int slot = d.CrtListItemSet(u"KIND");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(std::u16string(d.GetItemNameByItenVal(slot, 7)), u"Seven");
  EXPECT_EQ(std::u16string(d.GetItemAcronByItenVal(slot, 2)), u"TWO");
  // These values lie below, between and above the stored 2 and 7, so a search that settles on a
  // neighbour would be caught. 0 and -1 also show that the item without a val does not answer to a
  // default number.
  for (int v : {0, 1, 3, 6, 8, -1}) EXPECT_EQ(d.GetItemNameByItenVal(slot, v), nullptr) << v;
  EXPECT_EQ(d.CrtListItemSet(u"NONE"), -1);
  d.RemoveListItemSet(slot);
  EXPECT_EQ(d.GetItemNameByItenVal(slot, 7), nullptr);
  EXPECT_EQ(d.CrtListItemSet(u"KIND"), slot) << "the emptied slot is reused";
}

TEST(Dictionary, UnknownEntriesGiveTheirNoneValues) {
  VxDictionary d;
  ASSERT_EQ(d.LoadFromXml(kMarks), 1);
  EXPECT_EQ(d.GetIndByObjCode(77), -1);
  // Each kind of answer has its own none value: 65535 for a code, -1 for an index or type, null
  // for a name and 0 for marks.
  EXPECT_EQ(d.GetCodeByInd(-1), 65535);
  EXPECT_EQ(d.GetNameByInd(-1), nullptr);
  EXPECT_EQ(d.GetAttrTypeByInd(d.GetIndByObjCode(1)), -1);
  EXPECT_EQ(d.GetStatusMarks(-1, nullptr), 0u);
  // This index lies far past the end of the small dictionary, so the setter has to check the upper
  // bound as well as negative values.
  EXPECT_EQ(d.SetMark(d.GetIndByAttrCode(5) + 100000, 0x10, 0x10), 0);
  EXPECT_EQ(d.SwitchOnDraw(-1, true), 0);
}

TEST(Dictionary, AtMostSixteenDetectableObjectsInTreeOrder) {
  std::u16string xml = u"<dictionary><objects><category acron=\"T\" flags=\"1\"><category acron=\"SUB\" flags=\"0\">";
  // The character arithmetic reduces to '0' + i, which gives SUB the one-digit codes 0 to 3. SUB
  // stands before T's own objects in the text, so text order and the expected order differ.
  for (int i = 0; i < 4; ++i) xml += u"<obj code=\"" + std::u16string(1, u'a' - 'a' + u'0' + i) + u"\" flags=\"1\"/>";
  xml += u"</category>";
  for (int i = 10; i < 24; ++i) {
    std::u16string code;
    for (char c : std::to_string(i)) code += static_cast<char16_t>(c);
    xml += u"<obj code=\"" + code + u"\" flags=\"1\"/>";
  }
  xml += u"</category></objects></dictionary>";
  VxDictionary d;
  ASSERT_EQ(d.LoadFromXml(xml.c_str()), 1);
  int* idx = nullptr;
  // There are 18 candidates, 14 directly in T (10 to 23) and 4 in SUB. T's own fill places 0 to
  // 13, codes 0 and 1 of SUB take places 14 and 15, and codes 2 and 3 are dropped.
  ASSERT_EQ(d.GetListDetectableObj(&idx), 16);
  EXPECT_EQ(d.GetCodeByInd(idx[0]), 10) << "objects of a category before its subcategories";
  EXPECT_EQ(d.GetCodeByInd(idx[13]), 23);
  EXPECT_EQ(d.GetCodeByInd(idx[14]), 0);
  EXPECT_EQ(d.GetCodeByInd(idx[15]), 1);
}

TEST(Dictionary, TextsThatAreNotDictionariesAreRefused) {
  VxDictionary d;
  EXPECT_EQ(d.LoadFromXml(u"<dictionary><objects"), 1) << "an unterminated tag is accepted by the parser";
  EXPECT_EQ(d.LoadFromXml(u"<a></b>"), 0);
  EXPECT_EQ(d.LoadFromXml(nullptr), 0);
  // Every category opened here is closed again, so unlike the mismatched pair above, this text is
  // not refused for its tags.
  std::u16string deep = u"<d><objects>";
  for (int i = 0; i < 80; ++i) deep += u"<category flags=\"1\">";
  for (int i = 0; i < 80; ++i) deep += u"</category>";
  deep += u"</objects></d>";
  EXPECT_EQ(d.LoadFromXml(deep.c_str()), 0) << "nesting deeper than the walks allow";
}

// Every answer a dictionary gives, as one text.
std::string Answers(VxDictionary& d) {
  std::ostringstream s;
  // Null is written as a word of its own, so a null and an empty string give different answers,
  // and the bar keeps neighbouring texts from running together.
  auto text = [&](const vxchar* t) { s << (t ? VXString(t).GetAString() : "<null>") << '|'; };
  // A code without an entry gives index -1, which the getters below accept, so their none values
  // become part of the compared text too.
  for (unsigned code = 0; code < 300; ++code) {
    const int i = d.GetIndByObjCode(static_cast<unsigned short>(code));
    const int a = d.GetIndByAttrCode(static_cast<unsigned short>(code));
    s << i << ',' << a << ',' << d.GetCodeByInd(i) << ',' << d.GetAttrTypeByCode(code) << ',' << d.GetStatusMarks(i, nullptr)
      << ',' << d.GetMaxScaleTextureByInd(i) << ',' << d.GetAttrFlagsByInd(a) << ',' << d.IsUsed(i) << ';';
    text(d.GetAcronByInd(i));
    text(d.GetNameByInd(i));
    text(d.GetAttrFormatByInd(a));
    text(d.GetValueByInd(a));
    int vals[8];
    // Only the returned count is written out. The array is not initialised, and after a result of
    // -1 it holds nothing to compare.
    s << d.GetListValuesByInd(a, 8, vals) << ';';
  }
  // The lambda is held in a std::function because it calls itself by name. Raw indexes go into the
  // text, so two dictionaries agree only if their elements are numbered and linked alike.
  std::function<void(int, int)> walk = [&](int cat, int depth) {
    for (int o = d.GetIndFirstObj(d.GetIndChild(cat), false); o >= 0; o = d.GetIndNextObj(o, false)) {
      s << 'o' << o << ':' << d.GetCodeByInd(o) << ':' << d.GetStatusMarks(o, nullptr) << ':' << d.GetIndParentCat(o);
      text(d.GetAcronByInd(o));
      // Looking the object up again by its own acronym exercises the acronym search as well as the
      // tree links.
      s << d.GetIndByObjAcron(d.GetAcronByInd(o));
    }
    for (int c = d.GetIndFirstCat(d.GetIndChild(cat), false); c >= 0; c = d.GetIndNextCat(c, false)) {
      s << 'c' << c << ':' << d.GetStatusMarks(c, nullptr) << ':' << d.GetIndByCatAcron(d.GetAcronByInd(c)) << '@'
        << depth;
      walk(c, depth + 1);
    }
  };
  for (int c = d.GetIndFirstCat(false); c >= 0; c = d.GetIndNextCat(c, false)) {
    s << 'C' << c << ':' << d.GetStatusMarks(c, nullptr);
    walk(c, 0);
  }
  unsigned short* codes = nullptr;
  for (VX_MARK_DICT_ITEM m : {VX_MARK_DRAW, VX_MARK_SEARCH, VX_MARK_DETECTABLE}) {
    const int n = d.CreateCodesSetByMark(m, &codes);
    s << "set" << n << ':';
    for (int k = 0; k < n; ++k) s << codes[k] << ',';
  }
  int* idx = nullptr;
  const int n = d.GetListDetectableObj(&idx);
  for (int k = 0; k < n; ++k) s << 'd' << idx[k];
  // The slot is not released here, so a call leaves one more list item set in the dictionary; this
  // is one reason the parameter is not const.
  const int slot = d.CrtListItemSet(u"ONEWAY");
  text(d.GetItemNameByItenVal(slot, 0));
  text(d.GetItemAcronByItenVal(slot, 1));
  s << d.GetCodeAttrLabel() << d.GetFlagsUnion();
  return s.str();
}

// Every test starts with a freshly loaded sample dictionary and a temporary folder of its own.
// StoreToFile takes no path, so the restore path has to be set before a test stores. The folder is
// declared first and therefore outlives the dictionary.
class DictionaryCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = WidePath(dir_.str() + "/map_objects.bxml");
    ASSERT_EQ(xml_.LoadFromXml(vxtest::SampleXml().c_str()), 1);
    xml_.SetRestorePath(cache_.c_str());
    xml_.SetStamp(0x12345678);
  }
  vxtest::TempDir dir_;
  VXString cache_;
  VxDictionary xml_;
};

TEST_F(DictionaryCopy, TheBinaryCopyAnswersEveryQueryAsTheXmlDoes) {
  // Used objects and a draw switch are changed after loading, so the stored copy must carry the
  // run-time state and not just what the XML says.
  const unsigned short used[] = {200, 202, 101};
  xml_.AddUsedObjs(3, used);
  xml_.SwitchOnDraw(xml_.GetIndByObjAcron(u"FUEL"), false);
  ASSERT_EQ(xml_.StoreToFile(), 1);
  VxDictionary copy;
  ASSERT_EQ(copy.RestoreFromFile(cache_.c_str()), 1);
  EXPECT_TRUE(copy.IsRestored());
  EXPECT_EQ(copy.GetStamp(), 0x12345678u);
  EXPECT_EQ(Answers(copy), Answers(xml_));
  EXPECT_EQ(copy.GetXmlCrc(), xml_.GetXmlCrc());
}

TEST_F(DictionaryCopy, DamagedCopiesAreRefusedAndLeaveTheDictionaryEmpty) {
  ASSERT_EQ(xml_.StoreToFile(), 1);
  const std::string good = vxtest::ReadBytes(dir_.str() + "/map_objects.bxml");
  const std::string path = dir_.str() + "/bad.bxml";
  // The four cases are a copy cut in half, one with a byte too many, one of the right length but
  // all zeros, and one with its first four bytes replaced and at most 100 bytes after them.
  const std::string cases[] = {good.substr(0, good.size() / 2), good + "x", std::string(good.size(), '\0'),
                               "MXXV" + good.substr(4, 100)};
  for (const std::string& bad : cases) {
    vxtest::WriteBytes(path, bad);
    VxDictionary d;
    EXPECT_EQ(d.RestoreFromFile(WidePath(path).c_str()), 0);
    EXPECT_EQ(d.GetIndFirstCat(false), -1);
  }
  VxDictionary d;
  EXPECT_EQ(d.RestoreFromFile(WidePath(dir_.str() + "/absent.bxml").c_str()), 0);
}

// Every single-byte change of a stored copy: either the copy is refused
// (and the dictionary left empty, to be parsed again) or it answers exactly
// as the dictionary that stored it. A flipped name, mark or sort entry must
// never be taken for the real thing.
TEST_F(DictionaryCopy, EverySingleByteFlipIsRefusedOrReadsIdentically) {
  const unsigned short used[] = {200, 101};
  xml_.AddUsedObjs(2, used);
  ASSERT_EQ(xml_.StoreToFile(), 1);
  const std::string good = vxtest::ReadBytes(dir_.str() + "/map_objects.bxml");
  const std::string want = Answers(xml_);
  const std::string path = dir_.str() + "/flipped.bxml";
  const VXString wide = WidePath(path);
  size_t accepted = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    // Each byte changed once, by a different pattern from byte to byte.
    const unsigned char flip = static_cast<unsigned char>(1 + (i * 37) % 255);
    std::string bad = good;
    // The pattern lies between 1 and 255 and is never 0, so the XOR really changes the byte: i = 0
    // gives 1, and i = 7 gives 1 + 259 % 255 = 5.
    bad[i] = char(bad[i] ^ flip);
    // A new file each time: rewriting one in place makes the file system
    // flush it at every close.
    std::filesystem::remove(path);
    vxtest::WriteBytes(path, bad);
    VxDictionary d;
    if (d.RestoreFromFile(wide.c_str())) {
      // Acceptance is allowed as long as the answers match; the count is only recorded and has no
      // limit.
      ++accepted;
      EXPECT_EQ(Answers(d), want) << "byte " << i << " of " << good.size() << " ^ " << int(flip);
    } else {
      EXPECT_EQ(d.GetIndFirstCat(false), -1) << i;
    }
  }
  RecordProperty("accepted", int(accepted));
  VxDictionary d;
  // The flips went to another path, so the untouched copy must still restore. Without this, a
  // loader that refused everything would pass the loop.
  ASSERT_EQ(d.RestoreFromFile(cache_.c_str()), 1);
  EXPECT_EQ(Answers(d), want);
}

// A copy stored before copies carried their checksum is not trusted: it is
// rebuilt from the archive.
TEST_F(DictionaryCopy, ACopyWithoutItsTrailerIsRefused) {
  ASSERT_EQ(xml_.StoreToFile(), 1);
  const std::string good = vxtest::ReadBytes(dir_.str() + "/map_objects.bxml");
  // The sizes are unsigned, so the subtraction below would wrap round for a copy shorter than the
  // trailer.
  ASSERT_GT(good.size(), VxDictionary::kTrailerSize);
  const std::string path = dir_.str() + "/old.bxml";
  vxtest::WriteBytes(path, good.substr(0, good.size() - VxDictionary::kTrailerSize));
  VxDictionary d;
  EXPECT_EQ(d.RestoreFromFile(WidePath(path).c_str()), 0);
  // The same bytes with their trailer are accepted from memory, which pins the refusal above on
  // the missing trailer.
  EXPECT_EQ(d.RestoreFromCopy(reinterpret_cast<const unsigned char*>(good.data()), good.size()), 1);
}

TEST_F(DictionaryCopy, LoadsAndStoresSurviveEveryAllocationFailure) {
  const std::u16string text = vxtest::SampleXml();
  // The body builds its own dictionary on each run, so nothing left by one failure reaches the
  // next. Requiring more than zero failing runs proves that failures were really injected.
  EXPECT_GT(vxtest::AllocSweep([&] {
              VxDictionary d;
              const int loaded = d.LoadFromXml(text.c_str());
              // Success is demanded only when nothing was injected. A run with a failure may go
              // either way, but a load that reports 0 must leave no categories behind.
              if (!vx_allocation_failure_injected()) {
                EXPECT_EQ(loaded, 1);
              }
              if (!loaded) {
                EXPECT_EQ(d.GetIndFirstCat(false), -1);
              }
            }).failing_runs,
            0u);
  ASSERT_EQ(xml_.StoreToFile(), 1);
  const std::string stored = vxtest::ReadBytes(dir_.str() + "/map_objects.bxml");
  EXPECT_GT(vxtest::AllocSweep([&] {
              VxDictionary d;
              const int restored = d.RestoreFromFile(cache_.c_str());
              if (!vx_allocation_failure_injected()) {
                EXPECT_EQ(restored, 1);
              }
            }).failing_runs,
            0u);
  // The dictionary now differs from the copy on disk, so the stores below have something new to
  // write.
  xml_.SwitchAllOnDraw(false);
  // The first callback puts the good copy back, the second is the store being tried, and the third
  // inspects the folder. Whether the store succeeded or not, one file must remain and it must
  // restore, be it the old copy or the new one.
  vxtest::AllocSweep([&] { vxtest::WriteBytes(dir_.str() + "/map_objects.bxml", stored); },
                     [&] { xml_.StoreToFile(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc);
                       EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                               std::filesystem::directory_iterator()),
                                 1)
                           << "no temporary file is left, at n=" << run.n;
                       VxDictionary back;
                       EXPECT_EQ(back.RestoreFromFile(cache_.c_str()), 1) << run.n;
                     });
}

// SIGKILL cannot be caught, so no cleanup code runs, much as in a sudden loss of the process.
// Returning false on the other steps lets the store carry on until it reaches the rename.
bool KillAtRename(VxDurableStep step, const vxchar*) {
  if (step == VxDurableStep::Rename) raise(SIGKILL);
  return false;
}

TEST_F(DictionaryCopy, AStoreKilledBeforeTheRenameLeavesTheOldCopy) {
  ASSERT_EQ(xml_.StoreToFile(), 1);
  const std::string before = vxtest::ReadBytes(dir_.str() + "/map_objects.bxml");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    xml_.SwitchAllOnDraw(false);
    // The hook is set after the fork, so it exists only in the child and the parent's later calls
    // are unaffected.
    vx_set_durable_fault_hook(KillAtRename);
    xml_.StoreToFile();
    // Reached only if the kill did not happen, and the parent then fails on WIFSIGNALED. _exit
    // also keeps the child from running the test teardown and destructors it inherited.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(vxtest::ReadBytes(dir_.str() + "/map_objects.bxml"), before);
  VxDictionary back;
  ASSERT_EQ(back.RestoreFromFile(cache_.c_str()), 1);
  // The child had switched drawing off everywhere, so a draw mark still set on FUEL shows that the
  // old state was read.
  EXPECT_EQ(back.GetStatusMarks(back.GetIndByObjAcron(u"FUEL"), nullptr) & VX_MARK_DRAW, VX_MARK_DRAW);
}

}  // namespace
