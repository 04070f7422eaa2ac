// Documents beyond what a record's 16-bit indexes and name positions hold:
// an element of 70,000 attributes with names of their own (half a million
// units of names), a speed table of 100,000 entries, and a 5 MB
// OpenStreetMap document of more than 200,000 records are parsed, sorted and
// searched; such a document has no image, and one that fits keeps it.
#include "foundation/xml/xml_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/alloc_sweep.h"
#include "support/temp_dir.h"

namespace {

using u16 = std::u16string;

u16 wide(const std::string& s) { return u16(s.begin(), s.end()); }

int findText(const cXml& doc, const vxchar* source, const vxchar* tag, const vxchar* item, const u16& text) {
  VX_VARIANT v;
  v.type = VX_TYPE_TEXT;
  v.v.s = text.c_str();
  return doc.findInd(source, tag, item, &v);
}

// Every attribute is one record, so attribute k is record k and names the
// item pool far past 64 Ki units.
TEST(XmlLargeDocument, AnElementOf70000AttributesWithNamesOfTheirOwn) {
  const int n = 70000;
  std::string text = "<r";
  for (int k = 0; k < n; ++k) text += " a" + std::to_string(k) + "=\"v" + std::to_string(k % 1000) + "\"";
  text += "/>";
  cXml doc;
  int line = 0;
  ASSERT_EQ(doc.addFromText(wide(text).c_str(), u"big", &line), 1);
  ASSERT_EQ(doc.getRecordsNumber(), unsigned(n));
  EXPECT_TRUE(doc.isWide());
  EXPECT_EQ(doc.getNextItemInd(n - 2), n - 1);
  EXPECT_EQ(doc.getNextItemInd(n - 1), -1);
  EXPECT_EQ(doc.getPrevItemInd(n - 1), n - 2);
  EXPECT_EQ(u16(doc.getItemName(68456)), u"a68456");
  EXPECT_EQ(u16(doc.getItemValue(68456)), u"v456");
  EXPECT_EQ(u16(doc.getTagName(n - 1)), u"r");
  ASSERT_EQ(doc.sort(), 1);
  for (int k : {0, 1, 65534, 65535, 65536, 68456, n - 1}) {
    const u16 item = wide("a" + std::to_string(k));
    EXPECT_EQ(doc.findInd(u"big", u"r", item.c_str(), nullptr), k) << k;
    EXPECT_EQ(findText(doc, u"big", u"r", item.c_str(), wide("v" + std::to_string(k % 1000))), k) << k;
    EXPECT_EQ(doc.findIndFirst(u"big", u"r", item.c_str(), nullptr), 0) << k;
  }
  EXPECT_EQ(findText(doc, u"big", u"r", u"a5", u"v6"), -1);
  EXPECT_EQ(doc.findInd(u"big", u"r", u"a70000", nullptr), -1);
  // The image keeps 16-bit records: a wide document has none.
  vx_vector<unsigned char> image;
  EXPECT_EQ(doc.storeImage(&image), 0);
  vxtest::TempDir dir;
  const u16 path = wide(dir.str() + "/big.bin");
  EXPECT_EQ(doc.store(path.c_str()), 0);
  doc.reset();
  EXPECT_FALSE(doc.isWide());
}

// A table of 100,000 entries under one parent: links past 65,535, numbers
// converted and searched by value, the siblings chained to the end.
TEST(XmlLargeDocument, ASpeedTableOf100000Entries) {
  const int n = 100000;
  std::string text = "<speeds>\n";
  for (int k = 0; k < n; ++k)
    text += "<s kmh=\"" + std::to_string(k) + "\" colour=\"" + std::to_string(k % 7) + "\"/>\n";
  text += "</speeds>\n";
  cXml doc;
  int line = 0;
  ASSERT_EQ(doc.addFromText(wide(text).c_str(), u"speed", &line), 1);
  EXPECT_EQ(line, n + 3);
  ASSERT_EQ(doc.getRecordsNumber(), unsigned(1 + 2 * n));
  const vxchar* numeric[] = {u"kmh"};
  ASSERT_EQ(doc.convertDec(1, numeric), 1);
  ASSERT_EQ(doc.sort(), 1);
  // Entry k's first record is 1 + 2k; its parent is the table.
  int count = 0, last = -1;
  for (int c = doc.getChildTagInd(0); c >= 0; c = doc.getNextTagInd(c)) last = c, ++count;
  EXPECT_EQ(count, n);
  EXPECT_EQ(last, 1 + 2 * (n - 1));
  EXPECT_EQ(doc.getChildTagsNumber(0, u"S"), n);
  EXPECT_EQ(doc.goToChildTag(0, 70000, u"s"), 1 + 2 * 70000);
  EXPECT_EQ(doc.getParentTagInd(1 + 2 * 99999), 0);
  for (int k : {0, 32767, 32768, 65535, 65536, 99999}) {
    VX_VARIANT v;
    v.type = VX_TYPE_INT;
    v.v.l = k;
    EXPECT_EQ(doc.findInd(u"speed", u"s", u"kmh", &v), 1 + 2 * k) << k;
    VX_VARIANT got;
    EXPECT_EQ(doc.pickUpItemVal(1 + 2 * k, u"colour", VX_TYPE_TEXT, &got), 1);
    EXPECT_EQ(u16(got.v.s), wide(std::to_string(k % 7)));
  }
  // The first "colour 3" in the sort order is the first entry holding it.
  EXPECT_EQ(findText(doc, u"speed", u"s", u"colour", u"3"), 2 + 2 * 3);
}

// An OpenStreetMap document of 5 MB in the extracts' shape: nodes with tags,
// ways with their node references and tags. The writer counts the records
// as it goes, so every expected index is known from the text alone.
struct OsmText {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"test\">\n";
  int records = 1;  // <osm> has two attributes
  std::vector<int> nodeIds, wayIds;  // the id record of node k, way k
  int firstNameTag = -1;             // the "k" record of the first name tag

  OsmText() {
    records = 2;
    text += " <bounds minlat=\"43.72\" minlon=\"7.40\" maxlat=\"43.76\" maxlon=\"7.44\"/>\n";
    records += 4;
    for (int k = 0; text.size() < 4200000; ++k) node(k);
    for (int w = 0; text.size() < 5300000; ++w) way(w);
    text += "</osm>\n";
  }
  void tag(const std::string& key, const std::string& value) {
    if (key == "name" && firstNameTag < 0) firstNameTag = records;
    text += "  <tag k=\"" + key + "\" v=\"" + value + "\"/>\n";
    records += 2;
  }
  void node(int k) {
    nodeIds.push_back(records);
    text += " <node id=\"" + std::to_string(1000 + k) + "\" version=\"2\" timestamp=\"2024-05-01T10:00:00Z\" lat=\"43.7" +
            std::to_string(100000 + k) + "\" lon=\"7.4" + std::to_string(200000 + k) + "\"";
    records += 5;
    if (k % 4) {
      text += "/>\n";
      return;
    }
    text += ">\n";
    tag("highway", k % 8 ? "crossing" : "bus_stop");
    tag("name", "Rue " + std::to_string(k));
    text += " </node>\n";
  }
  void way(int w) {
    wayIds.push_back(records);
    text += " <way id=\"" + std::to_string(900000 + w) + "\" version=\"1\">\n";
    records += 2;
    for (int r = 0; r < 6; ++r) {
      text += "  <nd ref=\"" + std::to_string(1000 + (w * 5 + r) % int(nodeIds.size())) + "\"/>\n";
      ++records;
    }
    tag("highway", "residential");
    tag("name", "Avenue " + std::to_string(w));
    text += " </way>\n";
  }
};

TEST(XmlLargeDocument, AFiveMegabyteOpenStreetMapDocument) {
  const OsmText osm;
  ASSERT_GE(osm.text.size(), 5000000u);
  cXml doc;
  int line = 0;
  ASSERT_EQ(doc.addFromText(wide(osm.text).c_str(), u"osm", &line), 1) << "line " << line;
  ASSERT_EQ(doc.getRecordsNumber(), unsigned(osm.records));
  EXPECT_GT(osm.records, 200000);
  EXPECT_TRUE(doc.isWide());
  ASSERT_EQ(doc.sort(), 1);
  const size_t nodes = osm.nodeIds.size(), ways = osm.wayIds.size();
  for (size_t k : {size_t(0), size_t(4), nodes / 2, nodes - 1}) {
    const int at = findText(doc, u"osm", u"node", u"id", wide(std::to_string(1000 + k)));
    EXPECT_EQ(at, osm.nodeIds[k]) << k;
    EXPECT_EQ(doc.findIndFirst(u"osm", u"node", u"id", nullptr), osm.nodeIds[0]);
    VX_VARIANT lat;
    ASSERT_EQ(doc.pickUpItemVal(at, u"lat", VX_TYPE_TEXT, &lat), 1);
    EXPECT_EQ(u16(lat.v.s), wide("43.7" + std::to_string(100000 + k)));
    EXPECT_EQ(doc.getParentTagInd(at), 0);
  }
  for (size_t w : {size_t(0), ways / 2, ways - 1}) {
    const int at = findText(doc, u"osm", u"way", u"id", wide(std::to_string(900000 + w)));
    ASSERT_EQ(at, osm.wayIds[w]) << w;
    // Six node references, then the two tags.
    const int nd = doc.getChildTagInd(at);
    EXPECT_EQ(nd, at + 2);
    EXPECT_EQ(doc.getChildTagsNumber(at, u"nd"), 6);
    EXPECT_EQ(doc.getChildTagsNumber(at, u"tag"), 2);
    EXPECT_EQ(doc.getParentTagInd(nd), at);
    const int name = doc.goToChildTag(at, 1, u"tag");
    EXPECT_EQ(u16(doc.getItemValue(name + 1)), wide("Avenue " + std::to_string(w)));
  }
  EXPECT_EQ(findText(doc, u"osm", u"tag", u"k", u"name"), osm.firstNameTag);
  EXPECT_EQ(findText(doc, u"osm", u"tag", u"v", u"Avenue 1"), osm.wayIds[1] + 2 + 6 + 2 + 1);
  EXPECT_EQ(findText(doc, u"osm", u"node", u"id", u"999"), -1);
  EXPECT_EQ(doc.findInd(u"osm", u"bounds", u"maxlon", nullptr), 5);
}

// At the edge: a document of 65,535 records stays as it was (its image
// stores and restores); one record more makes it wide.
TEST(XmlLargeDocument, TheLastDocumentThatFitsItsImage) {
  std::u16string text = u"<r>";
  for (int k = 1; k < 65535; ++k) text += u"<a/>";
  cXml doc;
  int line = 0;
  ASSERT_EQ(doc.addFromText((text + u"</r>").c_str(), u"s", &line), 1);
  ASSERT_EQ(doc.getRecordsNumber(), 65535u);
  EXPECT_FALSE(doc.isWide());
  ASSERT_EQ(doc.sort(), 1);
  vx_vector<unsigned char> image;
  ASSERT_EQ(doc.storeImage(&image), 1);
  cXml back;
  ASSERT_EQ(back.restoreImage(image.data(), image.size(), true), 1);
  EXPECT_EQ(back.findInd(u"s", u"a", nullptr, nullptr), 1);
  EXPECT_EQ(back.getNextTagInd(65533), 65534);
  ASSERT_EQ(doc.addFromText(u"<b/>", u"s", &line), 1);
  EXPECT_TRUE(doc.isWide());
  EXPECT_EQ(doc.getNextTagInd(0), 65535);  // the new top-level element follows <r>
  ASSERT_EQ(doc.sort(), 1);
  EXPECT_EQ(doc.findInd(u"s", u"b", nullptr, nullptr), 65535);
  EXPECT_EQ(doc.findInd(u"s", u"a", nullptr, nullptr), 1);
}

// Each allocation of a parse and sort across the widening fails in turn:
// every run reports failure or success honestly and nothing escapes.
TEST(XmlLargeDocument, WideningUnderAllocationFailureIsHonest) {
  std::u16string text = u"<r>";
  for (int k = 0; k < 65540; ++k) text += u"<a/>";
  text += u"</r>";
  std::unique_ptr<cXml> doc;
  int parsed = 0, sorted = 0;
  vxtest::AllocSweep([&] { doc.reset(new cXml()); },
                     [&] {
                       int line = 0;
                       parsed = doc->addFromText(text.c_str(), u"s", &line);
                       sorted = parsed ? doc->sort() : 0;
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (sorted) {
                         EXPECT_EQ(doc->findInd(u"s", u"a", nullptr, nullptr), 1) << run.n;
                       }
                       if (!run.injected) {
                         EXPECT_TRUE(parsed && sorted);
                         EXPECT_EQ(doc->getRecordsNumber(), 65541u);
                       }
                       doc.reset();
                     });
}

}  // namespace
