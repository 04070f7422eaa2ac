// The POI information dialog's rows over user indexes read from their text
// and over the writer's Monaco index (Data © OpenStreetMap contributors,
// ODbL 1.0), against its listing; the value texts by kind, value lists
// through their language texts; the phone and web texts handed to the
// host's command stream; and what a dialog without an index, a dictionary
// or a readable POI still shows.
#include "search_dialogs/poi/poi_info_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gui/language/lang_manager.h"
#include "platform/platform_services.h"
#include "resources/object_dictionary.h"
#include "search/monaco_indexes.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_info_fixture.h"

namespace {

using infotest::Rows;
using Lines = std::vector<std::string>;

// Map units per degree: a full circle of 2^32 units divided by 360, so a signed 32-bit value spans
// -180 to 180 degrees. Latitude 43.731 becomes 521731152 after rounding.
constexpr double kUnitsPerDegree = 11930464.711111112;

// The commands passed to the host sink, in order of arrival. The sink lambda captures nothing, so
// the list has static storage and outlives a single test; SetUp has to empty it.
std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}

// "N43.73100 : E7.42100" of a point in map units, as the listing gives it.
std::string Coords(int32_t lat, int32_t lon) {
  char text[64];
  // The sign moves into the hemisphere letter and the magnitude is printed without it: -0.25
  // degrees of longitude reads W0.25000, and zero counts as N or E. One map unit is under
  // 0.0000001 degree, far finer than the five decimals shown.
  const double a = lat / kUnitsPerDegree, o = lon / kUnitsPerDegree;
  std::snprintf(text, sizeof text, "%c%.5f : %c%.5f", a < 0 ? 'S' : 'N', a < 0 ? -a : a, o < 0 ? 'W' : 'E',
                o < 0 ? -o : o);
  return text;
}

// Sets up the process-wide state the dialog reads: the command processor that leads it to the
// resources, the host command sink and the language texts. The temporary directory, the map
// catalog and the writer's listing come from the base class.
class PoiInfo : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    // The base goes first, because the resources opened next are placed under its directory.
    MonacoCatalog::SetUp();
    ASSERT_NE(vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res"), nullptr);
    controller.resources = &res;
    // The processor and the resources behind it are plain pointers to members of this fixture, so
    // TearDown has to unhook them before the members are destroyed.
    VxSetCommandProcessor(&controller);
    Sent().clear();
    VxSetHostCommandSink([](const char* command) { Sent().push_back(command); });
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    // The dialog puts the POI's name into this entry and Title() reads it from there. It starts
    // empty, so a title found later was written during the test.
    lm->AddString(u"SearchPOI_info_title", u"", 1033);
    // The fallback title, used when a POI's record has no name.
    lm->AddString(u"POI", u"Place", 1033);
    lm->SetDefaultCP(1033);
  }
  void TearDown() override {
    // The global hooks are cleared before the base tears down, so no later test reaches this
    // fixture's controller or adds to the sent list.
    VxSetHostCommandSink(nullptr);
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
    MonacoCatalog::TearDown();
  }
  // A user index of the given POI lines ("code|name|lat|lon|pairs|").
  void LoadUser(VxSearch& x, const Lines& lines) {
    // The header line names the dictionary by which the attribute codes are read. Each following
    // line is one POI, and its pairs field alternates attribute code and value.
    std::string text = "2|GeneralPOI|65001\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    // Every call uses the same file name; the tests here load another index only after their last
    // use of the previous one.
    infotest::LoadUserIndex(x, res, dir.str() + "/Poi.bkm", text);
  }
  // Builds the rows in a fresh dialog without running it modally. The index and the POI's cookie
  // are inputs of InitBySettings, so they are set before it; its result goes to built when the
  // caller asks for it.
  Lines RowsOf(VxSearch& x, uint32_t poi, int* built = nullptr) {
    VXPoiInfoDlg dlg(VXString(u"SearchPOI_infoDlg"), nullptr);
    dlg.m_pSearch = &x;
    dlg.m_nPoiNdx = poi;
    const int result = dlg.InitBySettings();
    if (built) *built = result;
    return Rows(dlg.GetRows());
  }
  // The title is language manager state left by the last dialog built, not part of the rows, so it
  // is read after RowsOf.
  std::string Title() { return GetLangManager()->GetString(u"@SearchPOI_info_title").GetAString(); }

  VxResources res;
  infotest::Controller controller;
};

// User POI at 43.731, 7.421; 18888 is the user's place, 999 no object.
const std::string kAt = "|43.731|7.421|";
// The two rows that kAt produces.
const Lines kCoords = {"H coords", "T N43.73100 : E7.42100"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(PoiInfo, RowsOfUserPoiByTheirAttributes) {
  const Lines place = {"H My place [My place]", "T USRPOI [USRPOI]"};
  // As the rows show, 12 is the label, 13 the full name, 9 and 10 street and number, 15 to 18 the
  // larger address parts, 19 phones, 20 fax, 21 web, 22 mail, 23 times and 24 notes. In the first
  // case the label takes the header from "My place", the full name differs only in case and gets
  // no row, and the acronym USRPOI follows. Code 999 has no object, so its cases show neither
  // object name nor acronym. Row order is fixed, whatever the order of the pairs.
  const struct {
    const char* what;
    std::string line;
    Lines rows;  // the closing header follows
  } cases[] = {
      {"label and full name differing in case", "18888|Cafe" + kAt + "12|Cafe Roma|13|CAFE ROMA|",
       Join({{"H Cafe Roma [Cafe Roma]", "T USRPOI [USRPOI]"}, kCoords})},
      {"label and another full name", "999|Cafe" + kAt + "13|Roma Bar|12|Cafe Roma|",
       Join({{"H Cafe Roma [Cafe Roma]", "T Roma Bar [Roma Bar]"}, kCoords})},
      {"only a full name", "999|Cafe" + kAt + "13|Roma Bar|", Join({{"H Roma Bar [Roma Bar]"}, kCoords})},
      {"the object's name over the full name", "18888|Cafe" + kAt + "13|Roma Bar|",
       Join({{"H My place [My place]", "T Roma Bar [Roma Bar]", "T USRPOI [USRPOI]"}, kCoords})},
      {"no name at all", "999|Cafe" + kAt, kCoords},
      {"phones with a fax", "999|Cafe" + kAt + "20|3|19|1, 2|",
       Join({{"H contacts [contacts]", "T 1, 2, fax: 3 [PHONES_img]"}, kCoords})},
      {"a fax alone", "999|Cafe" + kAt + "20|3|", Join({{"H contacts [contacts]", "T fax: 3 [PHONES_img]"}, kCoords})},
      {"street and number", "999|Cafe" + kAt + "10|5|9|Main|",
       Join({{"H contacts [contacts]", "T Main, 5"}, kCoords})},
      {"a number without a street", "999|Cafe" + kAt + "10|5|", kCoords},
      {"town and district only", "999|Cafe" + kAt + "18|Monte-Carlo|17|Monaco|",
       Join({{"H contacts [contacts]", "T Monaco, Monte-Carlo"}, kCoords})},
      {"the whole address in order", "999|Cafe" + kAt + "17|T|16|R|15|C|18|D|",
       Join({{"H contacts [contacts]", "T C, R, T, D"}, kCoords})},
      {"every contact in order", "999|Cafe" + kAt + "22|a@b.mc|21|  www.cafe.mc|19|1|9|Main|17|Monaco|",
       Join({{"H contacts [contacts]", "T Monaco", "T Main", "T 1 [PHONES_img]", "T   www.cafe.mc [WEBPGE_img]",
              "T a@b.mc"},
             kCoords})},
      {"a later attribute replaces an earlier one", "999|Cafe" + kAt + "19|1|19|2|",
       Join({{"H contacts [contacts]", "T 2 [PHONES_img]"}, kCoords})},
      {"the kind of place as its number", "18888|Cafe" + kAt + "14|2|",
       Join({place, {"T 2 [2]"}, kCoords})},
      {"times and notes after the coordinates", "999|Cafe" + kAt + "24|Terrace|23|9-18|",
       Join({kCoords, {"H inform [inform]", "T 9-18", "B Terrace"}})},
      {"notes alone", "999|Cafe" + kAt + "24|Terrace|", Join({kCoords, {"H inform [inform]", "B Terrace"}})},
      {"attributes without a slot", "999|Cafe" + kAt + "6|1|3|12.5|", kCoords},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VxSearch x;
    // The index holds a single POI, so its cookie is 0.
    LoadUser(x, {c.line});
    int built = 0;
    EXPECT_EQ(RowsOf(x, 0, &built), Join({c.rows, {"H "}}));
    EXPECT_EQ(built, 1);
    // The title is the record's own name even when a label, a full name or the object's name heads
    // the rows.
    EXPECT_EQ(Title(), "Cafe");
  }
}

// Every listed POI of the map's index that has an address, and one that
// has none: the object's name heads it, then its acronym, the street row,
// the coordinates; the title is its name.
TEST_F(PoiInfo, MonacoPoiAgainstTheWritersListing) {
  // Object code to the name that heads the rows and the acronym below it. POIs with a code outside
  // this table are still looked up in the listing, but their rows are not compared.
  const std::map<uint16_t, std::pair<std::string, std::string>> objects = {
      {200, {"Fuel station", "FUEL"}},       {201, {"Parking", "PARKING"}},
      {202, {"Restaurant or cafe", "FOOD"}}, {203, {"Shop", "SHOP"}},
      {204, {"Hotel", "LODGING"}},           {205, {"Pharmacy or hospital", "HEALTH"}},
      {206, {"Bank or cash machine", "MONEY"}}, {207, {"Public transport", "TRANSPORT"}},
      {208, {"Sight", "SIGHT"}},             {209, {"Other place of interest", "OTHER"}},
      {211, {"Public service", "PUBLIC"}},   {212, {"Named point", "NAMED_POINT"}}};
  VxSearch poi;
  ASSERT_EQ(catalog->InitSearchByRes(0, 66, &poi, 1), 1);
  ASSERT_FALSE(listing.empty());
  // The index was opened for property 66, so the listing block compared with it must be the one
  // for the same property.
  ASSERT_EQ(listing[0].property, 66u);
  // Several POIs can share one point, so each position keeps a list, narrowed by name later.
  std::map<std::pair<int32_t, int32_t>, std::vector<const vxtest::ListedPoi*>> at;
  for (const vxtest::ListedPoi& p : listing[0].pois) at[{p.lat, p.lon}].push_back(&p);
  int withAddress = 0, without = 0;
  for (uint32_t item = 0; item < poi.Header().items.count; ++item) {
    const vxchar* name = nullptr;
    double lat = 0, lon = 0;
    ASSERT_EQ(poi.GetItemByCookie(item, &name, &lat, &lon), 1);
    // The lookup needs exact integer keys, and the way through degrees can land just below a whole
    // unit. Rounding turns 521731151.9999 back into 521731152, where truncation would miss the
    // listed point.
    const auto units = std::make_pair(int32_t(std::lround(lat * kUnitsPerDegree)),
                                      int32_t(std::lround(lon * kUnitsPerDegree)));
    auto found = at.find(units);
    ASSERT_NE(found, at.end()) << item;
    // Two POIs of one name on one point are told apart by nothing shown.
    std::vector<const vxtest::ListedPoi*> named;
    // A null name from the index is matched as an empty one.
    for (const vxtest::ListedPoi* q : found->second)
      if (q->name == std::u16string(name ? name : u"")) named.push_back(q);
    // This holds for every item of the index, including those skipped below.
    ASSERT_FALSE(named.empty()) << item;
    const vxtest::ListedPoi* p = named[0];
    // Skips names that are ambiguous at their point, unknown object codes, and POIs without a
    // street once four of those have been compared. POIs with a street have no such limit.
    if (named.size() > 1 || !objects.count(p->code) || (p->street.empty() && without > 3)) continue;
    SCOPED_TRACE(VXString(name).GetAString());
    const auto& object = objects.at(p->code);
    Lines want = {"H " + object.first + " [" + object.first + "]", "T " + object.second + " [" + object.second + "]"};
    // The contacts header appears only with a street; a number is appended after a comma and does
    // not make a row by itself.
    if (!p->street.empty()) {
      want.push_back("H contacts [contacts]");
      want.push_back("T " + VXString(p->street.c_str()).GetAString() +
                     (p->number.empty() ? "" : ", " + VXString(p->number.c_str()).GetAString()));
      ++withAddress;
    } else {
      ++without;
    }
    want.push_back("H coords");
    want.push_back("T " + Coords(p->lat, p->lon));
    want.push_back("H ");
    EXPECT_EQ(RowsOf(poi, item), want);
    // Read after RowsOf, which sets it. "Place" is the fallback text registered in SetUp.
    EXPECT_EQ(Title(), p->name.empty() ? "Place" : VXString(name).GetAString());
  }
  // Guards against a loop that skips nearly everything and still passes: at least 21 POIs with an
  // address must have been compared.
  EXPECT_GT(withAddress, 20);
  EXPECT_GT(without, 0);
}

// Without an index or a dictionary nothing is built; an unreadable POI
// keeps the title and shows only the closing header.
TEST_F(PoiInfo, WhatIsShownWhenPartsAreMissing) {
  VxSearch x;
  LoadUser(x, {"999|Cafe" + kAt + "13|Roma Bar|"});
  // This dialog is given no index before it is initialised.
  VXPoiInfoDlg none(VXString(u"SearchPOI_infoDlg"), nullptr);
  EXPECT_EQ(none.InitBySettings(), 0);
  EXPECT_EQ(none.GetRows().size(), 0u);
  // The dialog finds its dictionary through the controller, so clearing this pointer takes it away
  // while the index, already loaded, stays usable.
  controller.resources = nullptr;
  // Starts at -1 so that the 0 expected below has to come from the call.
  int built = -1;
  EXPECT_EQ(RowsOf(x, 0, &built), Lines{});
  EXPECT_EQ(built, 0);
  controller.resources = &res;
  // A recognisable old title shows that a failed read leaves the entry untouched. Cookie 7 matches
  // no record in an index of one POI, yet the build still reports 1.
  GetLangManager()->AddString(u"SearchPOI_info_title", u"Earlier", 1033);
  EXPECT_EQ(RowsOf(x, 7, &built), Lines{"H "});
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Title(), "Earlier");
  // A POI whose record gives no name is titled by the text "@POI".
  VxSearch unnamed;
  // The full name heads the rows but does not stand in for the missing record name in the title.
  LoadUser(unnamed, {"999||43.731|7.421|13|Roma Bar|"});
  EXPECT_EQ(RowsOf(unnamed, 0), Join({{"H Roma Bar [Roma Bar]"}, kCoords, {"H "}}));
  EXPECT_EQ(Title(), "Place");
}

// Value texts by kind; the list values through their items' language
// texts, those without an item left out.
TEST_F(PoiInfo, ValueTextsByKind) {
  // A small dictionary with one list attribute whose values 3 and 7 have items. Each item's
  // acronym is the key of a language text, so value 3 becomes pay_cash and then "Cash".
  VxDictionary dict;
  ASSERT_EQ(dict.LoadFromXml(u"<dictionary><objects/>"
                             u"<attrDef code=\"50\" acron=\"PAYMNT\" type=\"6\"/>"
                             u"<list attr=\"PAYMNT\"><item val=\"3\" acron=\"pay_cash\"/>"
                             u"<item val=\"7\" acron=\"pay_cards\"/></list></dictionary>"),
            1);
  CLangManager* lm = GetLangManager();
  lm->AddString(u"pay_cash", u"Cash", 1033);
  lm->AddString(u"pay_cards", u"Cards", 1033);
  VXPoiInfoDlg dlg(VXString(u"SearchPOI_infoDlg"), nullptr);
  // InitBySettings is not run here, so the dictionary is set by hand.
  dlg.m_pDict = &dict;
  // The attribute only points into the vector, so the vectors are named variables that outlive the
  // cases.
  auto list = [](std::vector<vxchar>& values) {
    VX_ATTRIBUTE a{50, {VX_ATTR_COUNTED, {0}}};
    a.value.v.s = values.data();
    return a;
  };
  // The first element is the count and the values follow: {3, 3, 5, 7} holds 3, 5 and 7. Value 5
  // has no item and takes its separator with it, giving "Cash, Cards"; in late it comes first and
  // leaves no leading comma.
  std::vector<vxchar> both = {2, 3, 7}, gap = {3, 3, 5, 7}, late = {2, 5, 7}, unknown = {1, 5}, empty = {0};
  float half = 2.5f;
  uint32_t bits;
  // A 32-bit real travels as its bit pattern in the integer member, so the bits of 2.5 are copied,
  // not converted; a conversion would store 2.
  std::memcpy(&bits, &half, 4);
  VX_ATTRIBUTE f{1, {VX_ATTR_RAW4, {0}}}, d{1, {VX_ATTR_REAL, {0}}}, i{1, {VX_ATTR_INT, {0}}};
  VX_ATTRIBUTE t{1, {VX_ATTR_TEXT, {0}}}, nullText{1, {VX_ATTR_TEXT, {0}}}, narrow{1, {5, {0}}};
  f.value.v.l = vxlong(bits);
  d.value.v.d = -0.25;
  i.value.v.l = -4;
  t.value.v.s = u"Rue Grimaldi";
  narrow.value.v.a = "8-bit";
  const struct {
    const char* what;
    VX_ATTRIBUTE attr;
    const vxchar* acronym;
    std::string text;
  } cases[] = {
      {"list", list(both), u"PAYMNT", "Cash, Cards"},
      {"a value without an item", list(gap), u"PAYMNT", "Cash, Cards"},
      {"the first value without an item", list(late), u"PAYMNT", "Cards"},
      {"no value with an item", list(unknown), u"PAYMNT", ""},
      {"an empty list", list(empty), u"PAYMNT", ""},
      {"a list without an acronym", list(both), nullptr, ""},
      {"a list the dictionary lacks", list(both), u"OTHER", ""},
      {"32-bit real", f, nullptr, "2.500000"},
      {"64-bit real", d, nullptr, "-0.250000"},
      {"integer", i, nullptr, "-4"},
      {"text", t, nullptr, "Rue Grimaldi"},
      {"null text", nullText, nullptr, ""},
      {"8-bit text", narrow, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old text must be gone afterwards even when the value yields nothing, so an empty result
    // differs from an untouched string.
    VXString out(u"old");
    dlg.GetAttrStringVal(&c.attr, out, c.acronym);
    EXPECT_EQ(out.GetAString(), c.text);
  }
  // A null attribute also clears the output.
  VXString out(u"old");
  dlg.GetAttrStringVal(nullptr, out, nullptr);
  EXPECT_TRUE(out.empty());
}

TEST_F(PoiInfo, AddressPartsJoinWithoutEmptySeparators) {
  const struct {
    std::u16string text, part, joined;
  } cases[] = {{u"", u"Town", u"Town"}, {u"Town", u"", u"Town"}, {u"Town", u"District", u"Town, District"},
               {u"", u"", u""}};
  for (const auto& c : cases) {
    VXString text(c.text.c_str());
    // The part is appended in place, and the comma is added only when both sides have text.
    VXPoiInfoDlg::AddSubAddrStr(text, VXString(c.part.c_str()));
    EXPECT_EQ(std::u16string(text.c_str()), c.joined);
  }
}

// The host's command stream: a phone row goes without its fax tail, a fax
// row as its number; a web page without its leading blanks and with
// "http://" unless it names its scheme in any case.
TEST_F(PoiInfo, PhoneAndWebTextsOnTheCommandStream) {
  // The dialog has no index and no rows here; both commands work from the text passed in.
  VXPoiInfoDlg dlg(VXString(u"SearchPOI_infoDlg"), nullptr);
  for (const char16_t* phones : {u"1, 2, fax: 3", u"fax: 3", u"+377 93 15 20 00", u"", u"1, 2"})
    dlg.OnCmdPhoneCall(phones);
  // Null sends nothing, while an empty phone text still sends a bare "PHONE ": five texts and one
  // null give five entries.
  dlg.OnCmdPhoneCall(nullptr);
  // The scheme keeps the case it was written in. Blanks alone shrink to nothing and leave just the
  // added scheme, and "ftp.cafe.mc" counts as a host name because it names no scheme.
  for (const char16_t* page : {u"  www.cafe.mc", u"http://cafe.mc", u"HTTP://cafe.mc", u"https://cafe.mc",
                               u"HttpS://cafe.mc", u"   ", u"ftp.cafe.mc"})
    dlg.OnCmdWWW(page);
  dlg.OnCmdWWW(nullptr);
  // Comparing the whole list also checks the order and that neither null call added an entry.
  EXPECT_EQ(Sent(), (Lines{"PHONE 1, 2", "PHONE 3", "PHONE +377 93 15 20 00", "PHONE ", "PHONE 1, 2",
                           "WWW http://www.cafe.mc", "WWW http://cafe.mc", "WWW HTTP://cafe.mc", "WWW https://cafe.mc",
                           "WWW HttpS://cafe.mc", "WWW http://", "WWW http://ftp.cafe.mc"}));
}

}  // namespace
