// The quick menu's file "QM.dat" over hand-made files (header only, two
// fields, a slot written free, the old form in code page 1251, more lines
// than the page has items, an over-long line, ten thousand lines, a code
// page of the old header that is not taken); the file written checked by a
// Python reader and read back equal, Cyrillic and surrogate pairs included;
// a kill at each step of the save and an allocation sweep over load and
// save; the slot lookup by command and the catalogue from the pack.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/quick_menu.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"

namespace {

std::string Utf8(const VXString& s) { return guitest::Utf8(s.c_str()); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the next statement reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Slot {
  std::string text, image, command;  // command "-" without a map entry
  bool operator==(const Slot& o) const { return text == o.text && image == o.image && command == o.command; }
};

// GoogleTest prints a failed Slot comparison through this operator, as text|image|command.
std::ostream& operator<<(std::ostream& o, const Slot& s) { return o << s.text << "|" << s.image << "|" << s.command; }

// A free slot: its text the table's "2settings", no command.
const Slot kFree = {"Free slot", "add", "-"};

// Slots count from 1 here: Key(3) is "quick3" and Key(3, u"_txt") is "quick3_txt".
VXString Key(int n, const vxchar* suffix = u"") {
  VXString key;
  key.Format(u"quick%d%s", n, suffix);
  return key;
}

// The slots live in two places: text and image in the language table, the command in the static
// map. Get and Assign join the two, so tests can treat a slot as one value. Both places outlast a
// test and are cleared in TearDown.
class QuickMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pages supply the text behind "@2settings", which kFree expects to read as "Free slot".
    guitest::LoadQuickMenuPages(pack);
    FreeAll();
  }
  void TearDown() override {
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    CVXMenu2::m_arQmItems().clear();
    GetLangManager()->ResetManager();
  }
  // Slots 1 to 12 free, as start-up makes them, and no slot past them.
  void FreeAll() {
    // AddQuickMenuItem is given a text and an image but no command, so old commands have to be
    // removed from the map separately for a slot to compare equal to kFree.
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    for (int n = 0; n < 12; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
  }
  Slot Get(int n) {
    CLangManager* lm = GetLangManager();
    const VXString text = lm->GetString(Key(n, u"_txt").insert(0, u"@").c_str(), 0, u"-");
    const VXString image = lm->GetString(Key(n, u"_img").insert(0, u"@").c_str(), 0, u"-");
    // find is used because operator[] would add an empty entry for a free slot, which would then
    // read as "" instead of "-" and count towards the map size that FilesOfEveryForm checks.
    auto it = CVXMenu2::mapMatchInvoke2Cmd().find(Key(n));
    return {Utf8(text), Utf8(image), it == CVXMenu2::mapMatchInvoke2Cmd().end() ? "-" : Utf8(it->second)};
  }
  void Assign(int n, const VXString& text, const VXString& image, const VXString& command) {
    // AddQuickMenuItem counts slots from 0 while the key below counts from 1, so Assign(3, ...)
    // fills index 2 and the map entry "quick3".
    AddQuickMenuItem(n - 1, text.c_str(), image.c_str());
    CVXMenu2::mapMatchInvoke2Cmd()[Key(n)] = command;
  }
  std::string File() const { return pack.Documents("QM.dat"); }
  guitest::OpenPack pack;
};

std::string Line(const std::string& text, const std::string& image, const std::string& command) {
  return "\"" + text + "\" \"" + image + "\" \"" + command + "\"\n";
}

TEST_F(QuickMenu, FilesOfEveryForm) {
  const std::string header = "1|QM|65001\n";
  const Slot home = {"Home", "home", "go_home"};
  std::string fourteen = header, thousands, overLong = header + Line("A", "a", "cmd_a");
  for (int n = 1; n <= 14; ++n) fourteen += Line("T" + std::to_string(n), "i", "c" + std::to_string(n));
  // No header goes in front of these lines, so this case also runs through the old form of the
  // file.
  for (int n = 1; n <= 10000; ++n) thousands += Line("T" + std::to_string(n), "i", "c" + std::to_string(n));
  // The third line must still reach slot 3: the tail of the 300-byte text may not be taken for a
  // line of its own, which would shift "C" to a later slot.
  overLong += Line(std::string(300, 'x'), "b", "cmd_b") + Line("C", "c", "cmd_c");
  std::vector<Slot> firstTwelve;
  for (int n = 1; n <= 12; ++n) firstTwelve.push_back({"T" + std::to_string(n), "i", "c" + std::to_string(n)});
  // "Дом" in code page 1251, read through the program's Cyrillic mapping.
  const std::string dom1251 = "\xC4\xEE\xEC";
  // The expected text spells each letter as a decimal reference: byte C4 is U+0414, which is 1044,
  // and likewise EE gives 1086 and EC gives 1084.
  const std::string domRead = "&#1044;&#1086;&#1084;";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Slot> slots;  // slots 1, 2, ...; the rest stay free
  } cases[] = {
      {"header only", header, {}},
      {"two fields", header + "\"Home\" \"home\"\n" + Line("Home", "home", "go_home"), {kFree, home}},
      {"quick4 on line 4",
       header + Line("A", "a", "ca") + Line("B", "b", "cb") + Line("C", "c", "cc") + Line("D", "d", "QUICK4") +
           Line("Home", "home", "go_home"),
       {{"A", "a", "ca"}, {"B", "b", "cb"}, {"C", "c", "cc"}, kFree, home}},
      {"no header, code page 1251", Line(dom1251, "home", "go_home"), {{domRead, "home", "go_home"}}},
      {"header without its number", "1|QM|\n" + Line("Home", "home", "go_home"), {kFree, home}},
      {"a code page not taken", "1|QM|1250\n" + Line(dom1251, "home", "go_home"), {{domRead, "home", "go_home"}}},
      {"utf-8", header + Line("\xD0\x94", "home", "go_home"), {{"&#1044;", "home", "go_home"}}},
      {"14 lines", fourteen, firstTwelve},
      {"10,000 lines", thousands, firstTwelve},
      {"a 300-byte line", overLong, {{"A", "a", "cmd_a"}, kFree, {"C", "c", "cmd_c"}}},
      {"a cut last line", header + Line("A", "a", "ca") + "\"B\" \"b\" \"c", {{"A", "a", "ca"}, kFree}},
  };
  for (const auto& c : cases) {
    FreeAll();
    Assign(2, u"Stale", u"stale", u"stale_cmd");
    Write(File(), c.bytes);
    ASSERT_TRUE(LoadQuickMenu()) << c.what;
    for (int n = 1; n <= 12; ++n) {
      Slot expected = n <= int(c.slots.size()) ? c.slots[n - 1] : kFree;
      if (n == 2 && c.slots.size() < 2) expected = {"Stale", "stale", "stale_cmd"};  // no line for it
      EXPECT_EQ(Get(n), expected) << c.what << ", slot " << n;
    }
    // The files with 14 and 10,000 lines would show up here if loading went on past the twelfth
    // slot.
    EXPECT_EQ(Get(13), (Slot{"-", "-", "-"})) << c.what;
    EXPECT_LE(CVXMenu2::mapMatchInvoke2Cmd().size(), 12u) << c.what;
  }
}

TEST_F(QuickMenu, NoFileLeavesTheSlots) {
  Assign(1, u"Home", u"home", u"go_home");
  // Nothing has written QM.dat in this test, so the load reports false and must not free the slot
  // assigned above.
  EXPECT_FALSE(LoadQuickMenu());
  EXPECT_EQ(Get(1), (Slot{"Home", "home", "go_home"}));
}

TEST_F(QuickMenu, TheSlotOfACommandAmongTheFirstTwelve) {
  Assign(3, u"Zoom", u"zoom", u"Zoom_In");
  // Slot 13 has a map entry like the others, yet the lookup has to pass it over and return an
  // empty string, just as for an unknown command.
  Assign(13, u"Late", u"late", u"late_cmd");
  // The command was stored as "Zoom_In", so this match also shows that letter case is ignored.
  EXPECT_EQ(Utf8(QuickMenuItemByCommand(VXString(u"zoom_in"))), "quick3");
  EXPECT_EQ(Utf8(QuickMenuItemByCommand(VXString(u"late_cmd"))), "");
  EXPECT_EQ(Utf8(QuickMenuItemByCommand(VXString(u"nothing"))), "");
}

TEST_F(QuickMenu, TheCatalogueSkipsEntriesWithoutAName) {
  InitArQMItems();
  std::vector<std::string> names;
  for (const qmItem_t& q : CVXMenu2::m_arQmItems()) names.push_back(Utf8(q.name) + "/" + Utf8(q.tip) + "/" + Utf8(q.image) + "/" + Utf8(q.info));
  // The whole list is compared, so an extra entry, a missing one or a changed order fails. The
  // route entry has no info text and is still kept.
  EXPECT_EQ(names, (std::vector<std::string>{"zoom_in/Zoom in/zoom_plus/Closer", "route/Route/route/",
                                             "night_view/&#1053;&#1086;&#1095;&#1100;/moon/Night colours"}));
}

// Random texts of Latin, Cyrillic, CJK and surrogate pairs, some far over
// a line's bytes, with quotes where they would read as separators.
VXString RandomText(std::mt19937& rng) {
  // The last four pieces can form the field separator, quote space quote, on their own or by
  // joining: a quote and a space followed by a quote gives it too.
  static const std::vector<std::u16string> pieces = {u"a", u"Z", u"\u0416", u"\u044F", u"\u4E2D", u"\U0001F600",
                                                     u"\" \"", u" ", u"\"", u"\" "};
  VXString text;
  // With 120 pieces of up to four UTF-8 bytes each, a text can reach 480 bytes, well over the 254
  // a line may have.
  const int n = std::uniform_int_distribution<int>(0, 120)(rng);
  for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()].c_str();
  return text;
}

std::string Hex(const VXString& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (vxchar c : s)
    for (int shift : {4, 0, 12, 8}) out += digits[(c >> shift) & 0xF];
  return out;
}

TEST_F(QuickMenu, WrittenFilesReadBackTheSameAndKeepTheirForm) {
  // The fixed seed makes each run produce the same texts, so a failing round can be repeated.
  std::mt19937 rng(125);
  for (int round = 0; round < 8; ++round) {
    FreeAll();
    for (int n = 1; n <= 12; ++n) {
      // About one slot in four stays free, so free lines are written and read in between assigned
      // ones.
      if (rng() % 4 == 0) continue;
      const VXString text = RandomText(rng);
      const VXString image(rng() % 2 ? u"img_\u0416" : u"home");
      const VXString command(rng() % 2 ? u"zoom_in" : u"route_\u4E2D");
      Assign(n, text, image, command);
    }
    ASSERT_TRUE(SaveQuickMenu());
    const std::string out = pack.Documents("qm_read.txt");
    const std::string command = std::string(VX_PYTHON) + " " + VX_QM_READER + " " + File() + " " + out;
    // The reader is a separate program, so a mistake shared by SaveQuickMenu and LoadQuickMenu
    // cannot hide itself. A non-zero exit fails the round.
    ASSERT_EQ(std::system(command.c_str()), 0) << "round " << round;
    // What the file holds, as the Python reader took it.
    std::ifstream read(out);
    std::vector<std::vector<std::string>> fields;
    for (std::string line; std::getline(read, line);) {
      std::istringstream words(line);
      std::vector<std::string> f(4);
      // The checks below use the first word, a length compared with 254, and the second, the text
      // in hex.
      words >> f[0] >> f[1] >> f[2] >> f[3];
      fields.push_back(f);
    }
    // Free slots are written as lines too; without them the later lines would move to other slots.
    ASSERT_EQ(fields.size(), 12u);
    // Read back: the commands and images as assigned, the texts as written.
    std::vector<Slot> before;
    // The slots are noted before FreeAll wipes them. Their texts are not compared later, since
    // saving may shorten a text or change its quotes.
    for (int n = 1; n <= 12; ++n) before.push_back(Get(n));
    FreeAll();
    ASSERT_TRUE(LoadQuickMenu());
    for (int n = 1; n <= 12; ++n) {
      const Slot after = Get(n);
      // This check stands before the test for a free slot, so it covers the free lines as well.
      EXPECT_LE(std::stoi(fields[n - 1][0]), 254) << "slot " << n;
      if (before[n - 1].command == "-") {
        EXPECT_EQ(after, kFree) << "slot " << n;
        continue;
      }
      EXPECT_EQ(after.command, before[n - 1].command) << "slot " << n;
      EXPECT_EQ(after.image, before[n - 1].image) << "slot " << n;
      // The text the file holds is the one read back, a prefix of the one
      // assigned once its separator-like quotes became apostrophes.
      const VXString back = GetLangManager()->GetString(Key(n, u"_txt").insert(0, u"@").c_str());
      // The text is compared as UTF-16 units rather than through Utf8, which spells some letters
      // as references.
      EXPECT_EQ(fields[n - 1][1], Hex(back)) << "slot " << n;
      // A separator left inside the text would split the line in the wrong place on the next load.
      EXPECT_EQ(back.Find(u"\" \""), -1) << "slot " << n;
    }
  }
}

TEST_F(QuickMenu, AFieldThatCannotBeWrittenGoesInFree) {
  // Quotes in a text are allowed; it is the quote in the command that makes the whole slot go in
  // free, as the one in the image does for slot 2.
  Assign(1, u"Quote \"in\" command", u"home", u"say\"hi");
  Assign(2, u"Text", u"ima\"ge", u"zoom_in");
  // The fields alone take 4 + 200 + 60 = 264 bytes, already over 254. Only the text may be
  // shortened, and dropping all of it would still leave 260.
  Assign(3, u"Text", VXString(std::u16string(200, u'i').c_str()), VXString(std::u16string(60, u'c').c_str()));
  // Followed by the field's closing quote, this ending would read as a separator, so the last
  // quote is written as an apostrophe.
  Assign(4, u"ends with a quote and space\" ", u"home", u"zoom_in");
  // A line break would split the slot over two lines and shift the later slots, so it is written
  // as a space.
  Assign(5, u"line\nbreak", u"home", u"zoom_in");
  ASSERT_TRUE(SaveQuickMenu());
  FreeAll();
  ASSERT_TRUE(LoadQuickMenu());
  const Slot written = {"Free slot", "add", "-"};
  EXPECT_EQ(Get(1), written);
  EXPECT_EQ(Get(2), written);
  EXPECT_EQ(Get(3), written);
  EXPECT_EQ(Get(4), (Slot{"ends with a quote and space' ", "home", "zoom_in"}));
  EXPECT_EQ(Get(5), (Slot{"line break", "home", "zoom_in"}));
}

TEST_F(QuickMenu, AKilledSaveLeavesTheOldArrangementOrTheNewOne) {
  Assign(1, u"Old", u"old", u"old_cmd");
  ASSERT_TRUE(SaveQuickMenu());
  const std::string old = Bytes(File());
  Assign(1, u"New", u"new", u"new_cmd");
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // An earlier step may have left the new file behind, so each step starts again from the old
    // one.
    Write(File(), old);
    vxtest::RunKilledAt(step, [] { SaveQuickMenu(); });
    FreeAll();
    ASSERT_TRUE(LoadQuickMenu()) << int(step);
    const Slot first = Get(1);
    // Either arrangement is accepted, because the step decides whether the new file is already in
    // place. A mix of old and new fields, or a free slot, is not.
    const bool whole = first == Slot{"Old", "old", "old_cmd"} || first == Slot{"New", "new", "new_cmd"};
    EXPECT_TRUE(whole) << int(step) << ": " << first;
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(Get(n), kFree) << int(step);
    // The load above replaced the slots with what the file held, so the new arrangement is put
    // back for the next step to save.
    Assign(1, u"New", u"new", u"new_cmd");
  }
}

TEST_F(QuickMenu, AllocationFailuresGiveAnHonestResult) {
  Assign(1, u"Old", u"old", u"old_cmd");
  ASSERT_TRUE(SaveQuickMenu());
  const std::string old = Bytes(File());
  Assign(1, u"New \u0416", u"new", u"new_cmd");
  bool saved = false;
  // The first function restores the starting state, the second runs the operation and the third
  // checks the result. Writing the old bytes back each time keeps one run's file from deciding the
  // outcome of the next.
  vxtest::AllocSweep([&] { Write(File(), old); }, [&] { saved = SaveQuickMenu(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       const std::string now = Bytes(File());
                       // The result has to match the file: false means that the old bytes are
                       // untouched, true that new ones are there.
                       if (!saved) EXPECT_EQ(now, old) << run.n;
                       if (saved) EXPECT_NE(now, old) << run.n;
                     });
  // The load sweep below expects "New", so it relies on the last run of the save sweep having
  // succeeded.
  const std::string written = Bytes(File());
  bool loaded = false;
  vxtest::AllocSweep([&] { FreeAll(); }, [&] { loaded = LoadQuickMenu(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // After a load that returned false the slots are not compared; such a run
                       // only has to avoid throwing and leave the file as it was.
                       if (loaded) EXPECT_EQ(Get(1), (Slot{"New &#1046;", "new", "new_cmd"})) << run.n;
                       EXPECT_EQ(Bytes(File()), written) << run.n;
                     });
}

}  // namespace
