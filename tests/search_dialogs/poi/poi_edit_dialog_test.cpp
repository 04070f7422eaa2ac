// The POI edit dialog through the real modal loop over the user's POI
// index and a dictionary with attributes of every value type: the rows of a
// stored POI (label, category, attributes in dictionary order, no usage
// attribute), Back storing nothing, Next replacing the record (list ticks,
// both real widths, a key-driven Back), a new POI named in the prompt, the
// category field's object, and the faults: a refused add keeps the old POI,
// a new POI without a point is not stored, a failed save is told once, a
// killed save leaves the old file or the new one. Every save is read back
// from "Poi.bkm" by the independent Python reader.
#include "search_dialogs/poi/poi_edit_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/geometry/geo_types.h"
#include "poi_edit_fixture.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"

namespace {

using poitest::Hex;
using poitest::ReadPoi;
using poitest::Units;

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr uint16_t kName = 1, kInform = 2, kStars = 3, kRating = 4, kHeight = 5, kFacil = 6, kUsage = 7;
// The bar buttons of "poiedit": the title takes what Back and Next (120
// each) leave of the 800-pixel row.
constexpr int kBackX = 620, kNextX = 740, kBarY = 20;

VX_ATTRIBUTE Attr(uint16_t code, vxulong type) {
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = type;
  return a;
}
VX_ATTRIBUTE Text(uint16_t code, const vxchar* s) {
  VX_ATTRIBUTE a = Attr(code, VX_ATTR_TEXT);
  a.value.v.s = s;
  return a;
}
VX_ATTRIBUTE Int(uint16_t code, vxlong v) {
  VX_ATTRIBUTE a = Attr(code, VX_ATTR_INT);
  a.value.v.l = v;
  return a;
}
VX_ATTRIBUTE Raw4(uint16_t code, float f) {
  VX_ATTRIBUTE a = Attr(code, VX_ATTR_RAW4);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  a.value.v.l = vxlong(bits);
  return a;
}
VX_ATTRIBUTE Real(uint16_t code, double d) {
  VX_ATTRIBUTE a = Attr(code, VX_ATTR_REAL);
  a.value.v.d = d;
  return a;
}

const vxchar kWifiOnly[] = {1, 3};

// "Villa", a house with one of each kind, its wireless ticked, and a usage
// attribute the dialog does not show.
std::vector<VX_ATTRIBUTE> Villa() {
  VX_ATTRIBUTE list = Attr(kFacil, VX_ATTR_COUNTED);
  list.value.v.s = kWifiOnly;
  return {Text(kName, u"Villa"), Int(kStars, 3), Raw4(kRating, 2.5f), Real(kHeight, 7.25), Text(kInform, u"old"),
          list, Int(kUsage, 1)};
}

class PoiEditDialog : public poitest::PoiWorld {
 protected:
  jFL point{43.75 * kRadPerDeg, 7.5 * kRadPerDeg};

  void Bind(VXEditPoiDlg& dlg, VxSearch& x, uint32_t poi) {
    dlg.m_pSearch = &x;
    dlg.m_pPoint = &point;
    dlg.m_nPoiIndex = poi;
  }
  std::vector<VXString> Keys(const VXSetingsList& rows) {
    std::vector<VXString> keys;
    for (unsigned i = 0; i < rows.Size(); ++i) keys.push_back(rows[i].key);
    return keys;
  }
  VXSetting* Row(VXEditPoiDlg& dlg, const vxchar* key) { return dlg.Rows().GetSetting(key); }
  // The one POI of the file, near the dialog's point.
  ReadPoi OnlyPoi() {
    const std::vector<ReadPoi> read = ReadBack();
    EXPECT_EQ(read.size(), 1u);
    if (read.size() != 1) return ReadPoi();
    EXPECT_LE(std::llabs(read[0].lat - Units(43.75)), 1);
    EXPECT_LE(std::llabs(read[0].lon - Units(7.5)), 1);
    return read[0];
  }
  // The kind of attribute code of the POI at cookie, 0 when absent.
  vxulong KindOf(VxSearch& x, uint32_t cookie, uint16_t code) {
    uint16_t object = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    EXPECT_EQ(x.GetPoiInfoByIndex(cookie, &object, &count, &attrs), 1);
    for (uint16_t i = 0; i < count; ++i)
      if (attrs[i].code == code) return attrs[i].value.type;
    return 0;
  }
};

TEST_F(PoiEditDialog, AStoredPoiShowsItsObjectsRowsAndBackStoresNothing) {
  const uint32_t villa = Seed(index, 43.75, 7.5, 100, Villa());
  VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
  Bind(dlg, index, villa);
  std::vector<VXString> keys;
  std::vector<unsigned> kinds;
  std::vector<bool> ticks;
  Run(dlg, [&](int pass) {
    if (pass != 1) return;
    keys = Keys(dlg.GetRows());
    for (unsigned i = 0; i < dlg.GetRows().Size(); ++i) kinds.push_back(dlg.GetRows()[i].kind);
    if (VXSetting* facil = Row(dlg, u"FACIL"))
      for (unsigned i = 0; i < facil->children.size(); ++i) ticks.push_back(facil->children[i].checked);
    dlg.Invoke(u"StdButtonBack");
  });
  EXPECT_EQ(keys, (std::vector<VXString>{u"NAME", u"category", u"STARS", u"RATING", u"HEIGHT", u"INFORM", u"FACIL"}));
  EXPECT_EQ(kinds, (std::vector<unsigned>{kSetString, kSetString, kSetInt, kSetFloat, kSetFloat, kSetString,
                                          kSetCheckList}));
  // The list value 9 has no item: no child.
  EXPECT_EQ(ticks, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(dlg.GetRows()[0].value_text, VXString(u"Villa"));
  EXPECT_EQ(dlg.GetRows()[1].value_text, VXString(u"@HOUSE"));
  EXPECT_EQ(dlg.GetRows()[2].int_value, 3);
  EXPECT_EQ(dlg.GetRows()[3].real_value, 2.5);
  EXPECT_EQ(dlg.GetRows()[4].real_value, 7.25);
  EXPECT_EQ(dlg.GetResultText(), VXString(u"menu_back"));
  EXPECT_FALSE(dlg.IsSaved());
  EXPECT_EQ(PoiCount(index), 1);
  EXPECT_EQ(KindOf(index, villa, kUsage), vxulong(VX_ATTR_INT)) << "the stored POI is untouched";
  EXPECT_FALSE(std::filesystem::exists(PoiFile()));
}

TEST_F(PoiEditDialog, NextReplacesTheRecordAndWritesTheFile) {
  struct Case {
    const char* what;
    bool keyDriven;
    std::vector<bool> ticks;  // PARKING, WIFI, TOILET
    double rating, height;
    std::string attrs;
  };
  const std::string old = Hex(u"old");
  const Case cases[] = {
      {"the list ticks 2 and 5, both reals changed", false, {true, false, true}, 4.5, 12.25,
       "3=3 4=4.5 5=12.25 2=" + old + " 6=2,5"},
      {"nothing ticked: no list attribute", false, {false, false, false}, 2.5, 7.25, "3=3 4=2.5 5=7.25 2=" + old},
      {"a key-driven Back saves", true, {false, true, false}, 2.5, 7.25, "3=3 4=2.5 5=7.25 2=" + old + " 6=3"},
  };
  for (const Case& c : cases) {
    VxSearch x;
    ASSERT_EQ(x.Create(74, 1, 1), 1);
    Seed(x, 43.0, 7.0, 201, {Text(kName, u"Other"), Int(kStars, 1)});
    const uint32_t villa = Seed(x, 43.75, 7.5, 100, Villa());
    VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
    Bind(dlg, x, villa);
    Run(dlg, [&](int pass) {
      if (pass != 1) return;
      VXSetting* facil = Row(dlg, u"FACIL");
      ASSERT_NE(facil, nullptr);
      for (unsigned i = 0; i < c.ticks.size(); ++i) facil->children[i].checked = c.ticks[i];
      Row(dlg, u"RATING")->real_value = c.rating;
      Row(dlg, u"HEIGHT")->real_value = c.height;
      CADMBaseDialog::SetRuleByKeys(c.keyDriven);
      dlg.Invoke(c.keyDriven ? u"StdButtonBack" : u"StdButtonNext");
    });
    CADMBaseDialog::SetRuleByKeys(false);
    EXPECT_TRUE(dlg.IsSaved()) << c.what;
    EXPECT_EQ(dlg.GetResultText(), VXString()) << c.what;
    EXPECT_EQ(PoiCount(x), 2) << c.what << ": replaced, not added";
    EXPECT_EQ(KindOf(x, dlg.m_nPoiIndex, kRating), vxulong(VX_ATTR_RAW4)) << c.what;
    EXPECT_EQ(KindOf(x, dlg.m_nPoiIndex, kHeight), vxulong(VX_ATTR_REAL)) << c.what;
    EXPECT_EQ(KindOf(x, dlg.m_nPoiIndex, kUsage), 0u) << c.what << ": the usage attribute is dropped";
    const std::vector<ReadPoi> read = ReadBack();
    ASSERT_EQ(read.size(), 2u) << c.what;
    EXPECT_EQ(read[0].code, 201) << c.what;
    EXPECT_EQ(read[1].code, 100) << c.what;
    EXPECT_EQ(read[1].name, Hex(u"Villa")) << c.what;
    EXPECT_EQ(read[1].attrs, c.attrs) << c.what;
  }
}

// The category field names the object the rows are for: a category its
// first used object, an object itself.
TEST_F(PoiEditDialog, TheCategoryFieldGivesTheObject) {
  const uint16_t office = 101;
  dict->AddUsedObjs(1, &office);
  struct Case {
    const vxchar* category;
    int code;
    std::vector<VXString> keys;
  } cases[] = {{u"PLACES", 101, {u"NAME", u"category", u"INFORM"}},
               {u"BUTCHER", 201, {u"NAME", u"category", u"STARS"}}};
  for (const Case& c : cases) {
    VxSearch x;
    ASSERT_EQ(x.Create(74, 1, 1), 1);
    VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
    Bind(dlg, x, Seed(x, 43.75, 7.5, 100, Villa()));
    dlg.m_strCategory = c.category;
    std::vector<VXString> keys;
    Run(dlg, [&](int pass) {
      if (pass != 1) return;
      keys = Keys(dlg.GetRows());
      dlg.Invoke(u"StdButtonNext");
    });
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(OnlyPoi().code, c.code);
  }
}

// A kind whose dictionary entry lists no attribute keeps the name the POI
// has: it is shown first and saved again.
TEST_F(PoiEditDialog, AKindWithoutAttributesKeepsItsName) {
  const uint32_t mark = Seed(index, 43.75, 7.5, 300, {Text(kName, u"Quay")});
  VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
  Bind(dlg, index, mark);
  std::vector<VXString> keys;
  Run(dlg, [&](int pass) {
    if (pass != 1) return;
    keys = Keys(dlg.GetRows());
    dlg.Invoke(u"StdButtonNext");
  });
  EXPECT_EQ(keys, (std::vector<VXString>{u"NAME", u"category"}));
  const ReadPoi read = OnlyPoi();
  EXPECT_EQ(read.code, 300);
  EXPECT_EQ(read.name, Hex(u"Quay"));
}

// The name typed in the prompt is the new POI's first attribute; without a
// category it is a bookmark.
TEST_F(PoiEditDialog, ANewPoiIsNamedInThePromptFirst) {
  const uint32_t result = [&] {
    vxtest::ModalTicks ticks(20);
    const std::vector<dlgtest::Point> taps = NameTaps("Home");
    ticks.beforePass = [&](int pass) { TapInTurn(pass, taps, {kNextX, kBarY}); };
    ticks.Start();
    return ProcessEditPoiDlg(nullptr, &index, &point, VXEditPoiDlg::kNewPoi, false);
  }();
  EXPECT_EQ(result, 0u);
  ASSERT_EQ(PoiCount(index), 1);
  const ReadPoi home = OnlyPoi();
  EXPECT_EQ(home.code, VXEditPoiDlg::kNoCategoryCode);
  EXPECT_EQ(home.name, Hex(u"Home"));
  EXPECT_EQ(home.attrs, "") << "the empty notes are no attribute in the file";
}

TEST_F(PoiEditDialog, ProcessAnswersBackAsOneAndANullIndexAtOnce) {
  EXPECT_EQ(ProcessEditPoiDlg(nullptr, nullptr, &point, VXEditPoiDlg::kNewPoi, false), 0u);
  const uint32_t villa = Seed(index, 43.75, 7.5, 100, Villa());
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) vxtest::PostTap(kBackX, kBarY);
  };
  ticks.Start();
  EXPECT_EQ(ProcessEditPoiDlg(nullptr, &index, &point, villa, false), 1u);
  EXPECT_FALSE(std::filesystem::exists(PoiFile()));
}

// A new POI without a point would be stored at 0/0, which the file's
// reader skips: it is not stored, and the run ends as Back.
TEST_F(PoiEditDialog, ANewPoiWithoutAPointIsNotStored) {
  vxtest::ModalTicks ticks(20);
  const std::vector<dlgtest::Point> taps = NameTaps("Nowhere");
  ticks.beforePass = [&](int pass) { TapInTurn(pass, taps, {kNextX, kBarY}); };
  ticks.Start();
  EXPECT_EQ(ProcessEditPoiDlg(nullptr, &index, nullptr, VXEditPoiDlg::kNewPoi, false), 1u);
  EXPECT_EQ(PoiCount(index), 0);
  EXPECT_FALSE(std::filesystem::exists(PoiFile()));
}

// A name longer than the index takes is refused: the old POI stays in the
// index and in the file, and the user is told once.
TEST_F(PoiEditDialog, ARefusedAddKeepsTheOldPoi) {
  const uint32_t villa = Seed(index, 43.75, 7.5, 100, Villa());
  ASSERT_TRUE(VXEditPoiDlg::SavePoi(&index));
  VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
  Bind(dlg, index, villa);
  Run(dlg, [&](int pass) {
    if (pass != 1) return;
    Row(dlg, u"NAME")->value_text = VXString(std::u16string(256, u'x').c_str());
    dlg.Invoke(u"StdButtonNext");
  });
  EXPECT_FALSE(dlg.IsSaved());
  EXPECT_EQ(dlg.GetResultText(), VXString(u"menu_back"));
  EXPECT_EQ(controller.said.size(), 1u);
  EXPECT_EQ(PoiCount(index), 1);
  EXPECT_EQ(KindOf(index, LastCookie(index), kUsage), vxulong(VX_ATTR_INT)) << "the old record itself";
  EXPECT_EQ(OnlyPoi().name, Hex(u"Villa"));
}

// The write folder gone: the save fails, the user hears it once, the index
// keeps the edit.
TEST_F(PoiEditDialog, AFailedSaveIsToldOnceAndTheEditKept) {
  const uint32_t villa = Seed(index, 43.75, 7.5, 100, Villa());
  std::filesystem::remove_all(Write());
  VXEditPoiDlg dlg(VXString(u"EditPOIDlg"), nullptr);
  Bind(dlg, index, villa);
  Run(dlg, [&](int pass) {
    if (pass != 1) return;
    Row(dlg, u"STARS")->int_value = 5;
    dlg.Invoke(u"StdButtonNext");
  });
  ASSERT_EQ(controller.said.size(), 1u);
  EXPECT_EQ(controller.said[0], GetTranslateString(u"@ERR_poi_not_saved"));
  EXPECT_EQ(PoiCount(index), 1);
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  ASSERT_EQ(index.GetPoiInfoByIndex(dlg.m_nPoiIndex, &code, &count, &attrs), 1);
  bool five = false;
  for (uint16_t i = 0; i < count; ++i) five = five || (attrs[i].code == kStars && attrs[i].value.v.l == 5);
  EXPECT_TRUE(five);
}

TEST_F(PoiEditDialog, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  Seed(index, 43.75, 7.5, 100, Villa());
  ASSERT_TRUE(VXEditPoiDlg::SavePoi(&index));
  Seed(index, 43.5, 7.25, 201, {Text(kName, u"Shop")});
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::RunKilledAt(step, [&] { VXEditPoiDlg::SavePoi(&index); });
    const size_t n = ReadBack().size();
    EXPECT_TRUE(n == 1 || n == 2) << int(step);
  }
  EXPECT_TRUE(VXEditPoiDlg::SavePoi(&index));
  EXPECT_EQ(ReadBack().size(), 2u);
}

}  // namespace

namespace {

// The category row opens the category dialog over the same index with
// every category; a category chosen there (its group closed) gives the POI its first object, none being used in the empty index.
TEST_F(PoiEditDialog, TheCategoryRowChoosesTheKindInTheCategoryDialog) {
  std::vector<dlgtest::Point> taps = NameTaps("Shop");
  const int named = int(taps.size());
  const dlgtest::Point next{kNextX, kBarY};
  // Rows are reached with the arrow keys: the first Down selects the first
  // row, the centre key edits the selection.
  constexpr int kDown = 20, kCentre = 23;
  const std::vector<std::pair<int, int>> keys = {{named + 6, kDown},  {named + 7, kDown},  {named + 8, kCentre},
                                                 {named + 14, kDown}, {named + 15, kDown}, {named + 16, kDown},
                                                 {named + 17, kCentre}};
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    const int at = pass - 2;
    if (at >= 0 && at < named) vxtest::PostTap(taps[at].x, taps[at].y);
    for (const auto& k : keys)
      if (k.first == at) AddSystemMessage(KEY_DOWN, k.second, 0);
    if (at > named + 22 && at % 6 == 0) vxtest::PostTap(next.x, next.y);
  };
  ticks.Start();
  EXPECT_EQ(ProcessEditPoiDlg(nullptr, &index, &point, VXEditPoiDlg::kNewPoi, false), 0u);
  const ReadPoi shop = OnlyPoi();
  EXPECT_EQ(shop.code, 200) << "the bakery, first of the shops";
  EXPECT_EQ(shop.name, Hex(u"Shop"));
}

}  // namespace

namespace {

// Every allocation of a save made to fail in turn: the save reports it and
// the old file stays, or the new file is whole; no file is left beside it.
TEST_F(PoiEditDialog, ASaveFailingAnyAllocationKeepsTheOldFileOrWritesTheNew) {
  Seed(index, 43.75, 7.5, 100, Villa());
  ASSERT_TRUE(VXEditPoiDlg::SavePoi(&index));
  const std::string before = vxtest::ReadBytes(PoiFile());
  Seed(index, 43.5, 7.25, 201, {Text(kName, u"Shop")});
  ASSERT_TRUE(VXEditPoiDlg::SavePoi(&index));
  const std::string after = vxtest::ReadBytes(PoiFile());
  ASSERT_NE(before, after);
  auto files = [&] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Write())) n += e.is_regular_file() ? 1 : 0;
    return n;
  };
  const size_t count = files();
  bool saved = false;
  vxtest::AllocSweep([&] { vxtest::WriteBytes(PoiFile(), before); }, [&] { saved = VXEditPoiDlg::SavePoi(&index); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(vxtest::ReadBytes(PoiFile()), saved ? after : before) << run.n;
                       EXPECT_EQ(files(), count) << run.n;
                     });
}

}  // namespace
