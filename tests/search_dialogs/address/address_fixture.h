// The address pages' tests: the writer's pages with a controller over a
// catalog of the Monaco map our writer made with its address indexes
// (Data (c) OpenStreetMap contributors, ODbL 1.0) on the pack's
// "AddressPage", the writer's listing of
// what the indexes hold, a page run through the real modal loop with an
// action at its first pass, and frames saved as PNG.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search/engine/engine_data.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace addrtest {

constexpr double kRad = 0.017453292519943295;
// One unit is a 2^32nd part of a full turn, so 1073741824 units are 90 degrees.
constexpr double kUnitDegrees = 360.0 / 4294967296.0;

// Four hex digits make one UTF-16 unit, high digits first: "004D006F" gives "Mo". The loop
// condition drops a tail of fewer than four digits, and an empty string gives an empty text.
inline std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

inline std::string Narrow(const std::u16string& text) { return VXString(text.c_str()).GetAString(); }

// The cast comes before the scaling because a listed number may use the full unsigned 32-bit
// range: 4294967295 turns into -1 and so into a tiny negative angle, not almost 360 degrees.
inline double Degrees(long long units) { return double(int32_t(units)) * kUnitDegrees; }

// The writer's listing (tools/search_index/address_indexes.py).
struct Listing {
  struct Street {
    long long offset = 0;
    std::string name;
    std::u16string wide;
    double lat = 0, lon = 0, west = 0, north = 0, east = 0, south = 0;
  };
  struct Point {
    std::string text;
    double lat = 0, lon = 0;
  };
  // Keyed by the street's offset, which also links a street to its entries in houses and crosses.
  // The map iterates by rising offset, so "the first street that..." picks the same street on each
  // run.
  std::map<long long, Street> streets;
  // By street offset: house numbers, and crossings by the crossing
  // street's offset.
  std::map<long long, std::vector<Point>> houses;
  std::map<long long, std::vector<std::pair<long long, Point>>> crosses;
  std::vector<std::string> towns;

  // The first word of a line decides how the rest is read; lines with another word are skipped. A
  // listing that cannot be opened raises no error here and leaves all the containers empty, so a
  // test has to check that it found what it needs.
  Listing() {
    std::ifstream in(VX_MONACO_SEARCH_LISTING);
    std::string line, what;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      f >> what;
      if (what == "street") {
        Street s;
        // The region is read only to get past its column; the fields after it would shift without
        // it.
        long long region, lat, lon, w, n, e, so;
        std::string hex;
        f >> s.offset >> region >> lat >> lon >> w >> n >> e >> so >> hex;
        s.wide = FromHex(hex);
        s.name = Narrow(s.wide);
        s.lat = Degrees(lat), s.lon = Degrees(lon);
        s.west = Degrees(w), s.north = Degrees(n), s.east = Degrees(e), s.south = Degrees(so);
        streets[s.offset] = s;
      } else if (what == "house") {
        // House lines give the longitude before the latitude, unlike street and crossing lines.
        // Point takes the latitude first, so the two change places again when it is built.
        long long offset, lon, lat;
        std::string hex;
        f >> offset >> lon >> lat >> hex;
        houses[offset].push_back(Point{Narrow(FromHex(hex)), Degrees(lat), Degrees(lon)});
      } else if (what == "cross") {
        long long offset, other, lat, lon;
        f >> offset >> other >> lat >> lon;
        // A crossing has no text of its own; the other street's offset says which street it is,
        // and its name is found through streets.
        crosses[offset].push_back({other, Point{"", Degrees(lat), Degrees(lon)}});
      } else if (what == "town") {
        long long id, region, count;
        std::string hex;
        f >> id >> region >> count >> hex;
        towns.push_back(Narrow(FromHex(hex)));
      }
    }
  }
  // The cookie of a street's name record.
  static uint32_t Cookie(long long offset) { return uint32_t(offset) | 0x80000000u; }
};

// The catalog is borrowed, not owned, and may be null: both map lookups then answer -1, the same
// as for a map that is not found.
struct Commands : CVxCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  int GetMapCtlgMapNdxByTitle(const vxchar* title) override {
    for (uint32_t i = 0; catalog && i < catalog->GetMapsNumber(); ++i)
      if (catalog->GetMapName(i) && VXString(catalog->GetMapName(i)) == title) return int(i);
    return -1;
  }
  int GetMapCtlgMapNdxByFName(const vxchar* file) override { return catalog ? catalog->GetMapInd(file) : -1; }
  int Say(const vxchar* text, unsigned flags) override {
    // Text and flags go into one string, so a test can compare both at once: a question with flags
    // 4 is kept as "question /4".
    said.push_back(VXString(text).GetAString() + " /" + std::to_string(flags));
    return 1;
  }
  VxMapCatalog* catalog = nullptr;
  std::vector<std::string> said;
};

class AddressPages : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("address_dialogs.xml").c_str(), false);
    map = (dir.path() / "monaco.vxmap").string();
    // The catalog works on a copy in the test's own directory, so nothing done to the map there
    // reaches the source file or another test.
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog.CompleteAtlas(0), 1);
    // The catalog is filled before the controller is installed, so lookups through it find the map
    // at index 0. A derived fixture may install its own controller afterwards, and that one then
    // replaces this.
    lookups.catalog = &catalog;
    VxSetCommandProcessor(&lookups);
    CLangManager* lm = GetLangManager();
    lm->AddString(u"s_city", u"Town");
    lm->AddString(u"s_street", u"Street");
    lm->AddString(u"s_building", u"Building");
    lm->AddString(u"cross", u"Crossroad");
    lm->AddString(u"ask_empty_crossroads", u"No crossroads");
    if (const char* tmp = std::getenv("VX_TEST_TMP")) {
      std::filesystem::create_directories(tmp);
      std::ofstream(std::string(tmp) + "/address_pages_ATTRIBUTION.txt")
          << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
    }
  }
  // The edit box and the keyboard mode are shared by the whole process. They are reset before the
  // base class takes the dialogs down, or text typed in one test would still be there in the next.
  void TearDown() override {
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    VXAbstractKeyboard::SetNumericKeyboard(false);
    dlgtest::DialogPages::TearDown();
  }
  // The page run modally: act at pass 1, closed at pass 6 if still open.
  template <class P>
  int Run(P& page, const std::function<void(int pass)>& act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (act) act(pass);
      // This runs after act in the same pass, so an action at pass 6 still comes first. It keeps a
      // page that nobody closed from holding DoModal, and with it the test run, forever.
      if (pass == 6) page.Invoke(u"StdButtonClose");
    };
    // The ticks must be running before DoModal, which returns only when the page has ended.
    ticks.Start();
    return page.DoModal();
  }
  template <class P>
  void Frame(P& page, const std::string& name) {
    // Cleared first, so that no pixels of an earlier frame show where the page draws nothing.
    FillViewport(frame.Port().vp, 0);
    page.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save("address_" + name + ".png");
  }
  static VXString Title() { return GetLangManager()->GetString(u"@title"); }

  // Declared before the catalog and therefore destroyed after it, so the catalog is gone before
  // the directory its map lies in.
  vxtest::TempDir dir;
  std::string map;
  VxMapCatalog catalog{nullptr};
  Commands lookups;
  Listing listing;
  guitest::SoftwareFrame frame{800, 480, 0};
  // Built from the frame's viewport, so it has to stay declared after frame.
  guitest::SystemFonts fonts{frame.Port().vp};
};

// The rows of a page's store in list order: text, area, the two numbers.
struct Row {
  std::string text, area;
  uint32_t first = 0, second = 0;
};

template <class Store>
std::vector<Row> RowsOf(Store& store) {
  std::vector<Row> out;
  for (int i = 0; i < store.GetSize(); ++i) {
    // The row number is a place in the list's order; GetIndexAt turns it into the index GetDataAt
    // takes. Using the row number directly would give the store's own order.
    const SEngineDataItem* item = store.GetDataAt(store.GetIndexAt(i));
    out.push_back(Row{VXString(item->name).GetAString(), VXString(item->area).GetAString(), item->id, item->secondId});
  }
  return out;
}

}  // namespace addrtest
