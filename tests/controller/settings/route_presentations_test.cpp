// The route presentations of the sample pack's catalogue: each scheme read
// over the colours of the one before, the reading ended by a scheme without
// its second half, and the colours the route layers get by palette; the
// expected colours come from a reader of our own over libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// The position in this list is the common index of the reference reader: kDay, kNight and
// cRoutePresColors::At must all follow the same order, or colours would be compared under the
// wrong key.
const char* const kKeys[9] = {"subInnerColor", "subEdgeColor",   "innerColor",     "edgeColor",         "arrowColor",
                              "arrowBorderColor", "textColor", "routeLinkColor", "routeDirArrowColor"};
// The defaults, by day and by night.
const uint32_t kDay[9] = {0x0000C0C0, 0x00FF0000, 0x0000FFFF, 0x00FF0000, 0x0000FF00,
                          0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
// Each channel is half of the day's: FF becomes 80 and C0 becomes 60. Red is in the lowest byte,
// so 0x00008080 is a dark yellow.
const uint32_t kNight[9] = {0x00006060, 0x00800000, 0x00008080, 0x00800000, 0x00008000,
                            0x00800000, 0x00800000, 0x00800000, 0x00800000};

// One scheme as the reference reader sees it, with nine colours in each palette, in the order of
// kKeys. Reference also uses one as its working copy, whose colours carry over from scheme to
// scheme.
struct Scheme {
  std::string name;
  std::vector<uint32_t> day, night;
};

// An element's value is its first attribute's; the others are its items.
std::string Value(xmlNode* n) {
  // An attribute written with an empty value has no child node in libxml2, so it gives "" just as
  // an element without attributes does. The callers treat both as a missing value.
  xmlAttr* first = n->properties;
  return first && first->children ? reinterpret_cast<const char*>(first->children->content) : "";
}

// Passes over the text nodes that white space leaves between elements. A node that is already an
// element is returned as it is, so callers step on by passing its next sibling; null gives null.
xmlNode* NextElement(xmlNode* n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// Reads one palette over the colours already in s and returns false if the element is absent, has
// another name or has no value. Keys not mentioned keep their colour, which is how a scheme
// inherits from the one before.
bool Half(xmlNode* n, Scheme& s) {
  // The check for an empty value also protects the loop below, which goes on from the first
  // attribute without testing that there is one.
  if (!n || std::string(reinterpret_cast<const char*>(n->name)) != "rc_pres" || Value(n).empty()) return false;
  // Any value other than "day" counts as night.
  std::vector<uint32_t>& set = Value(n) == "day" ? s.day : s.night;
  // Starts at the second attribute because the first is the element's value, not a colour.
  for (xmlAttr* a = n->properties->next; a; a = a->next)
    for (int k = 0; k < 9; ++k) {
      if (std::string(reinterpret_cast<const char*>(a->name)) != kKeys[k]) continue;
      const uint32_t rgb = uint32_t(std::strtoul(reinterpret_cast<const char*>(a->children->content), nullptr, 16));
      // Swaps red and blue, as the file has RRGGBB and the program keeps red lowest. For 2040FF
      // the three parts are 0x20, 0x4000 and 0xFF0000, together 0x00FF4020.
      set[k] = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }
  return true;
}

// The expected list, read without the program's own code. A file that cannot be read gives an
// empty list, which the size check in the test turns into a failure.
std::vector<Scheme> Reference() {
  std::vector<Scheme> out;
  xmlDoc* doc = xmlReadFile(VX_ROUTE_SCHEMES, nullptr, 0);
  if (!doc) return out;
  // Set up once, outside the loop: the first scheme starts from the defaults and each later one
  // from its predecessor.
  Scheme working{"", std::vector<uint32_t>(kDay, kDay + 9), std::vector<uint32_t>(kNight, kNight + 9)};
  for (xmlNode* p = NextElement(xmlDocGetRootElement(doc)->children); p; p = NextElement(p->next)) {
    if (std::string(reinterpret_cast<const char*>(p->name)) != "route_pres" || Value(p).empty()) break;
    working.name = Value(p);
    xmlNode* first = NextElement(p->children);
    // Both halves are required, and a missing one ends the whole list instead of skipping that
    // scheme. The first half may have changed the working copy by then, but that copy is never
    // added.
    if (!Half(first, working) || !Half(NextElement(first ? first->next : nullptr), working)) break;
    out.push_back(working);
  }
  xmlFreeDoc(doc);
  return out;
}

// Takes the colours out by index, so that nine fields can be compared with a reference vector at
// once.
std::vector<uint32_t> Colours(const cRoutePresColors* c) {
  std::vector<uint32_t> out;
  for (unsigned k = 0; k < 9; ++k) out.push_back(c->At(k));
  return out;
}

// Lets a test choose the palette directly through the flag.
struct Controller : CMainCommand {
  bool night = false;
  bool GetNight() override { return night; }
};

class RoutePresentations : public ::testing::Test {
 protected:
  // The catalogue must be open and the work space attached before InitRoutePresses, which
  // otherwise finds no schemes, as the last test shows.
  void SetUp() override {
    const VXString where = vxtest::Wide(dir.str());
    ASSERT_EQ(1, ws.GetResources()->Initialize(vxtest::Wide(VX_ROUTE_PACK).c_str(), where.c_str(), where.c_str()));
    c.SetWorkSpace(&ws);
    c.InitRoutePresses();
  }
  void TearDown() override { c.SetWorkSpace(nullptr); }
  // Declared first and so destroyed last, after the work space that was given this folder.
  vxtest::TempDir dir;
  VxWorkSpace ws;
  Controller c;
};

TEST_F(RoutePresentations, EachSchemeStartsFromTheOneBeforeAndACutSchemeEndsTheList) {
  const std::vector<Scheme> expected = Reference();
  // Keeps the test from passing on two empty lists.
  ASSERT_EQ(expected.size(), 3u);
  std::vector<std::string> names;
  for (const VXString& n : c.GetRoutePresentationNames()) names.push_back(narrow(n));
  EXPECT_EQ(names, (std::vector<std::string>{"Classic", "Red", "Two days"}));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    c.SetRouteColorScheme(int(i));
    c.night = false;
    EXPECT_EQ(Colours(c.GetRoutePresColors()), expected[i].day);
    // The scheme is not selected again: the palette has to be looked up at each request, not fixed
    // when the scheme is set.
    c.night = true;
    EXPECT_EQ(Colours(c.GetRoutePresColors()), expected[i].night);
  }
}

// The cases by name: red text as 0x000000FF, a scheme giving only its inner
// colour, a second "day" leaving the night as it was.
TEST_F(RoutePresentations, TheTablesCases) {
  c.SetRouteColorScheme(0);
  // Copied, because the comparisons below come after another scheme has been selected.
  const cRoutePresColors classic = *c.GetRoutePresColors();
  EXPECT_EQ(classic.innerColor, 0x0000FFFFu);
  EXPECT_EQ(classic.subInnerColor, 0x0000C0C0u);
  c.SetRouteColorScheme(1);
  const cRoutePresColors red = *c.GetRoutePresColors();
  EXPECT_EQ(red.innerColor, 0x000000FFu);
  EXPECT_EQ(red.edgeColor, classic.edgeColor);
  EXPECT_EQ(red.arrowColor, classic.arrowColor);
  c.night = true;
  EXPECT_EQ(c.GetRoutePresColors()->innerColor, 0x002020C0u);
  const cRoutePresColors redNight = *c.GetRoutePresColors();
  c.SetRouteColorScheme(2);
  // The third scheme gives "day" twice and no "night", so its night colours are still those left
  // by the scheme before it.
  EXPECT_EQ(Colours(c.GetRoutePresColors()), Colours(&redNight));
  c.night = false;
  EXPECT_EQ(c.GetRoutePresColors()->innerColor, 0x00FF4020u);
  EXPECT_EQ(c.GetRoutePresColors()->edgeColor, 0x00FFFFFFu);
}

TEST_F(RoutePresentations, AnIndexOutOfRangeGoesBackToTheFirstScheme) {
  // With three schemes, 3 is the first index past the end. The index itself must read 0
  // afterwards, not just the colours.
  for (int index : {3, 99, -1}) {
    SCOPED_TRACE(index);
    c.SetRouteColorScheme(index);
    EXPECT_EQ(c.GetRoutePresColors()->innerColor, 0x0000FFFFu);
    EXPECT_EQ(c.GetRouteColorScheme(), 0);
  }
}

// Every run reads all three schemes or, out of memory, none; nothing leaks.
TEST_F(RoutePresentations, EveryFailingAllocationKeepsAllSchemesOrNone) {
  size_t none = 0;
  // No preparation is needed between runs, since each call replaces the list. A call that added to
  // it would show up as more than three schemes.
  vxtest::AllocSweep([&] {}, [&] { c.InitRoutePresses(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       const size_t n = c.GetRoutePresentationNames().size();
                       EXPECT_TRUE(n == 0 || n == 3) << run.n;
                       none += n == 0;
                     });
  // At least one run must have hit a failure that emptied the list, or the check above would have
  // shown nothing.
  EXPECT_GT(none, 0u);
  EXPECT_EQ(c.GetRoutePresentationNames().size(), 3u);
}

// Without a work space the list stays empty until colours are asked for; then one nameless scheme
// with the default colours appears and index 4 falls back to 0. The second request, by night, must
// find that scheme and not add another.
TEST(RoutePresentationsWithout, TheFirstRequestMakesTheDefaultScheme) {
  Controller c;
  c.InitRoutePresses();
  EXPECT_TRUE(c.GetRoutePresentationNames().empty());
  c.SetRouteColorScheme(4);
  EXPECT_EQ(Colours(c.GetRoutePresColors()), std::vector<uint32_t>(kDay, kDay + 9));
  c.night = true;
  EXPECT_EQ(Colours(c.GetRoutePresColors()), std::vector<uint32_t>(kNight, kNight + 9));
  ASSERT_EQ(c.GetRoutePresentationNames().size(), 1u);
  EXPECT_EQ(narrow(c.GetRoutePresentationNames()[0]), "");
  EXPECT_EQ(c.GetRouteColorScheme(), 0);
}

}  // namespace
