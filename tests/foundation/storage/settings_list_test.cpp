/*
 * Takes a list of typed settings through building, changing from text, and saving to and loading
 * from a byte stream, a text dump and a settings file on disk. The stream tests compare against
 * bytes built by hand, so a fault shared by the list's writer and reader cannot cancel itself out.
 * Many checks address items by index, so the order in which a list is filled matters: the shared
 * default list holds mode, layers, night, zoom, scale and city at 0 to 5. The settings-file tests
 * run in a fixture that sends every path into a temporary folder through a global hook. Hooks and
 * the trace folder are global state too, and are reset before the results on disk are read.
 */
#include "foundation/storage/settings_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/storage/bin_stream.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/settings_file.h"
#include "foundation/diagnostics/trace.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// The stored pair form built by hand: u32 unit count, then the units.
Bytes Encode(const Pairs& pairs) {
  Bytes out;
  // Shifts put the low byte first whatever the byte order of the host. The text "-1" becomes 02 00
  // 00 00 for the count, then 2D 00 31 00.
  auto text = [&out](const std::u16string& s) {
    const uint32_t n = uint32_t(s.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    for (char16_t u : s) {
      out.push_back(uint8_t(u));
      out.push_back(uint8_t(u >> 8));
    }
  };
  for (const auto& p : pairs) {
    text(p.first);
    text(p.second);
  }
  return out;
}

// EXPECT is used because ASSERT needs a function that returns void. After a failed save the bytes
// written so far are still returned, so the caller's comparison runs as well.
Bytes Saved(const VXSetingsList& list) {
  VxIo::CBinStreamUCharVec s;
  EXPECT_EQ(list.SaveToStream(s), 1);
  return Bytes(s.GetVector().begin(), s.GetVector().end());
}

// Item 0 is a radio list with car, foot and bike, item 1 a check list whose three options share
// one key. A radio_checked outside 0 to 2 leaves no option chosen. The radio options are added
// before the check list, so the first reference is not used once the outer list has grown.
VXSetingsList RadioAndCheck(int radio_checked, std::vector<int> checks) {
  VXSetingsList list;
  VXSetingsList& radio = list.AddRadioList(u"mode", true);
  for (int i = 0; i < 3; ++i) radio.AddChild(i == 0 ? u"car" : i == 1 ? u"foot" : u"bike", i == radio_checked, nullptr);
  VXSetingsList& check = list.AddCheckList(u"layers", true);
  for (int i = 0; i < 3; ++i) {
    bool on = false;
    // Positions may repeat or come in any order; one outside 0 to 2 matches no option.
    for (int c : checks) on = on || c == i;
    check.AddChild(u"opt", on, nullptr);
  }
  return list;
}

// ---- items and lists ----

TEST(SettingsItems, OptionSelection) {
  VXSetingsList list = RadioAndCheck(1, {0, 2});
  VXSetting& radio = list[0];
  VXSetting& check = list[1];
  // Bit i stands for option i, so options 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(check.GetValBits(), 5u);
  EXPECT_EQ(radio.GetValNdx(), 1);
  EXPECT_EQ(VXString(radio.GetVal()), VXString(u"foot")) << "options keep their key as value text";
  // Neither number names one of the three options. SetNum must still clear the earlier choice of
  // foot, after which the index is -1 and the text is null, not empty.
  const int outside[] = {-1, 99};
  radio.SetNum(outside, 2);
  EXPECT_EQ(radio.GetValNdx(), -1);
  EXPECT_EQ(radio.GetVal(), nullptr);

  // One option more than a 32-bit mask has bits: with all bits set, option 31 is the last that can
  // be checked. A shift by 32 would be undefined for a 32-bit value, so option 32 needs its own
  // rule.
  VXSetting wide;
  for (int i = 0; i < 33; ++i) wide.children.AddChild(u"o", false, nullptr);
  wide.SetBits(0xFFFFFFFFu);
  EXPECT_TRUE(wide.children[31].checked);
  EXPECT_FALSE(wide.children[32].checked) << "options from 32 on are never checked by a mask";
}

TEST(SettingsItems, ConstructorAndAddersSetTheirFields) {
  // The one boolean passed is false and yet checked comes out true, so checked does not follow
  // that argument. The null text becomes an empty string.
  VXSetting item(u"k", kSetInt, 3, 0.0, nullptr, false, nullptr, nullptr);
  EXPECT_TRUE(item.checked);
  EXPECT_TRUE(item.value_text.empty());
  EXPECT_EQ(item.tag, -1);
  VXSetingsList list;
  list.AddAction(u"go", u"cmd", false, u"second", u"third");
  // AddSubsettings returns the new item's own child list, so inner lands in list[1].children and
  // the outer list stays at two items. The page's text goes to third_text, and the item is stored
  // although false is passed.
  list.AddSubsettings(u"page", u"text", false).AddInt(u"inner", 1, true);
  EXPECT_EQ(list[0].kind, kSetAction);
  EXPECT_EQ(list[0].value_text, VXString(u"cmd"));
  EXPECT_EQ(list[0].second_text, VXString(u"second"));
  EXPECT_EQ(list[1].third_text, VXString(u"text"));
  EXPECT_TRUE(list[1].stored);
  EXPECT_EQ(list[1].children.Size(), 1u);
}

TEST(SettingsLists, CopiesAreDeep) {
  // Options are lists inside items, so a copy has to reach two levels down. The copy constructor
  // (b) and the assignment (c) are tried apart, each by changing an option in the copy and looking
  // at the same option in the original.
  VXSetingsList a = RadioAndCheck(0, {});
  VXSetingsList b(a);
  VXSetingsList c;
  c = a;
  b[0].children[0].checked = false;
  c[0].children[0].key = VXString(u"changed");
  EXPECT_TRUE(a[0].children[0].checked);
  EXPECT_EQ(a[0].children[0].key, VXString(u"car"));
}

TEST(SettingsLists, IndexClampAndInsertBeyondEnd) {
  vxtest::TempDir dir;
  // The trace goes to errors.txt in the temporary folder from here until the folder is set back to
  // null, which happens before the file is read and before dir is destroyed.
  vx_set_trace_folder(widen(dir.str()).c_str());
  VXSetingsList list;
  list.AddInt(u"a", 1, true);
  list.AddInt(u"b", 2, true);
  list.AddInt(u"c", 3, true);
  // Index 5 is past the three items and answers with the last one.
  EXPECT_EQ(list.get_item(5).key, VXString(u"c"));
  // Position 10 is past the end and acts as an append, which puts d at 3. The insert of z at 0
  // then moves it to 4.
  list.insert(10, VXSetting(u"d", kSetInt, 4, 0.0, nullptr, true, nullptr, nullptr));
  list.insert(0, VXSetting(u"z", kSetInt, 0, 0.0, nullptr, true, nullptr, nullptr));
  EXPECT_EQ(list[4].key, VXString(u"d"));
  EXPECT_EQ(list[0].key, VXString(u"z"));
  vx_set_trace_folder(nullptr);
  std::ifstream log(dir.str() + "/errors.txt");
  std::stringstream text;
  text << log.rdbuf();
  // Going out of range is not silent: the calls above must have left a trace text containing this
  // mark.
  EXPECT_NE(text.str().find("VIn"), std::string::npos);
}

// Every empty list answers with one shared item that lives as long as the
// process: a reference taken earlier stays valid through later calls.
TEST(SettingsLists, EmptyListsShareOneStableItem) {
  VXSetingsList one, two;
  VXSetting& first = one.get_item(0);
  VXSetting& again = one.get_item(3);
  EXPECT_EQ(&first, &again);
  // Index, list and const access make no difference to the address. A write through one empty list
  // would therefore show in all of them, so callers must treat the item as read-only.
  EXPECT_EQ(&first, &two[1]);
  const VXSetingsList& constant = two;
  EXPECT_EQ(&first, &constant[3]);
  EXPECT_TRUE(first.key.empty());
  EXPECT_EQ(again.tag, -1);  // read through the earlier reference after another call
}

TEST(SettingsLists, GetSettingIgnoresCase) {
  VXSetingsList list;
  EXPECT_EQ(list.GetSetting(u"a"), nullptr);
  list.AddInt(u"Volume", 1, true);
  EXPECT_EQ(list.GetSetting(nullptr), nullptr);
  // The two searches differ: GetSetting ignores case, _find compares the key exactly, so VOLUME is
  // found by the first alone. An empty list or a null key gives null, not the shared empty item.
  ASSERT_NE(list.GetSetting(u"VOLUME"), nullptr);
  EXPECT_EQ(list._find(u"VOLUME"), nullptr);
  EXPECT_NE(list._find(u"Volume"), nullptr);
}

// ---- changing from text ----

TEST(SettingsChange, ByKindFromText) {
  VXSetingsList list;
  list.AddBool(u"b", false, true);
  list.AddInt(u"i", 5, true);
  list.AddFloat(u"f", 1.5, true);
  list.AddString(u"s", u"x", true);
  list.AddRadioList(u"r", true);
  list.AddAction(u"a", u"cmd", true, nullptr, nullptr);
  // The key B finds b, as the search ignores case. Items are checked by their order of adding: b,
  // i, f, s, r, a at 0 to 5.
  EXPECT_EQ(list.ChangeSetting(u"B", nullptr), 1);
  EXPECT_TRUE(list[0].checked) << "a null value toggles";
  EXPECT_EQ(list.ChangeSetting(u"b", u"0"), 1);
  EXPECT_FALSE(list[0].checked);
  // The effect of a null value depends on the kind: a bool flips, an integer becomes 0, and a real
  // keeps its value though the call still returns 1.
  EXPECT_EQ(list.ChangeSetting(u"i", nullptr), 1);
  EXPECT_EQ(list[1].int_value, 0);
  EXPECT_EQ(list.ChangeSetting(u"f", nullptr), 1);
  EXPECT_EQ(list[2].real_value, 1.5);
  EXPECT_EQ(list.ChangeSetting(u"f", u"2.25"), 1);
  EXPECT_EQ(list[2].real_value, 2.25);
  EXPECT_EQ(list.ChangeSetting(u"s", u"y"), 1);
  EXPECT_EQ(list[3].value_text, VXString(u"y"));
  // The radio list has no options yet, so the text given becomes its option 0.
  EXPECT_EQ(list.ChangeSetting(u"r", u"new"), 1);
  EXPECT_EQ(list[4].children[0].value_text, VXString(u"new"));
  // An action takes no value from text: the call answers 0, as for a missing key, and leaves
  // changed clear.
  EXPECT_EQ(list.ChangeSetting(u"a", u"x"), 0);
  EXPECT_FALSE(list[5].changed);
  EXPECT_TRUE(list[1].changed);
  EXPECT_EQ(list.ChangeSetting(u"missing", u"1"), 0);

  VXSetting replacement(u"I", kSetInt, 9, 0.0, nullptr, true, nullptr, nullptr);
  EXPECT_EQ(list.ChangeSetting(replacement), 1);
  EXPECT_EQ(list[1].int_value, 9);
}

TEST(SettingsChange, LoadFromStringsAppliesToStoredItems) {
  VXSetingsList list;
  // Two items share the key and the first is not stored, which shows that the search goes on past
  // it instead of stopping at the first match.
  list.AddBool(u"a", false, false);
  list.AddBool(u"a", false, true);
  list.AddInt(u"n", 8, true);
  list.AddString(u"s", u"old", true);
  list.AddLString(u"S", u"old", true);
  EXPECT_EQ(list.LoadFromStrings(u"A", u"1"), 1);
  EXPECT_FALSE(list[0].checked) << "an item that is not stored is passed over";
  EXPECT_TRUE(list[1].checked);
  EXPECT_TRUE(list[1].changed);
  // Integers follow the C prefixes: 010 is octal 8 and 0x10 is hexadecimal 16. A purely decimal
  // reading would make 010 ten and mark the item as changed.
  EXPECT_EQ(list.LoadFromStrings(u"n", u"010"), 1);
  EXPECT_EQ(list[2].int_value, 8);
  EXPECT_FALSE(list[2].changed) << "octal 010 equals the current 8";
  EXPECT_EQ(list.LoadFromStrings(u"n", u"0x10"), 1);
  EXPECT_EQ(list[2].int_value, 16);
  // For strings the result is 0 even though the text is applied, so a caller cannot read 0 as
  // "nothing happened". Both s and S take the text.
  EXPECT_EQ(list.LoadFromStrings(u"s", u"new"), 0);
  EXPECT_EQ(list[3].value_text, VXString(u"new"));
  EXPECT_EQ(list[4].value_text, VXString(u"new")) << "every stored string item with the key";
  // Cleared by hand so that the flags below speak for the next call alone and not for the load
  // above.
  list[3].changed = list[4].changed = false;
  list.LoadFromStrings(u"s", u"new");
  EXPECT_FALSE(list[3].changed) << "a text equal to the current one changes nothing";
  // Values are compared with case, unlike keys: New is not new, so this counts as a change.
  list.LoadFromStrings(u"s", u"New");
  EXPECT_TRUE(list[3].changed);
  EXPECT_EQ(list.LoadFromStrings(u"none", u"1"), 0);
}

// ---- stream form ----

TEST(SettingsStream, SavedPairs) {
  struct Case {
    const char* name;
    VXSetingsList list;
    Pairs expected;
  };
  VXSetingsList mixed;
  mixed.AddBool(u"a", true, true);
  mixed.AddInt(u"b", 7, true);
  // The action stands at the end here; the next list ends with b itself. Both must give the same
  // two pairs, so neither a skipped item nor the end of the list may cost b its place.
  mixed.AddAction(u"c", u"cmd", true, nullptr, nullptr);
  VXSetingsList last_item;
  last_item.AddBool(u"a", true, true);
  last_item.AddInt(u"b", 7, true);
  // Reals are written with six decimals. The item that is not stored and the progress item must
  // leave no pair at all, not a key with an empty value.
  VXSetingsList others;
  others.AddFloat(u"f", 2.5, true);
  others.AddString(u"s", u"Tver", true);
  others.AddInt(u"hidden", 1, false);
  others.AddProgress(u"p", 50, true);
  // The form has no header and no count, only pairs one after another, which is why an empty list
  // gives no bytes. A radio list saves the index of its choice, -1 for none, and a check list its
  // mask in decimal.
  const Case cases[] = {
      {"check 0 and 2, radio none", RadioAndCheck(-1, {0, 2}), {{u"mode", u"-1"}, {u"layers", u"5"}}},
      {"action writes nothing", mixed, {{u"a", u"1"}, {u"b", u"7"}}},
      {"the last item is saved too", last_item, {{u"a", u"1"}, {u"b", u"7"}}},
      {"real, string, not stored, progress", others, {{u"f", u"2.500000"}, {u"s", u"Tver"}}},
      {"empty list", VXSetingsList(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Saved(c.list), Encode(c.expected)) << c.name;
}

// The start values matter to the callers: LoadRestoresEveryItem loads something different for each
// of the six and so can expect changed on all of them. Every item is stored, mode starts on option
// 0 and no layer is checked.
VXSetingsList Defaults() {
  VXSetingsList list = RadioAndCheck(0, {});
  list.AddBool(u"night", false, true);
  list.AddInt(u"zoom", 3, true);
  list.AddFloat(u"scale", 1.0, true);
  list.AddString(u"city", u"", true);
  return list;
}

TEST(SettingsStream, LoadRestoresEveryItem) {
  // MODE is in capitals to show that keys match without case, and the unknown key sits before city
  // to show that its pair is passed over whole, leaving the reader at the right place. The mask 6
  // is 2 + 4, options 1 and 2.
  const Bytes b = Encode({{u"MODE", u"2"}, {u"layers", u"6"}, {u"night", u"1"}, {u"zoom", u"12"},
                          {u"scale", u"0.5"}, {u"unknown", u"1"}, {u"city", u"Tver"}});
  VXSetingsList list = Defaults();
  VxIo::CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  EXPECT_EQ(list.LoadFromStream(s), 1);
  EXPECT_EQ(list[0].GetValNdx(), 2);
  EXPECT_EQ(list[1].GetValBits(), 6u);
  EXPECT_TRUE(list[2].checked);
  EXPECT_EQ(list[3].int_value, 12);
  EXPECT_EQ(list[4].real_value, 0.5);
  EXPECT_EQ(list[5].value_text, VXString(u"Tver"));
  for (unsigned i = 0; i < list.Size(); ++i) EXPECT_TRUE(list[i].changed) << i;
}

TEST(SettingsStream, SaveThenLoadRoundTrips) {
  VXSetingsList changed = Defaults();
  changed.LoadFromStrings(u"mode", u"1");
  changed.LoadFromStrings(u"layers", u"3");
  changed.LoadFromStrings(u"night", u"1");
  changed.LoadFromStrings(u"zoom", u"-4");
  changed.LoadFromStrings(u"scale", u"0.25");
  changed.LoadFromStrings(u"city", u"Tver");
  const Bytes b = Saved(changed);
  // Starts from fresh defaults, so each value found below can only have come through the bytes.
  // The reals can be compared exactly because 0.25 is exact both in binary and in the six decimals
  // written.
  VXSetingsList back = Defaults();
  VxIo::CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  back.LoadFromStream(s);
  EXPECT_EQ(back[0].GetValNdx(), 1);
  EXPECT_EQ(back[1].GetValBits(), 3u);
  EXPECT_TRUE(back[2].checked);
  EXPECT_EQ(back[3].int_value, -4);
  EXPECT_EQ(back[4].real_value, 0.25);
  EXPECT_EQ(back[5].value_text, VXString(u"Tver")) << "the last item comes back too";
}

// Each allocation of a stream save and load fails in turn: nothing escapes,
// a failed save fails its stream, and a load reports honestly.
TEST(SettingsStream, SaveAndLoadUnderAllocationFailureAreHonest) {
  VXSetingsList list = Defaults();
  list.LoadFromStrings(u"city", u"Tver");
  // Taken before the sweep, with no allocation failing, as the measure for each run that claims
  // success.
  const Bytes reference = Saved(list);
  std::unique_ptr<VxIo::CBinStreamUCharVec> out;
  int result = 0;
  // The sweep is given a preparation, the step under test and a check. The stream is built in the
  // preparation, so the failures are aimed at the save and not at the making of its target.
  vxtest::AllocSweep([&] { out.reset(new VxIo::CBinStreamUCharVec()); }, [&] { result = list.SaveToStream(*out); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // Two outcomes are allowed: 1 with the complete bytes, or 0 with a stream
                       // that is no longer valid. A shortened stream reported as a success is what
                       // this pair of checks catches.
                       if (result) {
                         EXPECT_EQ(Bytes(out->GetVector().begin(), out->GetVector().end()), reference);
                       }
                       if (!result) {
                         EXPECT_FALSE(out->IsValid()) << run.n;
                       }
                       out.reset();
                     });
  // result still holds the outcome of the last run, which must be a save that went through;
  // otherwise no run would have compared the full bytes.
  EXPECT_EQ(result, 1);
  std::unique_ptr<VXSetingsList> back;
  vxtest::AllocSweep([&] { back.reset(new VXSetingsList(Defaults())); },
                     [&] {
                       // The reader is built inside the step under test, so it takes part in the
                       // sweep together with the load.
                       VxIo::CBinStreamReadMemBuf s(reference.data(), unsigned(reference.size()));
                       result = back->LoadFromStream(s);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       back.reset();
                     });
  EXPECT_EQ(result, 1);
}

TEST(SettingsStream, EveryCutPositionTerminates) {
  const Bytes b = Encode({{u"zoom", u"12"}, {u"city", u"Tver"}});
  // The first pair takes 4 + 8 + 4 + 4 = 20 bytes and the second 4 + 8 + 4 + 8 = 24. So zoom
  // changes from cut 20 on, and city only at the full 44.
  const size_t first_pair = Encode({{u"zoom", u"12"}}).size();
  for (size_t cut = 0; cut <= b.size(); ++cut) {
    // This buffer ends exactly at the cut, while the read-only stream below sits on the full data
    // and is only told a shorter length. At cut 0 the vector is empty and data() may be null.
    Bytes copy(b.begin(), b.begin() + cut);
    VxIo::CBinStreamMemBuf mem(copy.data(), unsigned(cut));
    VXSetingsList list = Defaults();
    // A stream that ends early is not an error: the load returns 1 and keeps the pairs that came
    // whole. A pair cut anywhere is dropped, so zoom stays at its default 3 up to cut 19.
    EXPECT_EQ(list.LoadFromStream(mem), 1) << "cut " << cut;
    EXPECT_EQ(list[3].int_value, cut >= first_pair ? 12 : 3) << "cut " << cut;
    EXPECT_EQ(list[5].value_text.empty(), cut < b.size()) << "cut " << cut;
    VxIo::CBinStreamReadMemBuf ro(b.data(), unsigned(cut));
    EXPECT_EQ(list.LoadFromStream(ro), 1) << "cut " << cut;
  }
}

// ---- text dump ----

TEST(SettingsDump, OneLinePerStoredItemAndLongTextsStayBounded) {
  vxtest::TempDir dir;
  const VXString path(widen(dir.str() + "/dump.txt"));
  VXSetingsList list;
  list.AddBool(u"a", true, true);
  // A text of 2000 units has to be shortened, as its line must stay under 520 bytes. The line
  // break must survive that, or f would run on in the same line and the count of three would fail.
  list.AddString(u"long", VXString(std::u16string(2000, u'x').c_str()).c_str(), true);
  list.AddAction(u"act", u"cmd", true, nullptr, nullptr);
  list.AddFloat(u"f", 0.5, true);
  ASSERT_EQ(list.SaveToFile(path.c_str()), 1);
  std::ifstream in(dir.str() + "/dump.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a 1");
  EXPECT_EQ(lines[1].substr(0, 6), "long x");
  EXPECT_LT(lines[1].size(), 520u);
  EXPECT_EQ(lines[2], "f 0.500000");
  // The save does not make missing folders; it reports 0.
  EXPECT_EQ(list.SaveToFile(widen(dir.str() + "/no/such/dump.txt").c_str()), 0);
}

// A full disk or a crash part-way must leave the previous dump whole: the
// dump goes through the durable replace, so a failing open, sync (where a
// full disk shows) or rename keeps it and leaves no temporary.
TEST(SettingsDump, FailedDumpKeepsThePreviousOne) {
  vxtest::TempDir dir;
  const std::string file = dir.str() + "/dump.txt";
  const VXString path(widen(file));
  VXSetingsList first;
  first.AddInt(u"n", 1, true);
  ASSERT_EQ(first.SaveToFile(path.c_str()), 1);
  VXSetingsList second;
  second.AddInt(u"n", 2, true);
  for (VxDurableStep step : {VxDurableStep::Open, VxDurableStep::Sync, VxDurableStep::Rename}) {
    // Static because a lambda with an empty capture list can read a static local but not an
    // automatic one.
    static VxDurableStep failing;
    // Assigned on its own line: an initializer on the static would run just once, and all three
    // rounds would fail at Open.
    failing = step;
    vx_set_durable_fault_hook([](VxDurableStep at, const vxchar*) { return at == failing; });
    EXPECT_EQ(second.SaveToFile(path.c_str()), 0) << int(step);
    // Only an EXPECT stands between setting and clearing the hook, so no early return can leave it
    // on for later tests.
    vx_set_durable_fault_hook(nullptr);
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "n 1") << int(step);
    EXPECT_FALSE(std::ifstream(file + ".tmp").good()) << int(step);
    // Shows that a save works again after the failure, and that no leftover blocks it, before the
    // next step is tried.
    ASSERT_EQ(first.SaveToFile(path.c_str()), 1);
  }
}

// ---- the settings file ----

class SettingsRegistryLists : public ::testing::Test {
 protected:
  // Static because PathOf is a static member, called with no fixture object at hand. SetUp fills
  // it anew for each test.
  static std::string folder;
  vxtest::TempDir dir;

  // Writes folder, slash and name with a closing zero. At most 255 units are copied, so out needs
  // room for 256, and a longer path is cut short without notice.
  static void PathOf(vxchar* out, const vxchar* name) {
    const std::u16string full = std::u16string(widen(folder).c_str()) + u"/" + name;
    const size_t n = std::min<size_t>(full.size(), 255);
    std::copy(full.begin(), full.begin() + n, out);
    out[n] = 0;
  }
  void SetUp() override {
    folder = dir.str();
    vx_set_settings_path_hook(&PathOf);
  }
  void TearDown() override { vx_set_settings_path_hook(nullptr); }

  // A settings file as the user's program left it: UTF-16 LE lines.
  void Put(const std::u16string& text, const char* name = "settings.ini") {
    // Binary mode keeps the bytes as given: line ends come from the text itself and no byte order
    // mark is added.
    std::ofstream out(dir.str() + "/" + name, std::ios::binary);
    for (char16_t u : text) out.put(char(u & 0xFF)).put(char(u >> 8));
  }
  std::u16string Get() {
    std::ifstream in(dir.str() + "/settings.ini", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // An odd last byte is left out. The casts to uint8_t come before the units are joined because
    // char may be signed: a low byte of 0xFC would otherwise widen to a negative number and
    // overwrite the high byte.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    }
    return text;
  }
};

std::string SettingsRegistryLists::folder;

TEST_F(SettingsRegistryLists, SaveWritesEachStoredKindUnderItsKey) {
  // The list has no item called old; the save must carry that line over instead of writing a file
  // of its own items alone.
  Put(u"old=1\r\n");
  VXSetingsList list = Defaults();
  // No positions means no option chosen, which the file shows as -1.
  list[0].SetNum(nullptr, 0);
  const int checks[] = {0, 2};
  list[1].SetNum(checks, 2);
  list.AddInt(u"hidden", 4, false);
  list.LoadFromStrings(u"city", u"Tver");
  // The file holds this real as a whole number of millionths: 1.5 becomes 1500000.
  list.LoadFromStrings(u"scale", u"1.5");
  ASSERT_EQ(list.SaveToRegistry(u""), 1);
  const std::u16string text = Get();
  // Each line is searched with its line end, so layers=5 cannot be satisfied by a longer number
  // such as 57.
  for (const char16_t* line : {u"mode=-1\r\n", u"layers=5\r\n", u"night=0\r\n", u"zoom=3\r\n",
                               u"scale=1500000\r\n", u"city=Tver\r\n", u"old=1\r\n"}) {
    EXPECT_NE(text.find(line), std::u16string::npos) << std::string(line, line + std::char_traits<char16_t>::length(line));
  }
  EXPECT_EQ(text.find(u"hidden"), std::u16string::npos);
}

TEST_F(SettingsRegistryLists, LoadMarksChangedOnlyForDifferentValues) {
  // zoom repeats the default and city is missing, the two ways an item can come out of a load
  // unchanged. The 250000 millionths stand for 0.25.
  Put(u"night=1\r\nzoom=3\r\nmode=2\r\nlayers=6\r\nscale=250000\r\n");
  VXSetingsList list = Defaults();
  ASSERT_EQ(list.LoadFromRegistry(u"", u"settings.ini"), 1);
  EXPECT_TRUE(list[2].checked);
  EXPECT_TRUE(list[2].changed);
  EXPECT_FALSE(list[3].changed) << "zoom was 3 already";
  EXPECT_EQ(list[0].GetValNdx(), 2);
  EXPECT_EQ(list[1].GetValBits(), 6u);
  EXPECT_EQ(list[4].real_value, 0.25);
  EXPECT_FALSE(list[5].changed) << "a missing key leaves the item unchanged";
  // The second load finds the values the first one left, so flags raised before must drop again: a
  // load sets changed both ways and does not merely raise it.
  ASSERT_EQ(list.LoadFromRegistry(u"", u"settings.ini"), 1);
  for (unsigned i = 0; i < list.Size(); ++i) EXPECT_FALSE(list[i].changed) << i;
}

TEST_F(SettingsRegistryLists, MissingFileLoadsNothing) {
  VXSetingsList list = Defaults();
  EXPECT_EQ(list.LoadFromRegistry(u"", u"missing.ini"), 0);
  EXPECT_EQ(list[3].int_value, 3);
  EXPECT_FALSE(list[3].changed);
}

// The first run has no settings file yet: start-up falls back to the
// defaults (when there are any), and the first save creates the file with
// them and the user's changes.
TEST_F(SettingsRegistryLists, FirstSaveCreatesTheSettingsFile) {
  for (bool withDefaults : {true, false}) {
    SCOPED_TRACE(withDefaults);
    // The save in the first round creates this file, so the second round has to remove it to start
    // without one.
    std::remove((dir.str() + "/settings.ini").c_str());
    if (withDefaults) Put(u"lang=en\r\n", "default.ini");
    EXPECT_EQ(TSettingsRegistry(u"settings.ini").Open(u""), 0);
    if (withDefaults) {
      EXPECT_EQ(TSettingsRegistry(u"default.ini").Open(u""), 1);
    }
    VXSetingsList list = Defaults();
    EXPECT_EQ(list.LoadFromRegistry(u"", u"settings.ini"), 0);
    // The field is set directly, which does not touch changed; the save must write the value all
    // the same.
    list[3].int_value = 9;
    ASSERT_EQ(list.SaveToRegistry(u""), 1);
    const std::u16string text = Get();
    EXPECT_NE(text.find(u"zoom=9\r\n"), std::u16string::npos);
    if (withDefaults) {
      // No item of the list is called lang, so this line can only have come from default.ini.
      EXPECT_NE(text.find(u"lang=en\r\n"), std::u16string::npos);
    }
  }
}

bool FailWrite(VxDurableStep step, const vxchar*) { return step == VxDurableStep::Write; }

// The load comes first so that the save starts from a file already read. With only the write step
// failing, the old content must remain complete and the save must answer 0.
TEST_F(SettingsRegistryLists, FailedSaveReportsFailureAndKeepsTheFile) {
  Put(u"zoom=3\r\n");
  VXSetingsList list = Defaults();
  ASSERT_EQ(list.LoadFromRegistry(u"", u"settings.ini"), 1);
  list[3].int_value = 9;
  vx_set_durable_fault_hook(FailWrite);
  EXPECT_EQ(list.SaveToRegistry(u""), 0);
  vx_set_durable_fault_hook(nullptr);
  EXPECT_EQ(Get(), u"zoom=3\r\n");
}

// Every value the store takes comes back equal through the real file, or is
// refused alone with its key named while the others of the same save are
// written; the file read back and saved again is the same to the byte.
TEST_F(SettingsRegistryLists, EveryValueComesBackEqualOrIsRefusedAlone) {
  struct Text {
    const char16_t* value;
    bool kept;
  };
  // The kept texts use characters an ini reader could take for a comment, a section, a separator
  // or a quote, or trim at the ends. Only line feed and carriage return are refused, as the file
  // keeps one setting to a line.
  const Text texts[] = {
      {u"a;b", true},        {u"x=y=z", true},      {u"#hash", true},       {u";semi", true},
      {u"!bang", true},      {u"[section]", true},  {u"tab\tinside", true}, {u" lead", true},
      {u"trail ", true},     {u"a\tb\t", true},     {u"\t", true},          {u" ", true},
      {u"\"quoted\"", true}, {u"\"", true},         {u"\" half", true},     {u"", true},
      {u"back\\slash", true}, {u"\u00fcn\u00efc\u00f8d\u00e9 \u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac", true},
      {u"line\nbreak", false}, {u"cr\rhere", false},
  };
  struct Real {
    double value;
    bool kept;
  };
  // Whole millionths cannot hold all of these: 1e-7 is a tenth of one, -0.0000015 is one and a
  // half, and 5e-324 is the smallest positive double. They must still come back equal, while NaN
  // and infinity are refused.
  const Real reals[] = {{0.0, true},      {10000.0, true}, {1e-7, true},      {DBL_MAX, true},
                        {-DBL_MAX, true}, {1.5, true},     {0.1, true},       {5e-324, true},
                        {123456.789, true}, {-0.0000015, true}, {std::nan(""), false}, {INFINITY, false}};
  auto key = [](const char* kind, size_t i) { return widen(std::string(kind) + std::to_string(i)); };
  VXSetingsList saved;
  for (size_t i = 0; i < std::size(texts); ++i) saved.AddString(key("text", i).c_str(), texts[i].value, true);
  for (size_t i = 0; i < std::size(reals); ++i) saved.AddFloat(key("real", i).c_str(), reals[i].value, true);
  int result = -1;
  // One save takes all the values, so each refused one sits among others that must still be
  // written, and the save as a whole reports 1.
  const std::string log = vxtest::TraceOf([&] { result = saved.SaveToRegistry(u""); });
  EXPECT_EQ(result, 1);
  const std::u16string first = Get();
  // A fresh read of the file, as at the next start, of what was kept; a
  // refused value is named in the log and is not in the file.
  Put(u"!\r\n", "blank.ini");
  TSettingsRegistry blank(u"blank.ini");
  VXSetingsList loaded;
  std::vector<std::pair<size_t, bool>> items;  // case, is a text
  for (size_t i = 0; i < std::size(texts) + std::size(reals); ++i) {
    const bool text = i < std::size(texts);
    const size_t at = text ? i : i - std::size(texts);
    const vx_wstring name = key(text ? "text" : "real", at);
    const bool kept = text ? texts[at].kept : reals[at].kept;
    // A refused key appears in the log within quotes, so the quoted name is missing exactly when
    // the value was kept. The quotes here and the equals sign below keep text1 from matching
    // text10.
    EXPECT_EQ(log.find("\"" + narrow(name) + "\"") == std::string::npos, kept) << narrow(name) << "\n" << log;
    EXPECT_EQ(first.find(std::u16string(name.c_str()) + u"=") != std::u16string::npos, kept) << narrow(name);
    // Refused values enter neither loaded nor items, which keeps the two in step by index. The
    // start values below occur in neither table, so an item the load misses shows up.
    if (!kept) continue;
    if (text)
      loaded.AddString(name.c_str(), u"<before>", true);
    else
      loaded.AddFloat(name.c_str(), 42.0, true);
    items.push_back({at, text});
  }
  ASSERT_EQ(loaded.LoadFromRegistry(u"", u"settings.ini"), 1);
  for (unsigned i = 0; i < items.size(); ++i) {
    // Reals are compared without a tolerance: the store must give back the same double, not a near
    // one.
    const auto [at, text] = items[i];
    if (text)
      EXPECT_TRUE(std::u16string(loaded[i].value_text.c_str()) == texts[at].value) << "text" << at;
    else
      EXPECT_EQ(loaded[i].real_value, reals[at].value) << "real" << at;
  }
  // What was read, saved again: the same bytes.
  ASSERT_EQ(loaded.SaveToRegistry(u""), 1);
  EXPECT_TRUE(Get() == first);
}

}  // namespace
